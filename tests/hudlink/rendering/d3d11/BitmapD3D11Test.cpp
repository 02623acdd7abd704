#include "hudlink/impl/rendering/d3d/d3d11/BitmapD3D11.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BitmapD3D11Test, CopyIntoARectangleIsRefused)
{
    RenderingTest::D3D11TestDevice device(16, 16);
    Overlay::Rendering::RendererD3D11 renderer(device.swapChain());
    auto bitmap = renderer.createBitmap({4, 4});
    const std::uint32_t pixels[16] = {};
    const Overlay::RectI part{0, 0, 2, 2};
    try {
        bitmap->copyFromMemory(pixels, 16, &part);
        FAIL() << "a copy into a rectangle did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ("Unimplemented dstRect feature", e.what());
    }
}

// A source whose last byte is the last of its page, with no access to the page after it: a copy
// that reads past the source faults.
class GuardedSource {
public:
    explicit GuardedSource(std::size_t size)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const std::size_t page = info.dwPageSize;
        const std::size_t pages = (size + page - 1) / page;
        base = static_cast<std::uint8_t*>(
            VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base + pages * page, page, PAGE_NOACCESS, &old);
        data = base + pages * page - size;
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<std::uint8_t>(i * 7);
    }
    ~GuardedSource() { VirtualFree(base, 0, MEM_RELEASE); }
    GuardedSource(const GuardedSource&) = delete;
    GuardedSource& operator=(const GuardedSource&) = delete;

    std::uint8_t* data = nullptr;

private:
    std::uint8_t* base = nullptr;
};

TEST(BitmapD3D11Test, RowsNeverReadPastTheSourcePitch)
{
    RenderingTest::D3D11TestDevice device(16, 16);
    Overlay::Rendering::RendererD3D11 renderer(device.swapChain());
    // Its only failure is a crash: a read past the source faults on the page after it.
    // Rows of 16 pixels from a source whose rows are only 40 bytes apart, 6 rows in all: each
    // row takes at most its own 40 bytes, and the last one ends at the source's end.
    auto bitmap = renderer.createBitmap({16, 6});
    GuardedSource source(40 * 6);
    bitmap->copyFromMemory(source.data, 40, nullptr);
    SUCCEED();
}

} // namespace
