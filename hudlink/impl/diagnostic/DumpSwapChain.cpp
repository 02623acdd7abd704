#include "hudlink/impl/diagnostic/DumpSwapChain.h"

#include "hudlink/impl/diagnostic/DxgiNames.h"
#include "log/Log.h"

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>

#define DUMP_LINE(...) LOG_TO(::getLogger(), level, __VA_ARGS__)

namespace Overlay {

namespace {

using Microsoft::WRL::ComPtr;

void dumpDesc(IDXGISwapChain* swapChain, Log::Level level)
{
    DXGI_SWAP_CHAIN_DESC desc{};
    const HRESULT result = swapChain->GetDesc(&desc);
    if (FAILED(result)) {
        DUMP_LINE("Failed to get DXGI_SWAP_CHAIN_DESC, error: %0", result);
        return;
    }
    const DXGI_MODE_DESC& mode = desc.BufferDesc;
    DUMP_LINE(L"Width=%0, Height=%1", static_cast<std::uint32_t>(mode.Width), static_cast<std::uint32_t>(mode.Height));
    DUMP_LINE(L"RefreshRate: Numerator=%0, Denominator=%1", static_cast<std::uint32_t>(mode.RefreshRate.Numerator),
              static_cast<std::uint32_t>(mode.RefreshRate.Denominator));
    DUMP_LINE(L"Format: %0", dxgiFormatName(mode.Format));
    DUMP_LINE(L"ScanlineOrdering: %0", scanlineOrderName(mode.ScanlineOrdering));
    DUMP_LINE(L"Scaling: %0", scalingName(mode.Scaling));
    DUMP_LINE(L"SampleDesc: Count=%0, Quality=%1", static_cast<std::uint32_t>(desc.SampleDesc.Count),
              static_cast<std::uint32_t>(desc.SampleDesc.Quality));
    DUMP_LINE(L"BufferUsage: %0", static_cast<std::uint32_t>(desc.BufferUsage));
    DUMP_LINE(L"BufferCount: %0", static_cast<std::uint32_t>(desc.BufferCount));
    DUMP_LINE(L"OutputWindow(HWND): %0", static_cast<const void*>(desc.OutputWindow));
    DUMP_LINE(L"Windowed: %0", static_cast<std::int32_t>(desc.Windowed));
    DUMP_LINE(L"SwapEffect: %0", swapEffectName(desc.SwapEffect));
    DUMP_LINE(L"Flags: %0", static_cast<std::uint32_t>(desc.Flags));
}

void dumpAdapterDesc(IDXGIAdapter* adapter, Log::Level level)
{
    DUMP_LINE(L"Adapter:");
    DXGI_ADAPTER_DESC desc{};
    const HRESULT result = adapter->GetDesc(&desc);
    if (FAILED(result)) {
        DUMP_LINE("Failed to get DXGI_ADAPTER_DESC, error: %0", result);
        return;
    }
    DUMP_LINE(L"Description: %0", static_cast<const wchar_t*>(desc.Description));
    DUMP_LINE(L"AdapterLuid: %0", toHexText(desc.AdapterLuid));
    DUMP_LINE(L"VendorId: %0, DeviceId: %1, SubSysId: %2, Revision: %3", static_cast<std::uint32_t>(desc.VendorId),
              static_cast<std::uint32_t>(desc.DeviceId), static_cast<std::uint32_t>(desc.SubSysId),
              static_cast<std::uint32_t>(desc.Revision));
    DUMP_LINE(L"DedicatedVideoMemory: %0, DedicatedSystemMemory: %1, SharedSystemMemory: %2",
              static_cast<std::uint64_t>(desc.DedicatedVideoMemory),
              static_cast<std::uint64_t>(desc.DedicatedSystemMemory),
              static_cast<std::uint64_t>(desc.SharedSystemMemory));
}

void dumpDevice(IDXGISwapChain* swapChain, Log::Level level)
{
    ComPtr<ID3D11Device> device;
    HRESULT result = swapChain->GetDevice(__uuidof(ID3D11Device), &device);
    if (FAILED(result) || !device) {
        DUMP_LINE("Failed to get device, error: %0", result);
        return;
    }
    DUMP_LINE(L"Device:");
    DUMP_LINE(L"FeatureLevel: %0", featureLevelName(device->GetFeatureLevel()));
    DUMP_LINE(L"CreationFlags: %0", static_cast<std::uint32_t>(device->GetCreationFlags()));
    ComPtr<IDXGIDevice> dxgiDevice;
    result = device.As(&dxgiDevice);
    if (FAILED(result)) {
        DUMP_LINE("Failed to get IDXGIDevice, error: %0", result);
        return;
    }
    ComPtr<IDXGIAdapter> adapter;
    result = dxgiDevice->GetAdapter(&adapter);
    if (FAILED(result) || !adapter) {
        DUMP_LINE("Failed to get IDXGIAdapter, error: %0", result);
        return;
    }
    dumpAdapterDesc(adapter.Get(), level);
}

} // namespace

void dumpSwapChain(IDXGISwapChain* swapChain, Log::Level level) noexcept
{
    DUMP_LINE(L"=== SwapChain dump Start ===");
    dumpDesc(swapChain, level);
    dumpDevice(swapChain, level);
    DUMP_LINE(L"=== SwapChain dump End ===");
}

} // namespace Overlay
