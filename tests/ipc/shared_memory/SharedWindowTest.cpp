#include "overlay_common/ipc/SharedWindow.h"
#include "tests/ipc/shared_memory/HostBlocks.h"

#include <boost/interprocess/exceptions.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace Overlay::Ipc {
namespace {
using TestHost::FrameBufferFields;
using TestHost::pageCapacity;
using TestHost::WindowBlockFields;

std::uint32_t pixelAt(const FrameBuffer& frame, std::uint32_t x, std::uint32_t y)
{
    std::uint32_t value = 0;
    std::memcpy(&value, frame.pixel(x, y), sizeof(value));
    return value;
}

// Returns the text of the std::exception the call raised, or "" when it raised none.
std::string refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

TEST(SharedWindow, OpensTheHostsBlocksAndReadsThemUnderTheMutex)
{
    TestHost::HostProcess host;
    WindowBlockFields window;
    FrameBufferFields frame = TestHost::pageFrame(28, 36);
    TestHost::createBlocks(host, frame, window);

    SharedWindow shared(window.windowId);
    EXPECT_EQ(window.windowId, shared.id());
    const std::string mutex = idToName(window.mutexId);
    {
        auto guard = shared.lock();
        EXPECT_EQ("timeout", host.send("trylock " + mutex));
        const WindowPlacement placement = guard->placement();
        EXPECT_EQ(10, placement.left);
        EXPECT_EQ(20, placement.top);
        EXPECT_EQ(110, placement.right);
        EXPECT_EQ(70, placement.bottom);

        FrameBuffer& buffer = guard->frameBuffer();
        EXPECT_EQ(frame.id, buffer.id());
        EXPECT_EQ(28u, buffer.size().width);
        EXPECT_EQ(36u, buffer.size().height);
        EXPECT_EQ(28u * 4, buffer.stride());
        EXPECT_EQ(frame.firstPixel, pixelAt(buffer, 0, 0));
        EXPECT_EQ(frame.firstPixel + 28 + 3, pixelAt(buffer, 3, 1));
        EXPECT_EQ(frame.firstPixel + pageCapacity - 1, pixelAt(buffer, 27, 35));
        EXPECT_THROW(buffer.pixel(28, 0), std::out_of_range);
        EXPECT_THROW(buffer.pixel(0, 36), std::out_of_range);
        EXPECT_TRUE(buffer.isChanged());
        buffer.resetChanged();
        EXPECT_FALSE(buffer.isChanged());
    }
    EXPECT_EQ("ok", host.send("trylock " + mutex));
    EXPECT_EQ("ok 00", host.send("read " + idToName(frame.id) + " 44 1"));
    host.must("unlock " + mutex);
}

TEST(SharedWindow, RefusesBadHeadersWithTheFirstCheckThatFails)
{
    struct Case {
        const char* what;
        std::function<void(WindowBlockFields&, FrameBufferFields&)> spoil;
        const char* refusal; // "" when the blocks must open
    };
    const Case cases[] = {
        {"good blocks", [](WindowBlockFields&, FrameBufferFields&) {}, ""},
        {"window: magic, version and size all wrong",
         [](WindowBlockFields& w, FrameBufferFields&) { w.magic = 0x12345678, w.version = 2, w.sizeField = 1; },
         "Wrong magic number"},
        {"window: version and size wrong",
         [](WindowBlockFields& w, FrameBufferFields&) { w.version = 0, w.sizeField = 8255; }, "Unsupported version"},
        {"window: size 8255", [](WindowBlockFields& w, FrameBufferFields&) { w.sizeField = 8255; }, "Wrong data size"},
        {"window: size 8257", [](WindowBlockFields& w, FrameBufferFields&) { w.sizeField = 8257; }, "Wrong data size"},
        {"window: mapping of one page under a size field of 8256",
         [](WindowBlockFields& w, FrameBufferFields&) { w.mappingSize = 4096; }, "Wrong data size"},
        {"frame: magic, version and size all wrong",
         [](WindowBlockFields&, FrameBufferFields& f) { f.magic = 0, f.version = 7, f.sizeField = 5; },
         "Wrong magic number"},
        {"frame: version and size wrong",
         [](WindowBlockFields&, FrameBufferFields& f) { f.version = 2, f.sizeField = 5; }, "Unsupported version"},
        {"frame: size field one over",
         [](WindowBlockFields&, FrameBufferFields& f) { f.sizeField = 0x8040 + pageCapacity * 4 + 1; },
         "Wrong data size"},
        {"frame: capacity 0 with size 0x8040",
         [](WindowBlockFields&, FrameBufferFields& f) { f.capacity = 0, f.width = 0; }, ""},
        {"frame: capacity 0 with size 0x8041",
         [](WindowBlockFields&, FrameBufferFields& f) { f.capacity = 0, f.width = 0, f.sizeField = 0x8041; },
         "Wrong data size"},
        {"frame: mapping smaller than its size field",
         [](WindowBlockFields&, FrameBufferFields& f) {
             f.capacity = 2032, f.mappingSize = 36864, f.width = 2032, f.height = 1;
         },
         "Wrong data size"},
        {"frame: capacity × 4 wraps in 32 bits to the mapping's size",
         [](WindowBlockFields&, FrameBufferFields& f) {
             f.capacity = 0x40000000u + pageCapacity, f.sizeField = 36864, f.mappingSize = 36864;
             f.width = 2000, f.height = 2000;
         },
         "Wrong data size"},
    };
    for (const Case& c : cases) {
        TestHost::HostProcess host;
        WindowBlockFields window;
        FrameBufferFields frame = TestHost::pageFrame(28, 36);
        c.spoil(window, frame);
        TestHost::createBlocks(host, frame, window);
        EXPECT_EQ(c.refusal, refusal([&] { SharedWindow shared(window.windowId); })) << c.what;
    }
}

TEST(SharedWindow, KeepsTheOpenFrameBufferUntilTheNamedOneExists)
{
    TestHost::HostProcess host;
    WindowBlockFields window;
    FrameBufferFields first = TestHost::pageFrame(4, 2);
    TestHost::createBlocks(host, first, window);
    SharedWindow shared(window.windowId);

    FrameBufferFields second = first;
    second.id = randomId128();
    second.firstPixel = 0x02000000;
    TestHost::nameFrameBuffer(host, window, second.id);
    {
        auto guard = shared.lock();
        EXPECT_EQ(first.id, guard->frameBuffer().id()) << "a frame buffer not created yet replaced the open one";
        EXPECT_EQ(second.id, guard->currentFrameBufferId());
    }

    TestHost::createFrameBuffer(host, second, window);
    {
        auto guard = shared.lock();
        EXPECT_EQ(second.id, guard->frameBuffer().id());
        EXPECT_EQ(second.firstPixel, pixelAt(guard->frameBuffer(), 0, 0));
    }

    // A named frame buffer that exists but fails its check is an error, not a reason to keep the old one.
    FrameBufferFields broken = first;
    broken.id = randomId128();
    broken.magic = 1;
    TestHost::createFrameBuffer(host, broken, window);
    TestHost::nameFrameBuffer(host, window, broken.id);
    auto guard = shared.lock();
    EXPECT_EQ("Wrong magic number", refusal([&] { guard->frameBuffer(); }));
}

TEST(SharedWindow, ReopensTheFrameBufferOnlyWhenItsOwnIdDiffersFromTheNamedOne)
{
    TestHost::HostProcess host;
    WindowBlockFields window;
    FrameBufferFields frame = TestHost::pageFrame(4, 2);
    TestHost::createBlocks(host, frame, window);
    SharedWindow shared(window.windowId);
    const std::string name = idToName(frame.id);
    const std::string mutex = idToName(window.mutexId);

    // Headers are checked on opening only: a spoilt magic goes unseen while the block stays open.
    host.must("lock " + mutex);
    host.writeU32(name, 8, 0);
    host.must("unlock " + mutex);
    {
        auto guard = shared.lock();
        EXPECT_EQ("", refusal([&] { guard->frameBuffer(); })) << "the frame buffer still named was opened again";
        EXPECT_EQ(frame.firstPixel, pixelAt(guard->frameBuffer(), 0, 0));
    }

    // The window still names the same mapping, but the open block's own id (offset 16) no longer
    // matches it: the block is opened again, and now its header is checked.
    const Id128 other = randomId128();
    host.must("lock " + mutex);
    host.writeBytes(name, 16, other.data(), other.size());
    host.must("unlock " + mutex);
    auto guard = shared.lock();
    EXPECT_EQ("Wrong magic number", refusal([&] { guard->frameBuffer(); }))
        << "the open frame buffer's own id was not compared with the one the window names";
}

TEST(SharedWindow, AMutexTheHostDiedHoldingCountsAsAcquired)
{
    FrameBufferFields frame = TestHost::pageFrame(4, 2);
    WindowBlockFields window;
    std::unique_ptr<SharedWindow> shared;
    {
        TestHost::HostProcess host;
        TestHost::createBlocks(host, frame, window);
        shared = std::make_unique<SharedWindow>(window.windowId);
        host.must("lock " + idToName(window.mutexId));
        host.die();
    }
    auto guard = shared->lock();
    EXPECT_EQ(frame.firstPixel, pixelAt(guard->frameBuffer(), 0, 0));
}

TEST(SharedWindow, WithNoFrameBufferAtAllCannotBeOpened)
{
    TestHost::HostProcess host;
    WindowBlockFields window;
    window.frameBufferId = randomId128();
    TestHost::createWindow(host, window);
    try {
        SharedWindow shared(window.windowId);
        FAIL() << "opened a window without a frame buffer";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ("FrameBuffer is null", e.what());
    }
    // Nothing was left held: the host can take the window's mutex at once.
    EXPECT_EQ("ok", host.send("trylock " + idToName(window.mutexId)));
}

TEST(SharedWindow, AMissingWindowBlockRaisesBoostsError)
{
    EXPECT_THROW(SharedWindow shared(randomId128()), boost::interprocess::interprocess_exception);
}
} // namespace
} // namespace Overlay::Ipc
