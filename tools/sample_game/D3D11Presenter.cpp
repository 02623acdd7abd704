#include "tools/sample_game/D3D11Presenter.h"

#include <string>

namespace SampleGame {

namespace {

DXGI_SWAP_EFFECT swapEffectOf(const std::string& name)
{
    if (name == "sequential") {
        return DXGI_SWAP_EFFECT_SEQUENTIAL;
    }
    if (name == "flip-sequential") {
        return DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
    }
    if (name == "flip-discard") {
        return DXGI_SWAP_EFFECT_FLIP_DISCARD;
    }
    return DXGI_SWAP_EFFECT_DISCARD;
}

bool isFlip(DXGI_SWAP_EFFECT effect)
{
    return effect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL || effect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
}

} // namespace

D3D11Presenter::D3D11Presenter(const GameOptions& options, GameRecord& record, std::array<HWND, 2> windows)
    : options_(options), record_(record)
{
    targets_[0].window = windows[0];
    targets_[1].window = windows[1];
}

D3D11Presenter::~D3D11Presenter()
{
    leaveFullscreen();
}

DXGI_SWAP_CHAIN_DESC D3D11Presenter::swapChainDescription(HWND window) const
{
    const DXGI_SWAP_EFFECT effect = swapEffectOf(options_.swapEffect);
    DXGI_SWAP_CHAIN_DESC description{};
    description.BufferDesc.Width = options_.size.width;
    description.BufferDesc.Height = options_.size.height;
    description.BufferDesc.Format = options_.format == "bgra" ? DXGI_FORMAT_B8G8R8A8_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM;
    description.SampleDesc.Count = 1;
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    description.BufferCount = options_.bufferCount != 0 ? options_.bufferCount : (isFlip(effect) ? 2 : 1);
    description.OutputWindow = window;
    description.Windowed = TRUE;
    description.SwapEffect = effect;
    description.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    return description;
}

UINT D3D11Presenter::creationFlags() const
{
    return options_.bgraSupport ? D3D11_CREATE_DEVICE_BGRA_SUPPORT : 0;
}

void D3D11Presenter::createDeviceAndSwapChain(Target& target)
{
    const UINT flags = creationFlags();
    if (!options_.createDeviceThenSwapChain) {
        DXGI_SWAP_CHAIN_DESC description = swapChainDescription(target.window);
        record_.require("D3D11CreateDeviceAndSwapChain",
                        ::D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, flags, nullptr, 0,
                                                        D3D11_SDK_VERSION, &description, &target.swapChain,
                                                        &target.device, nullptr, &target.context));
        return;
    }
    record_.require("D3D11CreateDevice",
                    ::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, flags, nullptr, 0,
                                        D3D11_SDK_VERSION, &target.device, nullptr, &target.context));
    createSwapChain(target);
}

// A swap chain for `target.device` through the factory that made the device's adapter.
void D3D11Presenter::createSwapChain(Target& target)
{
    ComPtr<IDXGIDevice> dxgiDevice;
    ComPtr<IDXGIAdapter> adapter;
    ComPtr<IDXGIFactory> factory;
    record_.require("ID3D11Device::QueryInterface(IDXGIDevice)", target.device.As(&dxgiDevice));
    record_.require("IDXGIDevice::GetAdapter", dxgiDevice->GetAdapter(&adapter));
    record_.require("IDXGIAdapter::GetParent(IDXGIFactory)",
                    adapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(factory.GetAddressOf())));
    DXGI_SWAP_CHAIN_DESC description = swapChainDescription(target.window);
    record_.require("IDXGIFactory::CreateSwapChain",
                    factory->CreateSwapChain(target.device.Get(), &description, &target.swapChain));
}

void D3D11Presenter::createView(Target& target)
{
    ComPtr<ID3D11Texture2D> backBuffer;
    record_.require(
        "IDXGISwapChain::GetBuffer",
        target.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(backBuffer.GetAddressOf())));
    record_.require("ID3D11Device::CreateRenderTargetView",
                    target.device->CreateRenderTargetView(backBuffer.Get(), nullptr, &target.view));
}

void D3D11Presenter::recordDevice(unsigned index, const Target& target)
{
    DXGI_SWAP_CHAIN_DESC description{};
    record_.check("IDXGISwapChain::GetDesc", target.swapChain->GetDesc(&description));
    record_.write("device target=" + std::to_string(index) + " api=d3d11 device=" + handleText(target.device.Get()) +
                  " swap-chain=" + handleText(target.swapChain.Get()) + " requested-flags=" + hexText(creationFlags()) +
                  " flags=" + hexText(target.device->GetCreationFlags()) +
                  " feature-level=" + hexText(target.device->GetFeatureLevel()) +
                  " format=" + std::to_string(description.BufferDesc.Format) + " swap-effect=" +
                  std::to_string(description.SwapEffect) + " buffers=" + std::to_string(description.BufferCount) +
                  " width=" + std::to_string(description.BufferDesc.Width) +
                  " height=" + std::to_string(description.BufferDesc.Height) +
                  " window=" + handleText(description.OutputWindow) + " thread=" + threadText());
}

void D3D11Presenter::create()
{
    createDeviceAndSwapChain(targets_[0]);
    createView(targets_[0]);
    recordDevice(0, targets_[0]);
}

void D3D11Presenter::createSecond()
{
    Target& second = targets_[1];
    if (options_.second == Second::SwapChain) {
        second.device = targets_[0].device;
        second.context = targets_[0].context;
        createSwapChain(second);
    } else {
        createDeviceAndSwapChain(second);
    }
    createView(second);
    recordDevice(1, second);
}

