#pragma once

#include <windows.h>
#include <d3d9.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Overlay::Rendering::Testing {

// Pixels of a render target read back into system memory, one 0x00RRGGBB value each (the
// render target has no alpha).
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(UINT x, UINT y) const { return pixels[y * width + x]; }
};

std::string toHex(std::uint32_t colour);

// A Direct3D 9 device on a hidden window with a back buffer of a fixed size, standing in for a
// game's device; its render target is read back through GetRenderTargetData.
class D3D9TestDevice {
public:
    enum class Kind { Plain, Ex };

    D3D9TestDevice(Kind kind, UINT width, UINT height);
    ~D3D9TestDevice();
    D3D9TestDevice(const D3D9TestDevice&) = delete;
    D3D9TestDevice& operator=(const D3D9TestDevice&) = delete;

    IDirect3DDevice9* device() const { return device_.Get(); }
    UINT width() const { return width_; }
    UINT height() const { return height_; }

    // Clears render target 0 to an opaque colour (0x00RRGGBB; alpha forced to 0xFF).
    void clear(std::uint32_t rgb);
    // Render target 0 as it stands.
    Picture readBack();
    // The device's Reset with the parameters it was made with.
    HRESULT reset();

private:
    HWND window_ = nullptr;
    D3DPRESENT_PARAMETERS parameters_{};
    Microsoft::WRL::ComPtr<IDirect3DDevice9> device_;
    UINT width_;
    UINT height_;
};

} // namespace Overlay::Rendering::Testing
