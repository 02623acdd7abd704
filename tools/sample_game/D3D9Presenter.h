#pragma once
// The game's Direct3D 9 presentation (a plain or an Ex device).

#include "tools/sample_game/GameRecord.h"
#include "tools/sample_game/Presenter.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <array>

namespace SampleGame {

class D3D9Presenter : public Presenter {
public:
    D3D9Presenter(const GameOptions& options, GameRecord& record, std::array<HWND, 2> windows);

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

    D3DPRESENT_PARAMETERS presentParameters(HWND window) const;
    ComPtr<IDirect3DDevice9> createDevice(HWND window, D3DPRESENT_PARAMETERS& parameters);
    void recordDevice(unsigned index, IDirect3DDevice9* device, HWND window);
    // Everything of the default pool that a plain device's Reset refuses to outlive.
    void createDefaultPoolObjects();
    void createSecondSwapChain();
    void releaseDefaultPoolObjects();
    void reset(unsigned frame, const D3DPRESENT_PARAMETERS& parameters);
    std::int64_t timedPresent(unsigned frame, unsigned deviceIndex, IDirect3DSwapChain9* swapChain, HWND window);
    // A lost device (a full-screen device whose window lost the focus) is reset, as games do,
    // once TestCooperativeLevel allows it; until then its frames are not drawn.
    bool restoreIfLost(unsigned frame, unsigned deviceIndex);

    const GameOptions& options_;
    GameRecord& record_;
    std::array<HWND, 2> windows_;
    ComPtr<IDirect3D9> d3d_;
    ComPtr<IDirect3D9Ex> d3dEx_;
    std::array<ComPtr<IDirect3DDevice9>, 2> devices_; // [1]: --second device
    std::array<bool, 2> lost_{};
    std::array<D3DPRESENT_PARAMETERS, 2> parameters_{}; // as created or last reset
    ComPtr<IDirect3DSwapChain9> secondSwapChain_;       // --second swap-chain
    bool secondSwapChainMade_ = false;                  // made again after every Reset
    ComPtr<IDirect3DTexture9> defaultPoolTexture_;      // --default-pool-resource
};

} // namespace SampleGame
