// Cost of the graphics hook in a frame while the overlay is hidden: a hooked Present with no
// listener, and one with a listener that draws nothing, each against the unhooked Present of the
// same swap chain or device (the hook's trampoline, called directly), rounds alternating.
#include "benchmarks/rendering/HookedPresentBenchmark.h"

#include "hudlink/impl/graphic_device_hook/GraphicApi.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHookListener.h"
#include "hudlink/impl/graphic_device_hook/GetModule.h"
#include "hudlink/impl/graphic_device_hook/directx/D3D9Hook.h"
#include "hudlink/impl/graphic_device_hook/directx/D3DHook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The hidden overlay's path: the client has nothing to draw.
class IdleListener : public Overlay::GraphicDeviceHookListener {
public:
    void onDeviceWindow(HWND) noexcept override {}
    void onResize(const Overlay::SizeU&, bool) noexcept override {}
    void releaseRenderResources() noexcept override {}
    void onPresent(Overlay::GraphicApi&) noexcept override {}
};

void* trampolineOf(Overlay::GraphicApi& hook, const std::string& name)
{
    for (Overlay::Hook* record : hook.getHooks()) {
        if (record->name() == name && record->attached())
            return record->realFunc();
    }
    throw std::runtime_error(name + " is not hooked");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds of frames of each kind in turn; each hooked round is set against the unhooked round just
// before it, so that a machine that slows down meanwhile slows both, and the ratios' median is printed.
void compare(const char* title, Overlay::GraphicApiHook& hook, const std::function<void()>& unhooked,
             const std::function<void()>& hooked)
{
    IdleListener listener;
    // Past the window report, which the listener takes on the tenth frame.
    hook.setListener(&listener);
    for (int i = 0; i < 30; ++i)
        hooked();
    const int frames = 40;
    auto round = [&](const std::function<void()>& frame) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i)
            frame();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    };
    std::vector<double> plain;
    std::vector<double> noListener;
    std::vector<double> idle;
    std::vector<double> noListenerRatios;
    std::vector<double> idleRatios;
    for (int r = 0; r < 41; ++r) {
        plain.push_back(round(unhooked));
        hook.setListener(nullptr);
        noListener.push_back(round(hooked));
        noListenerRatios.push_back(noListener.back() / plain.back());
        plain.push_back(round(unhooked));
        hook.setListener(&listener);
        idle.push_back(round(hooked));
        idleRatios.push_back(idle.back() / plain.back());
    }
    hook.setListener(nullptr);
    std::printf("%s, overlay hidden (the times are medians of %zu rounds; a ratio is the median of each\n"
                "hooked round's against the unhooked round just before it):\n",
                title, noListenerRatios.size());
    std::printf("  unhooked Present            %9.1f us\n", median(plain));
    std::printf("  hooked, no listener         %9.1f us  ratio %.3f (goal <= 1.01)\n", median(noListener),
                median(noListenerRatios));
    std::printf("  hooked, listener draws none %9.1f us  ratio %.3f (goal <= 1.01)\n", median(idle),
                median(idleRatios));
}

void direct3D11()
{
    ::LoadLibraryW(L"dxgi.dll");
    ::LoadLibraryW(L"d3d11.dll");
    Overlay::D3DHook hook(Overlay::getModule(L"dxgi.dll"), Overlay::getModule(L"d3d11.dll"));
    Overlay::attachHooks(hook.getHooks());
    RenderingTest::D3D11TestDevice device(640, 480);
    using Present = HRESULT(STDMETHODCALLTYPE*)(IDXGISwapChain*, UINT, UINT);
    const auto unhookedPresent = reinterpret_cast<Present>(trampolineOf(hook, "IDXGISwapChain::Present"));
    IDXGISwapChain* swapChain = device.swapChain();
    compare(
        "Direct3D 11 frame 640x480", hook,
        [&] {
            device.clear(0xFF336699);
            unhookedPresent(swapChain, 0, 0);
        },
        [&] {
            device.clear(0xFF336699);
            swapChain->Present(0, 0);
        });
    Overlay::detachHooks(hook.getHooks());
}

void direct3D9()
{
    ::LoadLibraryW(L"d3d9.dll");
    Overlay::D3D9Hook hook(Overlay::getModule(L"d3d9.dll"));
    Overlay::attachHooks(hook.getHooks());
    RenderingTest::D3D9TestDevice device(RenderingTest::D3D9TestDevice::Kind::Plain, 640, 480);
    using Present = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*);
    const auto unhookedPresent = reinterpret_cast<Present>(trampolineOf(hook, "Present"));
    IDirect3DDevice9* raw = device.device();
    compare(
        "Direct3D 9 frame 640x480", hook,
        [&] {
            raw->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
            unhookedPresent(raw, nullptr, nullptr, nullptr, nullptr);
        },
        [&] {
            raw->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
            raw->Present(nullptr, nullptr, nullptr, nullptr);
        });
    Overlay::detachHooks(hook.getHooks());
}

} // namespace

void hookedPresentBenchmark()
{
    Overlay::initHooking();
    direct3D11();
    direct3D9();
    Overlay::deinitHooking();
}
