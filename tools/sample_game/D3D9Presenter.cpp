#include "tools/sample_game/D3D9Presenter.h"

#include <string>

namespace SampleGame {

namespace {

D3DSWAPEFFECT swapEffectOf(const std::string& name)
{
    if (name == "flip") {
        return D3DSWAPEFFECT_FLIP;
    }
    if (name == "copy") {
        return D3DSWAPEFFECT_COPY;
    }
    return D3DSWAPEFFECT_DISCARD;
}

} // namespace

D3D9Presenter::D3D9Presenter(const GameOptions& options, GameRecord& record, std::array<HWND, 2> windows)
    : options_(options), record_(record), windows_(windows)
{
}

D3DPRESENT_PARAMETERS D3D9Presenter::presentParameters(HWND window) const
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = options_.size.width;
    parameters.BackBufferHeight = options_.size.height;
    parameters.BackBufferFormat = options_.format == "argb" ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = options_.bufferCount != 0 ? options_.bufferCount : 1;
    parameters.SwapEffect = swapEffectOf(options_.swapEffect);
    parameters.hDeviceWindow = options_.noDeviceWindow ? nullptr : window;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval =
        options_.syncInterval == 0 ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_ONE;
    return parameters;
}

Microsoft::WRL::ComPtr<IDirect3DDevice9> D3D9Presenter::createDevice(HWND window, D3DPRESENT_PARAMETERS& parameters)
{
    // The window thread serves the focus window's messages, which Direct3D 9 may act on.
    const DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | (options_.renderThread ? D3DCREATE_MULTITHREADED : 0);
    ComPtr<IDirect3DDevice9> device;
    if (d3dEx_) {
        ComPtr<IDirect3DDevice9Ex> deviceEx;
        record_.require("IDirect3D9Ex::CreateDeviceEx",
                        d3dEx_->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &parameters,
                                               nullptr, &deviceEx));
        device = deviceEx;
    } else {
        record_.require("IDirect3D9::CreateDevice", d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                                       behaviour, &parameters, &device));
    }
    return device;
}

void D3D9Presenter::recordDevice(unsigned index, IDirect3DDevice9* device, HWND window)
{
    ComPtr<IDirect3DSwapChain9> swapChain;
    D3DPRESENT_PARAMETERS parameters{};
    if (record_.check("IDirect3DDevice9::GetSwapChain", device->GetSwapChain(0, &swapChain))) {
        record_.check("IDirect3DSwapChain9::GetPresentParameters", swapChain->GetPresentParameters(&parameters));
    }
    record_.write("device target=" + std::to_string(index) + " api=d3d9 device=" + handleText(device) + " ex=" +
                  std::to_string(d3dEx_ != nullptr) + " format=" + std::to_string(parameters.BackBufferFormat) +
                  " swap-effect=" + std::to_string(parameters.SwapEffect) + " buffers=" +
                  std::to_string(parameters.BackBufferCount) + " width=" + std::to_string(parameters.BackBufferWidth) +
                  " height=" + std::to_string(parameters.BackBufferHeight) + " window=" + handleText(window) +
                  " device-window=" + handleText(parameters.hDeviceWindow) + " thread=" + threadText());
}

void D3D9Presenter::create()
{
    if (options_.d3d9Ex) {
        record_.require("Direct3DCreate9Ex", ::Direct3DCreate9Ex(D3D_SDK_VERSION, &d3dEx_));
        d3d_ = d3dEx_;
    } else {
        // Not Attach: mingw-w64's ComPtr::Attach adds a reference, Microsoft's does not.
        *d3d_.GetAddressOf() = ::Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d_) {
            record_.require("Direct3DCreate9", E_FAIL);
        }
    }
    parameters_[0] = presentParameters(windows_[0]);
    devices_[0] = createDevice(windows_[0], parameters_[0]);
    recordDevice(0, devices_[0].Get(), windows_[0]);
    createDefaultPoolObjects();
}

void D3D9Presenter::createSecond()
{
    if (options_.second == Second::Device) {
        parameters_[1] = presentParameters(windows_[1]);
        devices_[1] = createDevice(windows_[1], parameters_[1]);
        recordDevice(1, devices_[1].Get(), windows_[1]);
        return;
    }
    secondSwapChainMade_ = true;
    createSecondSwapChain();
}

