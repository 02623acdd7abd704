#pragma once

#include "tests/hudlink/rendering/support/Pixels.h"
#include "tests/hudlink/rendering/support/TestWindow.h"

#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>

namespace RenderingTest {

// A game's Direct3D 9 device (plain or 9Ex) on a hidden window, with a back buffer of a fixed
// size; its render target is read back through GetRenderTargetData.
class D3D9TestDevice {
public:
    enum class Kind { Plain, Ex };

    D3D9TestDevice(Kind kind, std::uint32_t width, std::uint32_t height);

    IDirect3DDevice9* device() const { return device_.Get(); }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

    // Fills render target 0 with an opaque colour (0x00RRGGBB), whatever viewport or scissor
    // rectangle is set.
    void clear(std::uint32_t rgb);
    // Render target 0 as it stands, as 0x00RRGGBB: the back buffer has no alpha.
    Pixels readBack();
    // The device's Reset with the parameters it was made with.
    HRESULT reset();

private:
    TestWindow window_;
    std::uint32_t width_;
    std::uint32_t height_;
    D3DPRESENT_PARAMETERS parameters_{};
    Microsoft::WRL::ComPtr<IDirect3DDevice9> device_;
};

} // namespace RenderingTest
