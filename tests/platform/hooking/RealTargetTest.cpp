#include "KitUnderTest.h"

#include <gtest/gtest.h>

#include <d3d11.h>
#include <d3d9.h>
#include <dxgi.h>
#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A replacement that counts its calls and forwards them through the hook's variable.
template <int Id, typename Signature>
struct Forward;

template <int Id, typename R, typename... Args>
struct Forward<Id, R(WINAPI*)(Args...)> {
    static inline void* real = nullptr;
    static inline std::atomic<int> calls{0};

    static R WINAPI replacement(Args... args)
    {
        ++calls;
        return reinterpret_cast<R(WINAPI*)(Args...)>(real)(args...);
    }
};

using LdrLoadDllFunction = NTSTATUS(WINAPI*)(PWSTR, PULONG, PUNICODE_STRING, PHANDLE);
using PresentFunction = HRESULT(WINAPI*)(IDXGISwapChain*, UINT, UINT);
using ResizeBuffersFunction = HRESULT(WINAPI*)(IDXGISwapChain*, UINT, UINT, UINT, DXGI_FORMAT, UINT);
using Present9Function = HRESULT(WINAPI*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*);
using Reset9Function = HRESULT(WINAPI*)(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*);

template <typename T>
struct Released {
    T* pointer = nullptr;
    ~Released()
    {
        if (pointer != nullptr)
            pointer->Release();
    }
    T* operator->() const { return pointer; }
};

struct HiddenWindow {
    HWND handle = CreateWindowExW(0, L"STATIC", L"hook test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
    ~HiddenWindow() { DestroyWindow(handle); }
};

// Throw-away devices whose method tables hold the presentation entries, as the graphics hooks
// find them.
struct Devices {
    HiddenWindow window;
    Released<IDXGISwapChain> swapChain;
    Released<ID3D11Device> device11;
    Released<IDirect3D9> d3d9;
    Released<IDirect3DDevice9> device9;
    D3DPRESENT_PARAMETERS parameters9{};

    Devices()
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferCount = 1;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.OutputWindow = window.handle;
        desc.SampleDesc.Count = 1;
        desc.Windowed = TRUE;
        D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                      &desc, &swapChain.pointer, &device11.pointer, nullptr, nullptr);
        d3d9.pointer = Direct3DCreate9(D3D_SDK_VERSION);
        parameters9.Windowed = TRUE;
        parameters9.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters9.hDeviceWindow = window.handle;
        if (d3d9.pointer != nullptr)
            d3d9->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.handle, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                               &parameters9, &device9.pointer);
    }

    static void* entry(void* object, int index) { return (*static_cast<void***>(object))[index]; }
};

struct RealTarget {
    std::string name;
    void* address;
    void* replacement;
    void** variable;
    std::atomic<int>* calls;
    std::function<bool()> callApi;           // the way a game calls it
    std::function<bool(void*)> callFunction; // straight through a given address (the trampoline)
    bool mhookRefuses;                       // jmp [rip+x] and padding: shorter than 14 bytes
};

template <int Id, typename Signature>
RealTarget target(std::string name, void* address, std::function<bool()> callApi,
                  std::function<bool(Signature)> callFunction, bool mhookRefuses = false)
{
    using F = Forward<Id, Signature>;
    return {std::move(name),
            address,
            reinterpret_cast<void*>(&F::replacement),
            &F::real,
            &F::calls,
            std::move(callApi),
            [callFunction](void* function) { return callFunction(reinterpret_cast<Signature>(function)); },
            mhookRefuses};
}

void* exported(const wchar_t* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name));
}

bool loadAndFree(HMODULE module)
{
    return module != nullptr && FreeLibrary(module);
}