void D3D9Presenter::createSecondSwapChain()
{
    D3DPRESENT_PARAMETERS parameters = presentParameters(windows_[1]);
    parameters.hDeviceWindow = windows_[1];
    record_.require("IDirect3DDevice9::CreateAdditionalSwapChain",
                    devices_[0]->CreateAdditionalSwapChain(&parameters, &secondSwapChain_));
    record_.write("swap-chain target=1 api=d3d9 device=" + handleText(devices_[0].Get()) +
                  " swap-chain=" + handleText(secondSwapChain_.Get()) + " window=" + handleText(windows_[1]) +
                  " thread=" + threadText());
}

void D3D9Presenter::createDefaultPoolObjects()
{
    if (secondSwapChainMade_) {
        createSecondSwapChain();
    }
    if (options_.defaultPoolResource) {
        record_.require("IDirect3DDevice9::CreateTexture(D3DPOOL_DEFAULT)",
                        devices_[0]->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                   &defaultPoolTexture_, nullptr));
    }
}

void D3D9Presenter::releaseDefaultPoolObjects()
{
    if (defaultPoolTexture_) {
        devices_[0]->SetTexture(0, nullptr);
        defaultPoolTexture_.Reset();
    }
    secondSwapChain_.Reset();
}

std::int64_t D3D9Presenter::timedPresent(unsigned frame, unsigned deviceIndex, IDirect3DSwapChain9* swapChain,
                                         HWND window)
{
    IDirect3DDevice9* device = devices_[deviceIndex].Get();
    // Without a device window, Present names the window it draws into.
    HWND destination = options_.noDeviceWindow ? window : nullptr;
    const std::int64_t before = performanceCounter();
    const HRESULT result = swapChain != nullptr ? swapChain->Present(nullptr, nullptr, destination, nullptr, 0)
                                                : device->Present(nullptr, nullptr, destination, nullptr);
    const std::int64_t ticks = performanceCounter() - before;
    if (result == D3DERR_DEVICELOST) {
        lost_[deviceIndex] = true;
        record_.write("device-lost frame=" + std::to_string(frame) + " device=" + handleText(device));
    } else {
        record_.check(swapChain != nullptr ? "IDirect3DSwapChain9::Present" : "IDirect3DDevice9::Present", result);
    }
    return ticks;
}

bool D3D9Presenter::restoreIfLost(unsigned frame, unsigned deviceIndex)
{
    if (!lost_[deviceIndex]) {
        return true;
    }
    IDirect3DDevice9* device = devices_[deviceIndex].Get();
    const HRESULT state = device->TestCooperativeLevel();
    if (state == D3DERR_DEVICELOST) {
        return false;
    }
    if (state == D3DERR_DEVICENOTRESET) {
        if (deviceIndex == 0) {
            releaseDefaultPoolObjects();
        }
        D3DPRESENT_PARAMETERS parameters = parameters_[deviceIndex];
        const HRESULT result = device->Reset(&parameters);
        record_.write("device-restored frame=" + std::to_string(frame) + " device=" + handleText(device) +
                      " hr=" + hexText(result));
        if (deviceIndex == 0) {
            createDefaultPoolObjects();
        }
        if (!record_.check("IDirect3DDevice9::Reset", result)) {
            return false;
        }
    } else if (!record_.check("IDirect3DDevice9::TestCooperativeLevel", state)) {
        return false;
    }
    lost_[deviceIndex] = false;
    return true;
}

std::int64_t D3D9Presenter::present(unsigned frame, unsigned target)
{
    const std::uint32_t colour = options_.clearColour;
    const D3DCOLOR clear = D3DCOLOR_XRGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    const unsigned deviceIndex = target == 1 && devices_[1] ? 1 : 0;
    if (!restoreIfLost(frame, deviceIndex)) {
        return 0;
    }
    IDirect3DDevice9* device = devices_[deviceIndex].Get();
    IDirect3DSwapChain9* swapChain = target == 1 ? secondSwapChain_.Get() : nullptr;
    ComPtr<IDirect3DSurface9> implicitTarget;
    if (swapChain != nullptr) {
        ComPtr<IDirect3DSurface9> backBuffer;
        record_.check("IDirect3DDevice9::GetRenderTarget", device->GetRenderTarget(0, &implicitTarget));
        record_.check("IDirect3DSwapChain9::GetBackBuffer",
                      swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
        record_.check("IDirect3DDevice9::SetRenderTarget", device->SetRenderTarget(0, backBuffer.Get()));
    }
    record_.check("IDirect3DDevice9::BeginScene", device->BeginScene());
    record_.check("IDirect3DDevice9::Clear", device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0));
    record_.check("IDirect3DDevice9::EndScene", device->EndScene());
    if (defaultPoolTexture_ && device == devices_[0].Get()) {
        record_.check("IDirect3DDevice9::SetTexture", device->SetTexture(0, defaultPoolTexture_.Get()));
    }
    const std::int64_t ticks = timedPresent(frame, deviceIndex, swapChain, windows_[target]);
    if (implicitTarget) {
        record_.check("IDirect3DDevice9::SetRenderTarget", device->SetRenderTarget(0, implicitTarget.Get()));
    }
    return ticks;
}

