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

D3D9Presenter::D3D9Presenter(const GameOptions& options, GameRecord& record,
    std::array<HWND, 2> windows)
    : m_options(options), m_record(record), m_windows(windows)
{
}

D3DPRESENT_PARAMETERS D3D9Presenter::presentParameters(HWND window) const
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = m_options.size.width;
    parameters.BackBufferHeight = m_options.size.height;
    parameters.BackBufferFormat = m_options.format == "argb" ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = m_options.bufferCount != 0 ? m_options.bufferCount : 1;
    parameters.SwapEffect = swapEffectOf(m_options.swapEffect);
    parameters.hDeviceWindow = m_options.noDeviceWindow ? nullptr : window;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = m_options.syncInterval == 0 ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                                  : D3DPRESENT_INTERVAL_ONE;
    return parameters;
}

Microsoft::WRL::ComPtr<IDirect3DDevice9> D3D9Presenter::createDevice(HWND window,
    D3DPRESENT_PARAMETERS& parameters)
{
    // The window thread serves the focus window's messages, which Direct3D 9 may act on.
    const DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING
        | (m_options.renderThread ? D3DCREATE_MULTITHREADED : 0);
    ComPtr<IDirect3DDevice9> device;
    if (m_d3dEx) {
        ComPtr<IDirect3DDevice9Ex> deviceEx;
        m_record.require("IDirect3D9Ex::CreateDeviceEx",
            m_d3dEx->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour,
                &parameters, nullptr, &deviceEx));
        device = deviceEx;
    } else {
        m_record.require("IDirect3D9::CreateDevice",
            m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &parameters,
                &device));
    }
    return device;
}

void D3D9Presenter::recordDevice(unsigned index, IDirect3DDevice9* device, HWND window)
{
    ComPtr<IDirect3DSwapChain9> swapChain;
    D3DPRESENT_PARAMETERS parameters{};
    if (m_record.check("IDirect3DDevice9::GetSwapChain", device->GetSwapChain(0, &swapChain))) {
        m_record.check("IDirect3DSwapChain9::GetPresentParameters",
            swapChain->GetPresentParameters(&parameters));
    }
    m_record.write("device target=" + std::to_string(index) + " api=d3d9 device="
        + handleText(device) + " ex=" + std::to_string(m_d3dEx != nullptr) + " format="
        + std::to_string(parameters.BackBufferFormat) + " swap-effect="
        + std::to_string(parameters.SwapEffect) + " buffers="
        + std::to_string(parameters.BackBufferCount) + " width="
        + std::to_string(parameters.BackBufferWidth) + " height="
        + std::to_string(parameters.BackBufferHeight) + " window=" + handleText(window)
        + " device-window=" + handleText(parameters.hDeviceWindow) + " thread=" + threadText());
}

void D3D9Presenter::create()
{
    if (m_options.d3d9Ex) {
        m_record.require("Direct3DCreate9Ex", ::Direct3DCreate9Ex(D3D_SDK_VERSION, &m_d3dEx));
        m_d3d = m_d3dEx;
    } else {
        // Not Attach: mingw-w64's ComPtr::Attach adds a reference, Microsoft's does not.
        *m_d3d.GetAddressOf() = ::Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d) {
            m_record.require("Direct3DCreate9", E_FAIL);
        }
    }
    m_parameters[0] = presentParameters(m_windows[0]);
    m_devices[0] = createDevice(m_windows[0], m_parameters[0]);
    recordDevice(0, m_devices[0].Get(), m_windows[0]);
    createDefaultPoolObjects();
}

void D3D9Presenter::createSecond()
{
    if (m_options.second == Second::Device) {
        m_parameters[1] = presentParameters(m_windows[1]);
        m_devices[1] = createDevice(m_windows[1], m_parameters[1]);
        recordDevice(1, m_devices[1].Get(), m_windows[1]);
        return;
    }
    m_secondSwapChainMade = true;
    createSecondSwapChain();
}

void D3D9Presenter::createSecondSwapChain()
{
    D3DPRESENT_PARAMETERS parameters = presentParameters(m_windows[1]);
    parameters.hDeviceWindow = m_windows[1];
    m_record.require("IDirect3DDevice9::CreateAdditionalSwapChain",
        m_devices[0]->CreateAdditionalSwapChain(&parameters, &m_secondSwapChain));
    m_record.write("swap-chain target=1 api=d3d9 device=" + handleText(m_devices[0].Get())
        + " swap-chain=" + handleText(m_secondSwapChain.Get()) + " window="
        + handleText(m_windows[1]) + " thread=" + threadText());
}

