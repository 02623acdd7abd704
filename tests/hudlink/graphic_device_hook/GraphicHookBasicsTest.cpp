// The hooks and their owner on the real modules, without a game: one live object per class, the
// owner's choice of API, and what a hook does before it has seen a frame.
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHook.h"
#include "hudlink/impl/graphic_device_hook/GetModule.h"
#include "hudlink/impl/graphic_device_hook/directx/D3D9Hook.h"
#include "hudlink/impl/graphic_device_hook/directx/D3DHook.h"

#include "tests/hudlink/graphic_device_hook/DummyWindows.h"
#include "tests/log/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The module, loaded for the rest of the program as the owner loads it.
HMODULE loaded(const wchar_t* name)
{
    ::LoadLibraryW(name);
    return Overlay::getModule(name);
}

std::vector<std::string> namesOf(const Overlay::HookList& hooks)
{
    std::vector<std::string> names;
    for (const Overlay::Hook* hook : hooks) {
        names.push_back(hook->name());
        EXPECT_FALSE(hook->attached()) << hook->name();
    }
    return names;
}

template <typename Build>
std::string secondInstanceError(Build build)
{
    const auto first = build();
    try {
        build();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(GraphicHookBasicsTest, SecondLiveObjectOfAClassIsRefusedAndANewOneFollowsTheFirst)
{
    EXPECT_EQ("Overlay::SingleInstance<class Overlay::D3D9Hook>::SingleInstance",
              secondInstanceError([] { return std::make_unique<Overlay::D3D9Hook>(loaded(L"d3d9.dll")); }));
    EXPECT_EQ("Overlay::SingleInstance<class Overlay::D3DHook>::SingleInstance", secondInstanceError([] {
                  return std::make_unique<Overlay::D3DHook>(loaded(L"dxgi.dll"), loaded(L"d3d11.dll"));
              }));
    EXPECT_EQ("Overlay::SingleInstance<class Overlay::GraphicDeviceHook>::SingleInstance",
              secondInstanceError([] { return std::make_unique<Overlay::GraphicDeviceHook>(1); }));
    // Each first object is gone again: a new one can be built.
    EXPECT_NO_THROW(Overlay::GraphicDeviceHook(0));
}

TEST(GraphicHookBasicsTest, OwnerBuildsTheDirect3D9HookOnlyForApiOne)
{
    const std::vector<std::string> dxgi{"D3D11CreateDeviceHook", "D3D11CreateDeviceAndSwapChainHook",
                                        "IDXGISwapChain::Present", "IDXGISwapChain::ResizeBuffers",
                                        "IDXGISwapChain::ResizeTarget"};
    const std::vector<std::string> dxgiMandatory{"IDXGISwapChain::Present", "IDXGISwapChain::ResizeBuffers"};
    const std::vector<std::string> d3d9{"Present", "Reset"};
    for (const std::uint32_t api : {0u, 2u, 7u}) {
        Overlay::GraphicDeviceHook hook(api);
        EXPECT_EQ(dxgi, namesOf(hook.getHooks())) << api;
        EXPECT_EQ(dxgiMandatory, namesOf(hook.getMandatoryHooks())) << api;
    }
    Overlay::GraphicDeviceHook hook(1);
    EXPECT_EQ(d3d9, namesOf(hook.getHooks()));
    EXPECT_EQ(d3d9, namesOf(hook.getMandatoryHooks()));
    EXPECT_EQ(0u, GraphicsHookTest::dummyWindowsOfThisProcess());
}

TEST(GraphicHookBasicsTest, ModuleThatIsNotLoadedIsNamedInTheError)
{
    try {
        Overlay::getModule(L"not_loaded_here.dll");
        FAIL() << "found a module that is not loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Failed to get module: not_loaded_here.dll"))
            << e.what();
    }
}

TEST(GraphicHookBasicsTest, BeforeAnyFrameThereIsNoRendererAndNoDeviceToDescribe)
{
    LogCapture::instance().clear();
    {
        Overlay::D3D9Hook hook(loaded(L"d3d9.dll"));
        try {
            hook.getRenderer();
            FAIL() << "a renderer without a device";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ("Failed to get renderer: Device is null", e.what());
        }
        hook.dumpDevice();
    }
    {
        Overlay::D3DHook hook(loaded(L"dxgi.dll"), loaded(L"d3d11.dll"));
        try {
            hook.getRenderer();
            FAIL() << "a renderer without a swap chain";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ("Failed to get renderer: SwapChain is null", e.what());
        }
        hook.dumpDevice();
    }
    EXPECT_EQ(1u, LogCapture::instance().count("WARN Can not dump graphics device: D3D9 renderer is not set"));
    EXPECT_EQ(1u, LogCapture::instance().count("WARN Can not dump graphics device: swapChain is null"));
    EXPECT_EQ(1u, LogCapture::instance().count("INFO Hooking D3D9"));
    EXPECT_EQ(1u, LogCapture::instance().count("INFO Hooking DXGI (D3D11)"));
}

TEST(GraphicHookBasicsTest, SecondStopRequestIsNotLogged)
{
    LogCapture::instance().clear();
    Overlay::GraphicDeviceHook hook(0);
    hook.requestStop();
    hook.requestStop();
    EXPECT_EQ(1u, LogCapture::instance().count("INFO D3DHook: request stop"));
}

} // namespace
