#include "overlay_common/ipc/SharedHeader.h"

#include <stdexcept>

namespace Overlay::Ipc {
const SharedHeader* checkSharedHeader(const SharedHeader* header)
{
    if (header == nullptr) {
        throw std::invalid_argument("Address is null");
    }
    if (loadShared(header->magic) != sharedMagic) {
        throw std::runtime_error("Wrong magic number");
    }
    return header;
}

void checkOpenedHeader(const SharedHeader* header, std::size_t mappedSize)
{
    if (header != nullptr && mappedSize < sizeof(SharedHeader)) {
        throw std::runtime_error("Wrong data size");
    }
    checkSharedHeader(header);
    if (loadShared(header->version) != sharedVersion) {
        throw std::runtime_error("Unsupported version");
    }
}

void checkBlockSize(const SharedHeader& header, std::uint64_t expectedSize, std::size_t mappedSize)
{
    // The size field must match exactly, and the mapping must really hold that many bytes.
    if (loadShared(header.size) != expectedSize || mappedSize < expectedSize) {
        throw std::runtime_error("Wrong data size");
    }
}
} // namespace Overlay::Ipc