void D3D9Presenter::createDefaultPoolObjects()
{
    if (m_secondSwapChainMade) {
        createSecondSwapChain();
    }
    if (m_options.defaultPoolResource) {
        m_record.require("IDirect3DDevice9::CreateTexture(D3DPOOL_DEFAULT)",
            m_devices[0]->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                D3DPOOL_DEFAULT, &m_defaultPoolTexture, nullptr));
    }
}

void D3D9Presenter::releaseDefaultPoolObjects()
{
    if (m_defaultPoolTexture) {
        m_devices[0]->SetTexture(0, nullptr);
        m_defaultPoolTexture.Reset();
    }
    m_secondSwapChain.Reset();
}

std::int64_t D3D9Presenter::timedPresent(unsigned frame, unsigned deviceIndex,
    IDirect3DSwapChain9* swapChain, HWND window)
{
    IDirect3DDevice9* device = m_devices[deviceIndex].Get();
    // Without a device window, Present names the window it draws into.
    HWND destination = m_options.noDeviceWindow ? window : nullptr;
    const std::int64_t before = performanceCounter();
    const HRESULT result = swapChain != nullptr
        ? swapChain->Present(nullptr, nullptr, destination, nullptr, 0)
        : device->Present(nullptr, nullptr, destination, nullptr);
    const std::int64_t ticks = performanceCounter() - before;
    if (result == D3DERR_DEVICELOST) {
        m_lost[deviceIndex] = true;
        m_record.write("device-lost frame=" + std::to_string(frame) + " device="
            + handleText(device));
    } else {
        m_record.check(swapChain != nullptr ? "IDirect3DSwapChain9::Present"
                                            : "IDirect3DDevice9::Present",
            result);
    }
    return ticks;
}

bool D3D9Presenter::restoreIfLost(unsigned frame, unsigned deviceIndex)
{
    if (!m_lost[deviceIndex]) {
        return true;
    }
    IDirect3DDevice9* device = m_devices[deviceIndex].Get();
    const HRESULT state = device->TestCooperativeLevel();
    if (state == D3DERR_DEVICELOST) {
        return false;
    }
    if (state == D3DERR_DEVICENOTRESET) {
        if (deviceIndex == 0) {
            releaseDefaultPoolObjects();
        }
        D3DPRESENT_PARAMETERS parameters = m_parameters[deviceIndex];
        const HRESULT result = device->Reset(&parameters);
        m_record.write("device-restored frame=" + std::to_string(frame) + " device="
            + handleText(device) + " hr=" + hexText(result));
        if (deviceIndex == 0) {
            createDefaultPoolObjects();
        }
        if (!m_record.check("IDirect3DDevice9::Reset", result)) {
            return false;
        }
    } else if (!m_record.check("IDirect3DDevice9::TestCooperativeLevel", state)) {
        return false;
    }
    m_lost[deviceIndex] = false;
    return true;
}

std::int64_t D3D9Presenter::present(unsigned frame, unsigned target)
{
    const std::uint32_t colour = m_options.clearColour;
    const D3DCOLOR clear
        = D3DCOLOR_XRGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    const unsigned deviceIndex = target == 1 && m_devices[1] ? 1 : 0;
    if (!restoreIfLost(frame, deviceIndex)) {
        return 0;
    }
    IDirect3DDevice9* device = m_devices[deviceIndex].Get();
    IDirect3DSwapChain9* swapChain = target == 1 ? m_secondSwapChain.Get() : nullptr;
    ComPtr<IDirect3DSurface9> implicitTarget;
    if (swapChain != nullptr) {
        ComPtr<IDirect3DSurface9> backBuffer;
        m_record.check("IDirect3DDevice9::GetRenderTarget",
            device->GetRenderTarget(0, &implicitTarget));
        m_record.check("IDirect3DSwapChain9::GetBackBuffer",
            swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
        m_record.check("IDirect3DDevice9::SetRenderTarget",
            device->SetRenderTarget(0, backBuffer.Get()));
    }
    m_record.check("IDirect3DDevice9::BeginScene", device->BeginScene());
    m_record.check("IDirect3DDevice9::Clear",
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0));
    m_record.check("IDirect3DDevice9::EndScene", device->EndScene());
    if (m_defaultPoolTexture && device == m_devices[0].Get()) {
        m_record.check("IDirect3DDevice9::SetTexture",
            device->SetTexture(0, m_defaultPoolTexture.Get()));
    }
    const std::int64_t ticks = timedPresent(frame, deviceIndex, swapChain, m_windows[target]);
    if (implicitTarget) {
        m_record.check("IDirect3DDevice9::SetRenderTarget",
            device->SetRenderTarget(0, implicitTarget.Get()));
    }
    return ticks;
}

