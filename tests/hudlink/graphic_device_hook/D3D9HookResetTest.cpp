// The Direct3D 9 hook attached to the real d3d9.dll, with two devices of the test's own that
// present and reset through it.
#include "hudlink/impl/graphic_device_hook/GetModule.h"
#include "hudlink/impl/graphic_device_hook/directx/D3D9Hook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"

#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using RenderingTest::D3D9TestDevice;

DWORD textureFactor(IDirect3DDevice9* device)
{
    DWORD value = 0;
    device->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
    return value;
}

TEST(D3D9HookResetTest, AResetOfAnotherDeviceLeavesTheHeldRenderersStateBlockAlone)
{
    ::LoadLibraryW(L"d3d9.dll");
    Overlay::D3D9Hook hook(Overlay::getModule(L"d3d9.dll"));
    Overlay::attachHooks(hook.getHooks());
    ASSERT_TRUE(Overlay::allAttached(hook.getHooks()));
    D3D9TestDevice drawn(D3D9TestDevice::Kind::Plain, 16, 16);
    D3D9TestDevice other(D3D9TestDevice::Kind::Plain, 16, 16);

    // The hook holds a renderer for the device presented last, with the game's state saved.
    ASSERT_HRESULT_SUCCEEDED(drawn.device()->Present(nullptr, nullptr, nullptr, nullptr));
    const auto renderer = std::dynamic_pointer_cast<Overlay::Rendering::RendererD3D9>(hook.getRenderer());
    ASSERT_TRUE(renderer);
    ASSERT_EQ(drawn.device(), renderer->device());
    drawn.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0x11111111);
    renderer->captureState();

    EXPECT_HRESULT_SUCCEEDED(other.reset());
    drawn.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0x22222222);
    renderer->restoreState();
    EXPECT_EQ(0x11111111u, textureFactor(drawn.device())) << "the state block went with the other device's Reset";

    // Its own device's Reset lets go of it: restoring then puts nothing back.
    EXPECT_HRESULT_SUCCEEDED(drawn.reset());
    drawn.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0x33333333);
    renderer->restoreState();
    EXPECT_EQ(0x33333333u, textureFactor(drawn.device())) << "the state block outlived its device's Reset";
}

} // namespace
