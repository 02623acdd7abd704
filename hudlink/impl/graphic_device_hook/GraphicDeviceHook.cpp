#include "hudlink/impl/graphic_device_hook/GraphicDeviceHook.h"

#include "hudlink/impl/graphic_device_hook/GetModule.h"
#include "hudlink/impl/graphic_device_hook/directx/D3D9Hook.h"
#include "hudlink/impl/graphic_device_hook/directx/D3DHook.h"

namespace Overlay {

namespace {

// The reference LoadLibraryW takes is never given back: the API's modules stay for the process's
// life, as the hooks in them do.
std::unique_ptr<GraphicApiHook> makeApiHook(std::uint32_t graphicsApi)
{
    if (graphicsApi == GraphicDeviceHook::graphicsApiD3D9) {
        ::LoadLibraryW(L"d3d9.dll");
        return std::make_unique<D3D9Hook>(getModule(L"d3d9.dll"));
    }
    ::LoadLibraryW(L"DXGI.dll");
    ::LoadLibraryW(L"D3D11.dll");
    const HMODULE dxgi = getModule(L"DXGI.dll");
    const HMODULE d3d11 = getModule(L"D3D11.dll");
    return std::make_unique<D3DHook>(dxgi, d3d11);
}

} // namespace

GraphicDeviceHook::GraphicDeviceHook(std::uint32_t graphicsApi)
    : SingleInstance<GraphicDeviceHook>(this), api(makeApiHook(graphicsApi))
{
}

GraphicDeviceHook::~GraphicDeviceHook()
{
    api.reset();
}

HookList GraphicDeviceHook::getHooks()
{
    return api->getHooks();
}

HookList GraphicDeviceHook::getMandatoryHooks()
{
    return api->getMandatoryHooks();
}

void GraphicDeviceHook::setListener(GraphicDeviceHookListener* listener) noexcept
{
    api->setListener(listener);
}

void GraphicDeviceHook::requestStop() noexcept
{
    api->requestStop();
}

} // namespace Overlay
