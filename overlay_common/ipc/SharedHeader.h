#pragma once

#include "overlay_common/ipc/Id128.h"

#include <cstddef>
#include <cstdint>

namespace Overlay::Ipc {
constexpr std::uint32_t sharedVersion = 1;
constexpr std::uint32_t sharedMagic = 0x053A737D;

// The header every shared block starts with. All integers little-endian.
struct SharedHeader {
    std::uint32_t size;     // whole block in bytes
    std::uint32_t version;  // sharedVersion
    std::uint32_t magic;    // sharedMagic
    std::uint32_t reserved; // neither read nor written here
    Id128 id;               // overlay and window block: id of its mutex; frame buffer: its own id
};
static_assert(sizeof(SharedHeader) == 32);

// Returns header, or throws: std::invalid_argument "Address is null",
// std::runtime_error "Wrong magic number". Checks the pointer and the magic only.
const SharedHeader* checkSharedHeader(const SharedHeader* header);

// Full check of a block another process made, in this order: room for the header in the
// mapping, pointer, magic, version, size field == expectedSize, mapping holds expectedSize.
// Throws std::runtime_error "Wrong data size" / "Unsupported version" or checkSharedHeader's errors.
void checkOpenedHeader(const SharedHeader* header, std::size_t mappedSize);
void checkBlockSize(const SharedHeader& header, std::uint64_t expectedSize, std::size_t mappedSize);

// A single read of a field that another process may write behind our back.
template <class T>
T loadShared(const T& field)
{
    return *static_cast<const volatile T*>(&field);
}
} // namespace Overlay::Ipc
