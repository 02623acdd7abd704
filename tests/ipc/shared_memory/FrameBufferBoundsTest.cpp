// The host writes the frame buffer's header, so a read must stay within the mapping whatever the
// header says. Each mapping here ends on a page boundary: a read past it would fault.
#include "overlay_common/ipc/SharedWindow.h"
#include "tests/ipc/shared_memory/HostBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Overlay::Ipc {
namespace {
using TestHost::FrameBufferFields;
using TestHost::pageCapacity;
using TestHost::WindowBlockFields;

TEST(FrameBufferBounds, ReadsOnlyPicturesThatLieWithinTheMapping)
{
    struct Case {
        const char* what;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t capacity;      // written after opening
        const char* refusal;         // "" when the picture is read
        std::uint32_t sizeField = 0; // written after opening when not 0
    };
    const Case cases[] = {
        {"picture filling the capacity to the last byte of the mapping", 28, 36, pageCapacity, ""},
        {"one row", pageCapacity, 1, pageCapacity, ""},
        {"width 0 is an empty picture", 0, 36, pageCapacity, ""},
        {"height 0 is an empty picture", 28, 0, pageCapacity, ""},
        {"width × height over capacity", 100, 100, pageCapacity, "FrameBuffer picture exceeds its capacity"},
        {"width × height wrapping to 0 in 32 bits", 65536, 65536, pageCapacity,
         "FrameBuffer picture exceeds its capacity"},
        {"capacity raised after opening beyond the mapping", 32, 63, 2032, "FrameBuffer capacity exceeds its mapping"},
        {"capacity raised after opening so that × 4 wraps in 32 bits", 28, 36, 0x40000000u + pageCapacity,
         "FrameBuffer capacity exceeds its mapping"},
        {"capacity lowered under the picture after opening", 28, 36, 100, "FrameBuffer picture exceeds its capacity"},
        {"capacity and size field raised together after opening", 32, 63, 2032,
         "FrameBuffer capacity exceeds its mapping", 0x8040 + 2032 * 4},
    };

    TestHost::HostProcess host;
    WindowBlockFields window;
    FrameBufferFields frame = TestHost::pageFrame(1, 1);
    TestHost::createBlocks(host, frame, window);
    SharedWindow shared(window.windowId);
    const std::string name = idToName(frame.id);
    const std::string mutex = idToName(window.mutexId);

    for (const Case& c : cases) {
        host.must("lock " + mutex);
        host.writeU32(name, 32, c.width);
        host.writeU32(name, 36, c.height);
        host.writeU32(name, 40, c.capacity);
        if (c.sizeField != 0) {
            host.writeU32(name, 0, c.sizeField);
        }
        host.must("unlock " + mutex);

        auto guard = shared.lock();
        FrameBuffer& buffer = guard->frameBuffer();
        EXPECT_EQ(36864u, buffer.mappedSize());
        try {
            const FrameView view = buffer.view();
            EXPECT_STREQ(c.refusal, "") << c.what << ": read";
            EXPECT_EQ(c.width, view.width) << c.what;
            EXPECT_EQ(c.height, view.height) << c.what;
            EXPECT_EQ(std::size_t{c.width} * 4, view.stride) << c.what;
            const std::size_t bytes = view.stride * view.height;
            EXPECT_EQ(bytes == 0, view.pixels == nullptr) << c.what;
            std::vector<std::uint8_t> copy(bytes);
            if (bytes != 0) {
                std::memcpy(copy.data(), view.pixels, bytes);
                std::uint32_t last = 0;
                std::memcpy(&last, copy.data() + bytes - 4, 4);
                EXPECT_EQ(frame.firstPixel + c.width * c.height - 1, last) << c.what;
            }
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(c.refusal, e.what()) << c.what;
        }
        // Every accessor that reads the picture refuses alike.
        if (*c.refusal != '\0') {
            EXPECT_THROW(buffer.size(), std::runtime_error) << c.what;
            EXPECT_THROW(buffer.pixel(0, 0), std::runtime_error) << c.what;
        }
    }
}
} // namespace
} // namespace Overlay::Ipc
