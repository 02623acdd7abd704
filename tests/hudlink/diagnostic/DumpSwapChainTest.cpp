// The swap chain's description in the log: every line from the real swap chain, device and
// adapter, and the failure lines of a swap chain that refuses its description or its device, and
// of a device that refuses its DXGI device, its adapter or the adapter's description.
#include "hudlink/impl/AdoptComPtr.h"
#include "hudlink/impl/diagnostic/DumpSwapChain.h"
#include "hudlink/impl/diagnostic/DxgiNames.h"

#include "tests/hudlink/diagnostic/StandInMethods.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeModule.h"
#include "tests/log/LogCapture.h"
#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/WrappedSwapChain.h"

#include <gtest/gtest.h>

#include <d3d11.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

// A swap chain whose description or device cannot be had (a failure this machine never gives),
// or that gives a stand-in device in place of its own.
class RefusingSwapChain : public RenderingTest::WrappedSwapChain {
public:
    RefusingSwapChain(IDXGISwapChain* real, bool refuseDesc, bool refuseDevice, IUnknown* standInDevice = nullptr)
        : WrappedSwapChain(real), refuseDesc(refuseDesc), refuseDevice(refuseDevice), standInDevice(standInDevice)
    {
    }

    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override
    {
        return refuseDesc ? DXGI_ERROR_INVALID_CALL : WrappedSwapChain::GetDesc(desc);
    }
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** device) override
    {
        if (refuseDevice) {
            *device = nullptr;
            return E_NOINTERFACE;
        }
        if (standInDevice != nullptr)
            return standInDevice->QueryInterface(riid, device);
        return WrappedSwapChain::GetDevice(riid, device);
    }

private:
    bool refuseDesc;
    bool refuseDevice;
    IUnknown* standInDevice;
};

