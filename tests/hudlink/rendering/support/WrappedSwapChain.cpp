#include "tests/hudlink/rendering/support/WrappedSwapChain.h"

#include "hudlink/impl/AdoptComPtr.h"

namespace RenderingTest {

HRESULT WrappedSwapChain::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDXGIObject) || riid == __uuidof(IDXGIDeviceSubObject) ||
        riid == __uuidof(IDXGISwapChain)) {
        *object = static_cast<IDXGISwapChain*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WrappedSwapChain::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references));
}

ULONG WrappedSwapChain::Release()
{
    const LONG left = InterlockedDecrement(&references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT WrappedSwapChain::SetPrivateData(REFGUID guid, UINT size, const void* data)
{
    return real->SetPrivateData(guid, size, data);
}

HRESULT WrappedSwapChain::SetPrivateDataInterface(REFGUID guid, const IUnknown* object)
{
    return real->SetPrivateDataInterface(guid, object);
}

HRESULT WrappedSwapChain::GetPrivateData(REFGUID guid, UINT* size, void* data)
{
    return real->GetPrivateData(guid, size, data);
}

HRESULT WrappedSwapChain::GetParent(REFIID riid, void** parent)
{
    return real->GetParent(riid, parent);
}

HRESULT WrappedSwapChain::GetDevice(REFIID riid, void** device)
{
    return real->GetDevice(riid, device);
}

HRESULT WrappedSwapChain::Present(UINT syncInterval, UINT flags)
{
    return real->Present(syncInterval, flags);
}

HRESULT WrappedSwapChain::GetBuffer(UINT index, REFIID riid, void** surface)
{
    if (riid == refused) {
        if (surface)
            *surface = nullptr;
        return DXGI_ERROR_INVALID_CALL;
    }
    return real->GetBuffer(index, riid, surface);
}

HRESULT WrappedSwapChain::SetFullscreenState(BOOL fullscreen, IDXGIOutput* target)
{
    return real->SetFullscreenState(fullscreen, target);
}

HRESULT WrappedSwapChain::GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target)
{
    return real->GetFullscreenState(fullscreen, target);
}

HRESULT WrappedSwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc)
{
    return real->GetDesc(desc);
}

HRESULT WrappedSwapChain::ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags)
{
    return real->ResizeBuffers(count, width, height, format, flags);
}

HRESULT WrappedSwapChain::ResizeTarget(const DXGI_MODE_DESC* mode)
{
    return real->ResizeTarget(mode);
}

HRESULT WrappedSwapChain::GetContainingOutput(IDXGIOutput** output)
{
    return real->GetContainingOutput(output);
}

HRESULT WrappedSwapChain::GetFrameStatistics(DXGI_FRAME_STATISTICS* stats)
{
    return real->GetFrameStatistics(stats);
}

HRESULT WrappedSwapChain::GetLastPresentCount(UINT* count)
{
    return real->GetLastPresentCount(count);
}

Microsoft::WRL::ComPtr<WrappedSwapChain> wrapSwapChain(IDXGISwapChain* real)
{
    return Overlay::adoptComPtr(new WrappedSwapChain(real));
}

} // namespace RenderingTest