std::vector<RealTarget> realTargets(Devices& devices)
{
    LoadLibraryW(L"user32.dll");
    std::vector<RealTarget> targets;
    targets.push_back(target<1, BOOL(WINAPI*)(POINT*)>(
        "GetCursorPos", exported(L"user32", "GetCursorPos"),
        [] {
            POINT p;
            return GetCursorPos(&p) != FALSE;
        },
        [](auto f) {
            POINT p;
            return f(&p) != FALSE;
        }));
    targets.push_back(target<2, BOOL(WINAPI*)(int, int)>(
        "SetCursorPos", exported(L"user32", "SetCursorPos"), [] { return SetCursorPos(10, 10) != FALSE; },
        [](auto f) { return f(12, 12) != FALSE; }));
    targets.push_back(target<3, int(WINAPI*)(BOOL)>(
        "ShowCursor", exported(L"user32", "ShowCursor"),
        [] {
            ShowCursor(TRUE);
            ShowCursor(FALSE);
            return true;
        },
        [](auto f) {
            f(TRUE);
            f(FALSE);
            return true;
        }));
    targets.push_back(target<4, HCURSOR(WINAPI*)(HCURSOR)>(
        "SetCursor", exported(L"user32", "SetCursor"),
        [] {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
            return true;
        },
        [](auto f) {
            f(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
            return true;
        }));
    targets.push_back(target<5, HCURSOR(WINAPI*)()>(
        "GetCursor", exported(L"user32", "GetCursor"),
        [] {
            GetCursor();
            return true;
        },
        [](auto f) {
            f();
            return true;
        },
        true));
    targets.push_back(target<6, HMODULE(WINAPI*)(LPCSTR)>(
        "LoadLibraryA", exported(L"kernel32", "LoadLibraryA"), [] { return loadAndFree(LoadLibraryA("version.dll")); },
        [](auto f) { return loadAndFree(f("version.dll")); }));
    targets.push_back(target<7, HMODULE(WINAPI*)(LPCWSTR)>(
        "LoadLibraryW", exported(L"kernel32", "LoadLibraryW"), [] { return loadAndFree(LoadLibraryW(L"version.dll")); },
        [](auto f) { return loadAndFree(f(L"version.dll")); }));
    targets.push_back(target<8, HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD)>(
        "LoadLibraryExA", exported(L"kernel32", "LoadLibraryExA"),
        [] { return loadAndFree(LoadLibraryExA("version.dll", nullptr, 0)); },
        [](auto f) { return loadAndFree(f("version.dll", nullptr, 0)); }));
    targets.push_back(target<9, HMODULE(WINAPI*)(LPCWSTR, HANDLE, DWORD)>(
        "LoadLibraryExW", exported(L"kernel32", "LoadLibraryExW"),
        [] { return loadAndFree(LoadLibraryExW(L"version.dll", nullptr, 0)); },
        [](auto f) { return loadAndFree(f(L"version.dll", nullptr, 0)); }));
    targets.push_back(target<10, LdrLoadDllFunction>(
        "LdrLoadDll", exported(L"ntdll", "LdrLoadDll"), [] { return loadAndFree(LoadLibraryW(L"version.dll")); },
        [](auto f) {
            wchar_t name[] = L"version.dll";
            UNICODE_STRING text{sizeof name - sizeof(wchar_t), sizeof name, name};
            HANDLE module = nullptr;
            return f(nullptr, nullptr, &text, &module) == 0 && loadAndFree(static_cast<HMODULE>(module));
        }));
    if (IDXGISwapChain* swapChain = devices.swapChain.pointer) {
        targets.push_back(target<11, PresentFunction>(
            "IDXGISwapChain::Present", Devices::entry(swapChain, 8),
            [swapChain] { return SUCCEEDED(swapChain->Present(0, 0)); },
            [swapChain](auto f) { return SUCCEEDED(f(swapChain, 0, 0)); }));
        targets.push_back(target<12, ResizeBuffersFunction>(
            "IDXGISwapChain::ResizeBuffers", Devices::entry(swapChain, 13),
            [swapChain] { return SUCCEEDED(swapChain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, 0)); },
            [swapChain](auto f) { return SUCCEEDED(f(swapChain, 0, 0, 0, DXGI_FORMAT_UNKNOWN, 0)); }));
    }
    if (IDirect3DDevice9* device = devices.device9.pointer) {
        D3DPRESENT_PARAMETERS* parameters = &devices.parameters9;
        targets.push_back(target<13, Present9Function>(
            "IDirect3DDevice9::Present", Devices::entry(device, 17),
            [device] { return SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)); },
            [device](auto f) { return SUCCEEDED(f(device, nullptr, nullptr, nullptr, nullptr)); }));
        targets.push_back(target<14, Reset9Function>(
            "IDirect3DDevice9::Reset", Devices::entry(device, 16),
            [device, parameters] {
                D3DPRESENT_PARAMETERS p = *parameters;
                return SUCCEEDED(device->Reset(&p));
            },
            [device, parameters](auto f) {
                D3DPRESENT_PARAMETERS p = *parameters;
                return SUCCEEDED(f(device, &p));
            }));
    }
    return targets;
}

class RealTargets : public testing::TestWithParam<KitUnderTest> {};

TEST_P(RealTargets, HookCallThroughTrampolineAndRestoreExactly)
{
    const KitUnderTest& kit = GetParam();
    Devices devices;
    ASSERT_NE(devices.swapChain.pointer, nullptr) << "no DXGI swap chain";
    ASSERT_NE(devices.device9.pointer, nullptr) << "no Direct3D 9 device";
    for (auto& t : realTargets(devices)) {
        SCOPED_TRACE(t.name);
        ASSERT_NE(t.address, nullptr);
        auto* code = static_cast<std::uint8_t*>(t.address);
        const std::vector<std::uint8_t> original(code, code + 32);
        *t.variable = t.address;
        t.calls->store(0);

        const bool attached = kit.attach(t.variable, t.replacement);
        if (kit.patchSize == mhookKit.patchSize && t.mhookRefuses) {
            EXPECT_FALSE(attached) << "the prologue is shorter than the 14-byte jump";
            EXPECT_EQ(std::vector<std::uint8_t>(code, code + 32), original);
            continue;
        }
        ASSERT_TRUE(attached);
        EXPECT_NE(*t.variable, t.address);

        EXPECT_TRUE(t.callApi()) << "call through the hook failed";
        EXPECT_GE(t.calls->load(), 1) << "the replacement was not reached";
        const int throughHook = t.calls->load();
        EXPECT_TRUE(t.callFunction(*t.variable)) << "call through the trampoline failed";
        EXPECT_EQ(t.calls->load(), throughHook) << "the trampoline came back into the replacement";

        ASSERT_TRUE(kit.detach(t.variable, t.replacement));
        EXPECT_EQ(*t.variable, t.address);
        EXPECT_EQ(std::vector<std::uint8_t>(code, code + 32), original) << "original bytes not restored";
        EXPECT_TRUE(t.callApi());
        EXPECT_EQ(t.calls->load(), throughHook) << "the replacement is still reached after unhooking";
    }
}

INSTANTIATE_TEST_SUITE_P(BothKits, RealTargets, testing::Values(mhookKit, detoursKit), kitName);

} // namespace
