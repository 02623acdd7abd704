// Prints:
//  1. a Direct3D 11 frame of 1280x720 with the overlay shown and the picture unchanged, against
//     the same frame without the overlay;
//  2. the copy of a changed 1920x1080 picture from shared memory into the bitmap, against a
//     memcpy of the same 8 MB;
//  3. a hooked Present while the overlay is hidden, against the unhooked one (Direct3D 11 and 9).
// Run it under Wine with WINE_D3D_CONFIG=renderer=vulkan.
#include "benchmarks/rendering/HookedPresentBenchmark.h"
#include "hudlink/impl/rendering/RenderOverlay.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "overlay_common/ipc/SharedOverlay.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/HostWindow.h"
#include "tests/hudlink/rendering/support/Pixels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using RenderingTest::ComPtr;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits until the GPU has done everything submitted so far.
void finish(ID3D11Device* device, ID3D11DeviceContext* context)
{
    D3D11_QUERY_DESC desc = {D3D11_QUERY_EVENT, 0};
    ComPtr<ID3D11Query> query;
    if (FAILED(device->CreateQuery(&desc, &query)))
        return;
    context->End(query.Get());
    BOOL done = FALSE;
    while (context->GetData(query.Get(), &done, sizeof done, 0) == S_FALSE)
        ;
}

void frameBenchmark()
{
    const std::uint32_t width = 1280;
    const std::uint32_t height = 720;
    RenderingTest::D3D11TestDevice device(width, height);
    ID3D11DeviceContext* context = device.context();

    ComPtr<ID3D11Texture2D> backBuffer;
    device.swapChain()->GetBuffer(0, IID_PPV_ARGS(&backBuffer));
    ComPtr<ID3D11RenderTargetView> gameView;
    device.device()->CreateRenderTargetView(backBuffer.Get(), nullptr, &gameView);
    backBuffer.Reset();
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};

    auto shared = std::make_shared<Overlay::Ipc::SharedOverlay>();
    RenderingTest::HostWindow host{Overlay::RectI{100, 80, 900, 680}};
    host.showPicture(800, 600, RenderingTest::patternPicture(800, 600, 0xFF));
    RenderingTest::showWindow(*shared, host.id());
    Overlay::Rendering::RenderOverlay overlay(shared, {width, height}, nullptr);

    auto renderer = std::make_shared<Overlay::Rendering::RendererD3D11>(device.swapChain());
    overlay.setRenderer(renderer);
    enum class Overlaid { no, yes, stateOnly };
    auto gameFrame = [&](Overlaid overlaid) {
        ID3D11RenderTargetView* views[] = {gameView.Get()};
        context->OMSetRenderTargets(1, views, nullptr);
        context->ClearRenderTargetView(gameView.Get(), colour);
        if (overlaid == Overlaid::yes) {
            overlay.draw();
        } else if (overlaid == Overlaid::stateOnly) {
            renderer->beginDraw();
            renderer->endDraw();
        }
        device.swapChain()->Present(0, 0);
    };
    // Warm-up: the first overlay frame copies the picture.
    for (int i = 0; i < 20; ++i) {
        gameFrame(Overlaid::yes);
        gameFrame(Overlaid::no);
    }
    finish(device.device(), context);

    // Rounds of 50 frames of each kind, alternating, so that a busy machine slows all alike.
    const int frames = 50;
    auto round = [&](Overlaid overlaid) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i)
            gameFrame(overlaid);
        finish(device.device(), context);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    };
    std::vector<double> withoutTimes;
    std::vector<double> withTimes;
    std::vector<double> stateTimes;
    for (int r = 0; r < 9; ++r) {
        withoutTimes.push_back(round(Overlaid::no));
        withTimes.push_back(round(Overlaid::yes));
        stateTimes.push_back(round(Overlaid::stateOnly));
    }
    const double without = median(withoutTimes);
    const double with = median(withTimes);
    const double stateOnly = median(stateTimes);
    std::printf("frame 1280x720, Direct3D 11, picture 800x600 unchanged:\n");
    std::printf("  without overlay %9.1f us\n  with overlay    %9.1f us\n  ratio           %9.2f\n", without, with,
                with / without);
    std::printf("  state saved and put back only %9.1f us (ratio %.2f)\n", stateOnly, stateOnly / without);
}

void copyBenchmark()
{
    const std::uint32_t width = 1920;
    const std::uint32_t height = 1080;
    const std::size_t bytes = std::size_t{width} * height * 4;
    RenderingTest::D3D11TestDevice device(64, 64);
    Overlay::Rendering::RendererD3D11 renderer(device.swapChain());
    auto bitmap = renderer.createBitmap({width, height});

    // The source is a host frame buffer in shared memory, as the draw objects read it.
    RenderingTest::HostWindow host{Overlay::RectI{0, 0, 1920, 1080}};
    host.showPicture(width, height, RenderingTest::patternPicture(width, height, 0xFF));
    Overlay::Ipc::SharedWindow window(host.id());
    const std::uint8_t* source = nullptr;
    std::uint32_t pitch = 0;
    {
        auto guard = window.lock();
        const auto frame = window.frameBuffer().view();
        source = frame.pixels;
        pitch = static_cast<std::uint32_t>(frame.stride);
    }

    std::vector<std::uint8_t> target(bytes, 1);
    // One copy per frame: the device has finished the previous upload and Wine's command thread
    // has gone quiet before the next copy starts (frames are milliseconds apart), so each copy is
    // timed alone, after the device went idle and a pause the length of a short frame. The two
    // copies alternate, so that a busy machine slows both alike.
    auto timeOnce = [&](const std::function<void()>& run) {
        finish(device.device(), device.context());
        Sleep(8);
        const auto start = Clock::now();
        run();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    std::vector<double> plainTimes;
    std::vector<double> copyTimes;
    for (int i = 0; i < 41; ++i) {
        plainTimes.push_back(timeOnce([&] { std::memcpy(target.data(), source, bytes); }));
        copyTimes.push_back(timeOnce([&] {
            auto guard = window.lock();
            bitmap->copyFromMemory(source, pitch, nullptr);
        }));
    }
    const double plain = median(plainTimes);
    const double copy = median(copyTimes);
    std::printf("changed picture 1920x1080 (%zu bytes):\n", bytes);
    std::printf("  memcpy          %9.1f us\n  copy to bitmap  %9.1f us\n  ratio           %9.2f (goal <= 1.5)\n",
                plain, copy, copy / plain);
}

} // namespace

int main()
{
    try {
        const char* config = std::getenv("WINE_D3D_CONFIG");
        std::printf("WINE_D3D_CONFIG=%s\n", config ? config : "(unset: Wine's OpenGL renderer)");
        frameBenchmark();
        copyBenchmark();
        hookedPresentBenchmark();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
