#pragma once
// The game's Direct3D 11 presentation through a DXGI swap chain.

#include "tools/sample_game/GameRecord.h"
#include "tools/sample_game/Presenter.h"

#include <d3d11.h>
#include <dxgi.h>
#include <wrl/client.h>

#include <array>

namespace SampleGame {

class D3D11Presenter : public Presenter {
public:
    D3D11Presenter(const GameOptions& options, GameRecord& record, std::array<HWND, 2> windows);
    ~D3D11Presenter() override;

    void create() override;
    void createSecond() override;
    std::int64_t present(unsigned frame, unsigned target) override;
    void resize(unsigned frame, Size size) override;
    void setFullscreen(unsigned frame, bool fullscreen) override;
    void resizeTarget(unsigned frame, Size size) override;
    bool readBackBuffer(Picture& picture) override;
    void finalRelease() override;

private:
    template <class T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    struct Target {
        HWND window = nullptr;
        ComPtr<ID3D11Device> device;
        ComPtr<ID3D11DeviceContext> context;
        ComPtr<IDXGISwapChain> swapChain;
        ComPtr<ID3D11RenderTargetView> view;
    };

    UINT creationFlags() const;
    DXGI_SWAP_CHAIN_DESC swapChainDescription(HWND window) const;
    void createDeviceAndSwapChain(Target& target);
    void createSwapChain(Target& target);
    void createView(Target& target);
    void recordDevice(unsigned index, const Target& target);
    void leaveFullscreen();

    const GameOptions& options_;
    GameRecord& record_;
    std::array<Target, 2> targets_;
    bool fullscreen_ = false;
};

} // namespace SampleGame
