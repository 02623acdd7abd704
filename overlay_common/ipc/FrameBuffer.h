#pragma once

#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/SharedBlock.h"
#include "overlay_common/ipc/SharedHeader.h"

#include <cstddef>
#include <cstdint>

namespace Overlay::Ipc {
// Layout of a frame-buffer block, written by the host.
struct FrameBufferLayout {
    SharedHeader header;    // id: the block's own id
    std::uint32_t width;    // pixels
    std::uint32_t height;   // pixels
    std::uint32_t capacity; // pixels the pixel area holds
    std::uint8_t changed;   // non-zero: a picture not yet copied
};
static_assert(offsetof(FrameBufferLayout, width) == 32);
static_assert(offsetof(FrameBufferLayout, capacity) == 40);
static_assert(offsetof(FrameBufferLayout, changed) == 44);
static_assert(sizeof(FrameBufferLayout) == 48);

// The pixels start here, after the layout and a reserved area.
constexpr std::uint32_t frameBufferPixelsOffset = 0x8040;
static_assert(sizeof(FrameBufferLayout) <= frameBufferPixelsOffset);
// B, G, R, A.
constexpr std::uint32_t frameBufferBytesPerPixel = 4;

struct FrameSize {
    std::uint32_t width;
    std::uint32_t height;
};

// A checked picture: width × height pixels of 4 bytes (B, G, R, A), rows of stride bytes from
// pixels. Valid only while the window block's lock that gave it is held.
struct FrameView {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t stride;
    const std::uint8_t* pixels; // null when width or height is 0
};

// A view of one host frame-buffer block. No mutex of its own: used only under the lock of the
// window block that names it. The host writes the header, so every read checks it again
// against the mapping actually opened.
class FrameBuffer {
public:
    // Opens and checks the block named by idToName(id).
    explicit FrameBuffer(const Id128& id);
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    Id128 id() const;

    // The picture as the header gives it now, or std::runtime_error when its pixels would not
    // lie within the mapping: width × height over capacity, or capacity beyond the mapping.
    // Reads the header once; use the view's width and height, not a second read.
    FrameView view() const;
    FrameSize size() const;                                            // view()'s width and height
    std::size_t stride() const;                                        // view()'s width × 4
    const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const; // checked; out_of_range outside

    bool isChanged() const;
    void resetChanged();

    std::size_t mappedSize() const { return block_.size(); }

private:
    SharedBlock block_;
    FrameBufferLayout* layout_;
};
} // namespace Overlay::Ipc