void D3D9Presenter::reset(unsigned frame, const D3DPRESENT_PARAMETERS& parameters)
{
    releaseDefaultPoolObjects();
    D3DPRESENT_PARAMETERS changed = parameters;
    const HRESULT result = m_devices[0]->Reset(&changed);
    m_record.write("reset frame=" + std::to_string(frame) + " width="
        + std::to_string(parameters.BackBufferWidth) + " height="
        + std::to_string(parameters.BackBufferHeight) + " windowed="
        + std::to_string(parameters.Windowed) + " hr=" + hexText(result));
    if (m_record.check("IDirect3DDevice9::Reset", result)) {
        m_parameters[0] = changed;
        m_lost[0] = false;
    }
    createDefaultPoolObjects();
}

void D3D9Presenter::resize(unsigned frame, Size size)
{
    D3DPRESENT_PARAMETERS parameters = m_parameters[0];
    parameters.BackBufferWidth = size.width;
    parameters.BackBufferHeight = size.height;
    reset(frame, parameters);
}

void D3D9Presenter::setFullscreen(unsigned frame, bool fullscreen)
{
    D3DPRESENT_PARAMETERS parameters = m_parameters[0];
    if (fullscreen) {
        D3DDISPLAYMODE mode{};
        m_record.check("IDirect3D9::GetAdapterDisplayMode",
            m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
        parameters.BackBufferWidth = mode.Width;
        parameters.BackBufferHeight = mode.Height;
        parameters.BackBufferFormat = mode.Format;
        parameters.FullScreen_RefreshRateInHz = mode.RefreshRate;
        parameters.Windowed = FALSE;
    } else {
        parameters.BackBufferWidth = m_options.size.width;
        parameters.BackBufferHeight = m_options.size.height;
        parameters.FullScreen_RefreshRateInHz = 0;
        parameters.Windowed = TRUE;
    }
    reset(frame, parameters);
}

void D3D9Presenter::resizeTarget(unsigned, Size)
{
    m_record.fail("resize-target: Direct3D 9 has no ResizeTarget");
}

bool D3D9Presenter::readBackBuffer(Picture& picture)
{
    IDirect3DDevice9* device = m_devices[0].Get();
    ComPtr<IDirect3DSurface9> backBuffer;
    if (!m_record.check("IDirect3DDevice9::GetBackBuffer",
            device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        return false;
    }
    D3DSURFACE_DESC description{};
    backBuffer->GetDesc(&description);
    ComPtr<IDirect3DSurface9> copy;
    if (!m_record.check("IDirect3DDevice9::CreateOffscreenPlainSurface",
            device->CreateOffscreenPlainSurface(description.Width, description.Height,
                description.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr))
        || !m_record.check("IDirect3DDevice9::GetRenderTargetData",
            device->GetRenderTargetData(backBuffer.Get(), copy.Get()))) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (!m_record.check("IDirect3DSurface9::LockRect", copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        return false;
    }
    picture.width = description.Width;
    picture.height = description.Height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (unsigned y = 0; y < picture.height; ++y) {
        // X8R8G8B8 and A8R8G8B8: one little-endian 0xAARRGGBB word per pixel.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const unsigned char*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch);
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
    const ULONG secondCount = releaseLast(m_devices[1]);
    const ULONG deviceCount = releaseLast(m_devices[0]);
    m_d3dEx.Reset();
    const ULONG d3dCount = releaseLast(m_d3d);
    if (!m_options.finalRelease) {
        return;
    }
    std::string line = "final-release device=" + std::to_string(deviceCount);
    if (m_options.second == Second::Device) {
        line += " second-device=" + std::to_string(secondCount);
    }
    m_record.write(line + " d3d=" + std::to_string(d3dCount));
    if (deviceCount != 0 || secondCount != 0 || d3dCount != 0) {
        m_record.fail("final-release: a last Release did not return 0");
    }
}

} // namespace SampleGame