std::int64_t D3D11Presenter::present(unsigned, unsigned index)
{
    Target& target = targets_[index];
    const std::uint32_t colour = options_.clearColour;
    const float rgba[4] = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                           1.0f};
    // The game's target stays bound through Present, as most games leave it.
    target.context->OMSetRenderTargets(1, target.view.GetAddressOf(), nullptr);
    target.context->ClearRenderTargetView(target.view.Get(), rgba);
    if (options_.testPresent) {
        record_.check("IDXGISwapChain::Present(DXGI_PRESENT_TEST)", target.swapChain->Present(0, DXGI_PRESENT_TEST));
    }
    const std::int64_t before = performanceCounter();
    const HRESULT result = target.swapChain->Present(options_.syncInterval, 0);
    const std::int64_t ticks = performanceCounter() - before;
    record_.check("IDXGISwapChain::Present", result);
    return ticks;
}

void D3D11Presenter::resize(unsigned frame, Size size)
{
    Target& target = targets_[0];
    // ResizeBuffers fails while anything holds a back buffer: the view and its binding go first.
    target.context->OMSetRenderTargets(0, nullptr, nullptr);
    target.view.Reset();
    target.context->Flush();
    const HRESULT result = target.swapChain->ResizeBuffers(0, size.width, size.height, DXGI_FORMAT_UNKNOWN,
                                                           DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH);
    record_.write("resize frame=" + std::to_string(frame) + " width=" + std::to_string(size.width) +
                  " height=" + std::to_string(size.height) + " hr=" + hexText(result));
    record_.check("IDXGISwapChain::ResizeBuffers", result);
    createView(target);
}

void D3D11Presenter::setFullscreen(unsigned frame, bool fullscreen)
{
    Target& target = targets_[0];
    const HRESULT result = target.swapChain->SetFullscreenState(fullscreen ? TRUE : FALSE, nullptr);
    record_.write("fullscreen frame=" + std::to_string(frame) + " state=" + std::to_string(fullscreen) +
                  " hr=" + hexText(result));
    if (record_.check("IDXGISwapChain::SetFullscreenState", result)) {
        fullscreen_ = fullscreen;
    }
}

void D3D11Presenter::resizeTarget(unsigned frame, Size size)
{
    DXGI_MODE_DESC mode{};
    mode.Width = size.width;
    mode.Height = size.height;
    const HRESULT result = targets_[0].swapChain->ResizeTarget(&mode);
    record_.write("resize-target frame=" + std::to_string(frame) + " width=" + std::to_string(size.width) +
                  " height=" + std::to_string(size.height) + " hr=" + hexText(result) + " thread=" + threadText());
    record_.check("IDXGISwapChain::ResizeTarget", result);
}

bool D3D11Presenter::readBackBuffer(Picture& picture)
{
    Target& target = targets_[0];
    ComPtr<ID3D11Texture2D> backBuffer;
    if (!record_.check("IDXGISwapChain::GetBuffer",
                       target.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                                   reinterpret_cast<void**>(backBuffer.GetAddressOf())))) {
        return false;
    }
    D3D11_TEXTURE2D_DESC description{};
    backBuffer->GetDesc(&description);
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    description.MiscFlags = 0;
    ComPtr<ID3D11Texture2D> staging;
    if (!record_.check("ID3D11Device::CreateTexture2D(staging)",
                       target.device->CreateTexture2D(&description, nullptr, &staging))) {
        return false;
    }
    target.context->CopyResource(staging.Get(), backBuffer.Get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (!record_.check("ID3D11DeviceContext::Map", target.context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) {
        return false;
    }
    const bool bgra = description.Format == DXGI_FORMAT_B8G8R8A8_UNORM;
    picture.width = description.Width;
    picture.height = description.Height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (unsigned y = 0; y < picture.height; ++y) {
        const auto* row =
            static_cast<const unsigned char*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch;
        for (unsigned x = 0; x < picture.width; ++x) {
            const unsigned char* bytes = row + 4 * x;
            picture.rgb[static_cast<std::size_t>(y) * picture.width + x] =
                bgra ? (bytes[2] << 16 | bytes[1] << 8 | bytes[0]) : (bytes[0] << 16 | bytes[1] << 8 | bytes[2]);
        }
    }
    target.context->Unmap(staging.Get(), 0);
    return true;
}

void D3D11Presenter::leaveFullscreen()
{
    // A swap chain must not be released in full-screen state.
    if (fullscreen_ && targets_[0].swapChain) {
        targets_[0].swapChain->SetFullscreenState(FALSE, nullptr);
        fullscreen_ = false;
    }
}

void D3D11Presenter::finalRelease()
{
    leaveFullscreen();
    for (Target& target : targets_) {
        if (target.context) {
            target.context->ClearState();
            target.context->Flush();
        }
        target.view.Reset();
        target.context.Reset();
    }
    std::string line = "final-release";
    bool released = true;
    for (unsigned index = 2; index-- > 0;) {
        Target& target = targets_[index];
        if (!target.swapChain) {
            continue;
        }
        // A second swap chain of the first device shares that device: its copy goes quietly.
        const bool ownDevice = index == 0 || options_.second == Second::Device;
        const ULONG swapChainCount = releaseLast(target.swapChain);
        ULONG deviceCount = 0;
        if (ownDevice) {
            deviceCount = releaseLast(target.device);
        } else {
            target.device.Reset();
        }
        const std::string prefix = index == 0 ? " " : " second-";
        line += prefix + "swap-chain=" + std::to_string(swapChainCount);
        if (ownDevice) {
            line += prefix + "device=" + std::to_string(deviceCount);
        }
        released = released && swapChainCount == 0 && deviceCount == 0;
    }
    if (!options_.finalRelease) {
        return;
    }
    record_.write(line);
    if (!released) {
        record_.fail("final-release: a last Release did not return 0");
    }
}

} // namespace SampleGame
