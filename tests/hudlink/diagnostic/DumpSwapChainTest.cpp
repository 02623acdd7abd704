// The swap chain's description in the log: every line from the real swap chain, device and
// adapter, and the failure lines of a swap chain that refuses its description or its device.
#include "hudlink/impl/AdoptComPtr.h"
#include "hudlink/impl/diagnostic/DumpSwapChain.h"
#include "hudlink/impl/diagnostic/DxgiNames.h"

#include "tests/log/LogCapture.h"
#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/WrappedSwapChain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

// A swap chain whose description or device cannot be had (a failure this machine never gives).
class RefusingSwapChain : public RenderingTest::WrappedSwapChain {
public:
    RefusingSwapChain(IDXGISwapChain* real, bool refuseDesc, bool refuseDevice)
        : WrappedSwapChain(real), refuseDesc(refuseDesc), refuseDevice(refuseDevice)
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
        return WrappedSwapChain::GetDevice(riid, device);
    }

private:
    bool refuseDesc;
    bool refuseDevice;
};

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

} // namespace