void D3D9Presenter::reset(unsigned frame, const D3DPRESENT_PARAMETERS& parameters)
{
    releaseDefaultPoolObjects();
    D3DPRESENT_PARAMETERS changed = parameters;
    const HRESULT result = devices_[0]->Reset(&changed);
    record_.write("reset frame=" + std::to_string(frame) + " width=" + std::to_string(parameters.BackBufferWidth) +
                  " height=" + std::to_string(parameters.BackBufferHeight) +
                  " windowed=" + std::to_string(parameters.Windowed) + " hr=" + hexText(result));
    if (record_.check("IDirect3DDevice9::Reset", result)) {
        parameters_[0] = changed;
        lost_[0] = false;
    }
    createDefaultPoolObjects();
}

void D3D9Presenter::resize(unsigned frame, Size size)
{
    D3DPRESENT_PARAMETERS parameters = parameters_[0];
    parameters.BackBufferWidth = size.width;
    parameters.BackBufferHeight = size.height;
    reset(frame, parameters);
}

void D3D9Presenter::setFullscreen(unsigned frame, bool fullscreen)
{
    D3DPRESENT_PARAMETERS parameters = parameters_[0];
    if (fullscreen) {
        D3DDISPLAYMODE mode{};
        record_.check("IDirect3D9::GetAdapterDisplayMode", d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
        parameters.BackBufferWidth = mode.Width;
        parameters.BackBufferHeight = mode.Height;
        parameters.BackBufferFormat = mode.Format;
        parameters.FullScreen_RefreshRateInHz = mode.RefreshRate;
        parameters.Windowed = FALSE;
    } else {
        parameters.BackBufferWidth = options_.size.width;
        parameters.BackBufferHeight = options_.size.height;
        parameters.FullScreen_RefreshRateInHz = 0;
        parameters.Windowed = TRUE;
    }
    reset(frame, parameters);
}

void D3D9Presenter::resizeTarget(unsigned, Size)
{
    record_.fail("resize-target: Direct3D 9 has no ResizeTarget");
}

bool D3D9Presenter::readBackBuffer(Picture& picture)
{
    IDirect3DDevice9* device = devices_[0].Get();
    ComPtr<IDirect3DSurface9> backBuffer;
    if (!record_.check("IDirect3DDevice9::GetBackBuffer",
                       device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        return false;
    }
    D3DSURFACE_DESC description{};
    backBuffer->GetDesc(&description);
    ComPtr<IDirect3DSurface9> copy;
    if (!record_.check("IDirect3DDevice9::CreateOffscreenPlainSurface",
                       device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                           D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        !record_.check("IDirect3DDevice9::GetRenderTargetData",
                       device->GetRenderTargetData(backBuffer.Get(), copy.Get()))) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (!record_.check("IDirect3DSurface9::LockRect", copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        return false;
    }
    picture.width = description.Width;
    picture.height = description.Height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (unsigned y = 0; y < picture.height; ++y) {
        // X8R8G8B8 and A8R8G8B8: one little-endian 0xAARRGGBB word per pixel.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(locked.pBits) +
                                                                 static_cast<std::size_t>(y) * locked.Pitch);
        for (unsigned x = 0; x < picture.width; ++x) {
            picture.rgb[static_cast<std::size_t>(y) * picture.width + x] = row[x] & 0xFFFFFF;
        }
    }
    copy->UnlockRect();
    return true;
}

void D3D9Presenter::finalRelease()
{
    releaseDefaultPoolObjects();
    const ULONG secondCount = releaseLast(devices_[1]);
    const ULONG deviceCount = releaseLast(devices_[0]);
    d3dEx_.Reset();
    const ULONG d3dCount = releaseLast(d3d_);
    if (!options_.finalRelease) {
        return;
    }
    std::string line = "final-release device=" + std::to_string(deviceCount);
    if (options_.second == Second::Device) {
        line += " second-device=" + std::to_string(secondCount);
    }
    record_.write(line + " d3d=" + std::to_string(d3dCount));
    if (deviceCount != 0 || secondCount != 0 || d3dCount != 0) {
        record_.fail("final-release: a last Release did not return 0");
    }
}

} // namespace SampleGame
