#pragma once

#include <dxgi.h>
#include <wrl/client.h>

namespace RenderingTest {

// Stands in for a game's swap chain and passes every call on to the real one, except that
// GetBuffer can be made to refuse one interface (a failure this machine never produces itself).
class WrappedSwapChain : public IDXGISwapChain {
public:
    explicit WrappedSwapChain(IDXGISwapChain* real) : real(real) {}
    virtual ~WrappedSwapChain() = default;

    // GetBuffer for this interface fails with DXGI_ERROR_INVALID_CALL; GUID_NULL: none fails.
    void refuseBuffer(const IID& iid) { refused = iid; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID guid, UINT size, const void* data) override;
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID guid, const IUnknown* object) override;
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID guid, UINT* size, void* data) override;
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** parent) override;
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** device) override;

    HRESULT STDMETHODCALLTYPE Present(UINT syncInterval, UINT flags) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(UINT index, REFIID riid, void** surface) override;
    HRESULT STDMETHODCALLTYPE SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) override;
    HRESULT STDMETHODCALLTYPE GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format,
                                            UINT flags) override;
    HRESULT STDMETHODCALLTYPE ResizeTarget(const DXGI_MODE_DESC* mode) override;
    HRESULT STDMETHODCALLTYPE GetContainingOutput(IDXGIOutput** output) override;
    HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS* stats) override;
    HRESULT STDMETHODCALLTYPE GetLastPresentCount(UINT* count) override;

private:
    Microsoft::WRL::ComPtr<IDXGISwapChain> real;
    IID refused = GUID_NULL;
    LONG references = 1;
};

// A wrapper held through a counted reference from the start.
Microsoft::WRL::ComPtr<WrappedSwapChain> wrapSwapChain(IDXGISwapChain* real);

} // namespace RenderingTest
