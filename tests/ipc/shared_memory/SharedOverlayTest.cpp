#include "overlay_common/ipc/SharedOverlay.h"
#include "tests/ipc/test_host/HostProcess.h"

#include <gtest/gtest.h>

namespace Overlay::Ipc {
namespace {
std::string hexOf(const void* data, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

TEST(SharedOverlay, TheHostFindsTheHeaderAndTheCursorAsCreated)
{
    SharedOverlay overlay;
    ASSERT_EQ(32u, overlay.name().size());

    TestHost::HostProcess host;
    host.must("open " + overlay.name());
    const std::uint32_t words[] = {overlayBlockSize, sharedVersion, sharedMagic};
    EXPECT_EQ("ok " + hexOf(words, sizeof(words)), host.send("read " + overlay.name() + " 0 12"));
    // Cursor kind 0, changed 1; no window yet.
    EXPECT_EQ("ok " + std::string(40, '0'), host.send("read " + overlay.name() + " 32 20"));
    EXPECT_EQ("ok 01", host.send("read " + overlay.name() + " 52 1"));

    const std::string mutex = idToName(overlay.header().id);
    EXPECT_NE(overlay.name(), mutex) << "offset 16 names the mutex, not the mapping";
    EXPECT_EQ("ok existed", host.send("mutex " + mutex));
}

TEST(SharedOverlay, ReadsWhatTheHostWritesUnderTheBlocksMutex)
{
    SharedOverlay overlay;
    TestHost::HostProcess host;
    const std::string mutex = idToName(overlay.header().id);
    host.must("open " + overlay.name());
    host.must("mutex " + mutex);

    const Id128 window = randomId128();
    host.must("lock " + mutex);
    host.writeBytes(overlay.name(), 32, window.data(), window.size());
    host.writeU32(overlay.name(), 48, 14);
    {
        NamedMutex probe(mutex, false);
        EXPECT_FALSE(probe.wait(0)) << "the host holds the block";
    }
    host.must("unlock " + mutex);

    {
        auto guard = overlay.lock();
        EXPECT_EQ("timeout", host.send("trylock " + mutex));
        EXPECT_EQ(window, guard->currentWindowId());
        EXPECT_EQ(14u, guard->cursor().kind());
        EXPECT_TRUE(guard->cursor().isChanged());
        guard->cursor().setChanged(false);
    }
    EXPECT_EQ("ok", host.send("trylock " + mutex));
    EXPECT_EQ("ok 00", host.send("read " + overlay.name() + " 52 1"));
    host.must("unlock " + mutex);
}

TEST(SharedOverlay, AMutexTheHostDiedHoldingCountsAsAcquired)
{
    SharedOverlay overlay;
    {
        TestHost::HostProcess host;
        const std::string mutex = idToName(overlay.header().id);
        host.must("mutex " + mutex);
        host.must("lock " + mutex);
        host.die();
    }
    auto guard = overlay.lock();
    EXPECT_TRUE(guard->cursor().isChanged());
}

TEST(SharedOverlay, TwoBlocksGetDifferentNamesAndMutexes)
{
    SharedOverlay first;
    SharedOverlay second;
    EXPECT_NE(first.name(), second.name());
    EXPECT_NE(first.header().id, second.header().id);
}
} // namespace
} // namespace Overlay::Ipc
