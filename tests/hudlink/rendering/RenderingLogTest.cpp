// Creation and destruction lines of the renderers, bitmaps and draw objects.
#include "hudlink/impl/rendering/RenderOverlay.h"
#include "hudlink/impl/rendering/d2d/RendererD2D.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "log/Logger.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/HostWindow.h"
#include "tests/log/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RenderingTest;

std::wstring address(std::uintptr_t p)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%016llX", static_cast<unsigned long long>(p));
    return text;
}

class RenderingLogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LogCapture::instance(); }

    void expectLines(const std::vector<std::wstring>& expected)
    {
        const auto messages = LogCapture::instance().messages();
        for (const auto& line : expected) {
            bool found = false;
            for (const auto& message : messages)
                found = found || message == line;
            if (!found) {
                std::string seen;
                for (const auto& message : messages)
                    seen += "\n  " + std::string(message.begin(), message.end());
                ADD_FAILURE() << "no line \"" << std::string(line.begin(), line.end()) << "\"; lines:" << seen;
            }
        }
    }
};

TEST_F(RenderingLogTest, RenderersBitmapsAndBackBufferTargetsLogTheirCreationAndDestruction)
{
    D3D11TestDevice device(16, 16);
    std::uintptr_t d3d11 = 0;
    std::uintptr_t d3d11Bitmap = 0;
    std::uintptr_t d2d = 0;
    std::uintptr_t d2dBitmap = 0;
    std::uintptr_t view = 0;
    std::uintptr_t target = 0;
    {
        auto renderer = std::make_shared<Overlay::Rendering::RendererD3D11>(device.swapChain());
        auto bitmap = renderer->createBitmap({2, 2});
        d3d11 = reinterpret_cast<std::uintptr_t>(renderer.get());
        d3d11Bitmap = reinterpret_cast<std::uintptr_t>(bitmap.get());
        // The back buffer's view, made and bound by beginDraw, let go of before a resize.
        renderer->beginDraw();
        Microsoft::WRL::ComPtr<ID3D11RenderTargetView> bound;
        device.context()->OMGetRenderTargets(1, &bound, nullptr);
        view = reinterpret_cast<std::uintptr_t>(bound.Get());
        bound.Reset();
        renderer->endDraw();
        renderer->destroyRenderTargetView();
    }
    {
        auto renderer = std::make_shared<Overlay::Rendering::RendererD2D>(device.swapChain());
        auto bitmap = renderer->createBitmap({2, 2});
        d2d = reinterpret_cast<std::uintptr_t>(renderer.get());
        d2dBitmap = reinterpret_cast<std::uintptr_t>(bitmap.get());
        target = reinterpret_cast<std::uintptr_t>(renderer->renderTarget());
        renderer->destroyRenderTarget();
    }
    expectLines({L"Create RendererD3D11: " + address(d3d11), L"Destroy RendererD3D11: " + address(d3d11),
                 L"Create BitmapD3D11: " + address(d3d11Bitmap), L"Destroy BitmapD3D11: " + address(d3d11Bitmap),
                 L"Create ID3D11RenderTargetView: " + address(view),
                 L"Destroy ID3D11RenderTargetView: " + address(view), L"Create RendererD2D: " + address(d2d),
                 L"Destroy RendererD2D: " + address(d2d), L"Create BitmapD2D: " + address(d2dBitmap),
                 L"Destroy BitmapD2D: " + address(d2dBitmap), L"Create ID2D1RenderTarget: " + address(target),
                 L"Destroy ID2D1RenderTarget: " + address(target)});
}

TEST_F(RenderingLogTest, DrawObjectsLogTheirCreationAndDestruction)
{
    auto shared = std::make_shared<Overlay::Ipc::SharedOverlay>();
    std::uintptr_t overlayAddress = 0;
    {
        Overlay::Rendering::RenderOverlay overlay(shared, {8, 8}, nullptr);
        overlayAddress = reinterpret_cast<std::uintptr_t>(&overlay);
    }
    expectLines(
        {L"Create RenderOverlay: " + address(overlayAddress), L"Destroy RenderOverlay: " + address(overlayAddress)});

    HostWindow host{Overlay::RectI{0, 0, 2, 2}};
    host.showPicture(2, 2, std::vector<std::uint32_t>(4));
    std::uintptr_t windowAddress = 0;
    {
        Overlay::Rendering::RenderWindow window(nullptr, host.id());
        windowAddress = reinterpret_cast<std::uintptr_t>(&window);
    }
    expectLines(
        {L"Create RenderWindow: " + address(windowAddress), L"Destroy RenderWindow: " + address(windowAddress)});
}

} // namespace
