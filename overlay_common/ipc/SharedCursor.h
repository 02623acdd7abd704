#pragma once

#include <cstdint>

namespace Overlay::Ipc {
// The cursor request of the overlay block: the u32 kind, and the changed flag 4 bytes after it.
// Read and written only under the overlay block's lock.
class SharedCursor {
public:
    // With initialise set (the creator), writes kind 0 and changed 1.
    SharedCursor(std::uint32_t* kind, bool initialise);

    SharedCursor(const SharedCursor&) = delete;
    SharedCursor& operator=(const SharedCursor&) = delete;

    std::uint32_t kind() const;
    void setKind(std::uint32_t kind);
    bool isChanged() const;
    void setChanged(bool changed);

private:
    std::uint32_t* kind_;
    std::uint8_t* changed_;
};
} // namespace Overlay::Ipc