// The DXGI side of the stand-in device: GetAdapter fails without an adapter.
class StandInDxgiDevice : public IDXGIDevice {
public:
    explicit StandInDxgiDevice(IDXGIAdapter* adapter) : adapter(adapter) {}
    virtual ~StandInDxgiDevice() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDXGIObject) || riid == __uuidof(IDXGIDevice)) {
            *object = static_cast<IDXGIDevice*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAdapter(IDXGIAdapter** result) override
    {
        *result = adapter;
        if (adapter == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        adapter->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateSurface(const DXGI_SURFACE_DESC*, UINT, DXGI_USAGE, const DXGI_SHARED_RESOURCE*,
                                            IDXGISurface**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE QueryResourceResidency(IUnknown* const*, DXGI_RESIDENCY*, UINT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetGPUThreadPriority(INT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGPUThreadPriority(INT*) override { return E_NOTIMPL; }

private:
    IDXGIAdapter* adapter;
};

// ID3D11Device's methods from the real device, but QueryInterface (0), AddRef (1), Release (2),
// GetFeatureLevel (37) and GetCreationFlags (38); its IDXGIDevice is the given one, or none.
class StandInDevice {
public:
    StandInDevice(ID3D11Device* real, IDXGIDevice* dxgiDevice)
        : methods(real, {{0, reinterpret_cast<const void*>(&queryInterface)},
                         {1, reinterpret_cast<const void*>(&count)},
                         {2, reinterpret_cast<const void*>(&count)},
                         {37, reinterpret_cast<const void*>(&featureLevel)},
                         {38, reinterpret_cast<const void*>(&creationFlags)}}),
          object{methods.table(), dxgiDevice}
    {
    }
    ID3D11Device* device() { return reinterpret_cast<ID3D11Device*>(&object); }

private:
    // What the methods receive as the device.
    struct Object {
        const void* const* vtable;
        IDXGIDevice* dxgiDevice;
    };

    static HRESULT STDMETHODCALLTYPE queryInterface(ID3D11Device* self, REFIID riid, void** result)
    {
        IDXGIDevice* const dxgiDevice = reinterpret_cast<Object*>(self)->dxgiDevice;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ID3D11Device)) {
            *result = self;
            return S_OK;
        }
        if (riid == __uuidof(IDXGIDevice) && dxgiDevice != nullptr) {
            *result = dxgiDevice;
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    static ULONG STDMETHODCALLTYPE count(ID3D11Device*) { return 1; }
    static D3D_FEATURE_LEVEL STDMETHODCALLTYPE featureLevel(ID3D11Device*) { return D3D_FEATURE_LEVEL_10_1; }
    static UINT STDMETHODCALLTYPE creationFlags(ID3D11Device*) { return D3D11_CREATE_DEVICE_BGRA_SUPPORT; }

    DiagnosticTest::StandInMethods<43> methods;
    Object object;
};

// The stand-in API module's only adapter, whose GetDesc fails.
ComPtr<IDXGIAdapter> fakeAdapter()
{
    static const FakeGraphicsApi::FakeModule fake(L"..\\graphic_device_hook\\fake_graphics_api.dll");
    fake.script("factoryAdapters=1");
    const auto create = fake.function<HRESULT(WINAPI*)(REFIID, void**)>("CreateDXGIFactory");
    ComPtr<IDXGIFactory> factory;
    ComPtr<IDXGIAdapter> adapter;
    if (create != nullptr && SUCCEEDED(create(__uuidof(IDXGIFactory), &factory)))
        factory->EnumAdapters(0, &adapter);
    return adapter;
}

std::string hex(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
    return text;
}

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(DumpSwapChainTest, DescribesTheSwapChainItsDeviceAndItsAdapterInOrder)
{
    RenderingTest::D3D11TestDevice game(64, 48);
    ComPtr<IDXGIDevice> dxgiDevice;
    ASSERT_HRESULT_SUCCEEDED(game.device()->QueryInterface(IID_PPV_ARGS(&dxgiDevice)));
    ComPtr<IDXGIAdapter> adapter;
    ASSERT_HRESULT_SUCCEEDED(dxgiDevice->GetAdapter(&adapter));
    DXGI_ADAPTER_DESC adapterDesc{};
    ASSERT_HRESULT_SUCCEEDED(adapter->GetDesc(&adapterDesc));
    DXGI_SWAP_CHAIN_DESC desc{};
    ASSERT_HRESULT_SUCCEEDED(game.swapChain()->GetDesc(&desc));

    LogCapture::instance().clear();
    Overlay::dumpSwapChain(game.swapChain(), Log::Level::Debug);

    const std::vector<std::string> expected{
        "DEBUG === SwapChain dump Start ===",
        "DEBUG Width=64, Height=48",
        "DEBUG RefreshRate: Numerator=" + std::to_string(desc.BufferDesc.RefreshRate.Numerator) +
            ", Denominator=" + std::to_string(desc.BufferDesc.RefreshRate.Denominator),
        "DEBUG Format: DXGI_FORMAT_B8G8R8A8_UNORM",
        "DEBUG ScanlineOrdering: DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED",
        "DEBUG Scaling: DXGI_MODE_SCALING_UNSPECIFIED",
        "DEBUG SampleDesc: Count=1, Quality=0",
        "DEBUG BufferUsage: " + std::to_string(desc.BufferUsage),
        "DEBUG BufferCount: " + std::to_string(desc.BufferCount),
        "DEBUG OutputWindow(HWND): " + hex(desc.OutputWindow),
        "DEBUG Windowed: 1",
        "DEBUG SwapEffect: DXGI_SWAP_EFFECT_DISCARD",
        "DEBUG Flags: " + std::to_string(desc.Flags),
        "DEBUG Device:",
        "DEBUG FeatureLevel: D3D_FEATURE_LEVEL_11_0",
        "DEBUG CreationFlags: " + std::to_string(game.device()->GetCreationFlags()),
        "DEBUG Adapter:",
        "DEBUG Description: " + narrow(adapterDesc.Description),
        "DEBUG AdapterLuid: " + narrow(Overlay::toHexText(adapterDesc.AdapterLuid)),
        "DEBUG VendorId: " + std::to_string(adapterDesc.VendorId) + ", DeviceId: " +
            std::to_string(adapterDesc.DeviceId) + ", SubSysId: " + std::to_string(adapterDesc.SubSysId) +
            ", Revision: " + std::to_string(adapterDesc.Revision),
        "DEBUG DedicatedVideoMemory: " + std::to_string(adapterDesc.DedicatedVideoMemory) +
            ", DedicatedSystemMemory: " + std::to_string(adapterDesc.DedicatedSystemMemory) +
            ", SharedSystemMemory: " + std::to_string(adapterDesc.SharedSystemMemory),
        "DEBUG === SwapChain dump End ===",
    };
    EXPECT_EQ(expected, LogCapture::instance().lines());
}

TEST(DumpSwapChainTest, RefusedDescriptionAndDeviceGiveTheirFailureLinesAtTheLevel)
{
    RenderingTest::D3D11TestDevice game(16, 16);
    ComPtr<RefusingSwapChain> swapChain;
    swapChain = Overlay::adoptComPtr(new RefusingSwapChain(game.swapChain(), true, true));

    LogCapture::instance().clear();
    Overlay::dumpSwapChain(swapChain.Get(), Log::Level::Error);

    const std::vector<std::string> expected{
        "ERROR === SwapChain dump Start ===",
        "ERROR Failed to get DXGI_SWAP_CHAIN_DESC, error: -2005270527",
        "ERROR Failed to get device, error: -2147467262",
        "ERROR === SwapChain dump End ===",
    };
    EXPECT_EQ(expected, LogCapture::instance().lines());
}

TEST(DumpSwapChainTest, ADeviceWithoutItsDxgiDeviceAdapterOrAdapterDescriptionGivesTheFailureLine)
{
    RenderingTest::D3D11TestDevice game(16, 16);
    const ComPtr<IDXGIAdapter> adapter = fakeAdapter();
    ASSERT_TRUE(adapter);
    StandInDxgiDevice withoutAdapter(nullptr);
    StandInDxgiDevice withAdapter(adapter.Get());
    struct Case {
        const char* what;
        IDXGIDevice* dxgiDevice;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no IDXGIDevice", nullptr, {"WARN Failed to get IDXGIDevice, error: -2147467262"}},
        {"no adapter", &withoutAdapter, {"WARN Failed to get IDXGIAdapter, error: -2005270527"}},
        {"no adapter description",
         &withAdapter,
         {"WARN Adapter:", "WARN Failed to get DXGI_ADAPTER_DESC, error: -2147467263"}},
    };
    for (const Case& c : cases) {
        StandInDevice device(game.device(), c.dxgiDevice);
        ComPtr<RefusingSwapChain> swapChain;
        swapChain = Overlay::adoptComPtr(new RefusingSwapChain(game.swapChain(), true, false, device.device()));

        LogCapture::instance().clear();
        Overlay::dumpSwapChain(swapChain.Get(), Log::Level::Warn);

        std::vector<std::string> expected{
            "WARN === SwapChain dump Start ===",
            "WARN Failed to get DXGI_SWAP_CHAIN_DESC, error: -2005270527",
            "WARN Device:",
            "WARN FeatureLevel: D3D_FEATURE_LEVEL_10_1",
            "WARN CreationFlags: 32",
        };
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("WARN === SwapChain dump End ===");
        EXPECT_EQ(expected, LogCapture::instance().lines()) << c.what;
    }
}

} // namespace
