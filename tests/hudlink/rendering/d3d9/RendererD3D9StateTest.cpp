#include "hudlink/impl/rendering/d3d/d3d9/RendererD3D9.h"
#include "tests/hudlink/rendering/d3d9/D3D9DeviceSuite.h"
#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;
using Overlay::RectI;
using Overlay::Rendering::Bitmap;
using Overlay::Rendering::ColorF;
using Overlay::Rendering::RendererD3D9;
using RenderingTest::D3D9TestDevice;
using RenderingTest::hex;
using RenderingTest::Pixels;

constexpr UINT targetWidth = 64;
constexpr UINT targetHeight = 48;

struct GameVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD gameFormat = D3DFVF_XYZRHW | D3DFVF_TEX1;

struct StateValue {
    DWORD state;
    DWORD value;
};

// What a game leaves set when it presents, each value other than the overlay's own.
const StateValue gameRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ONE},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_SCISSORTESTENABLE, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_TEXTUREFACTOR, 0x80C04020u},
};
const StateValue gameSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
};
const StateValue gameStageStates[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE},   {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_TFACTOR},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_TFACTOR},
};
// Not drawn with: the target has no depth or stencil buffer. Only compared after the frame.
const StateValue gameDepthStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_STENCILENABLE, TRUE},
};
const D3DVIEWPORT9 gameViewport{6, 4, 44, 36, 0.0f, 1.0f};
const RECT gameScissor{2, 2, 40, 34};

// vs_1_1 "dcl_position v0; mov oPos, v0" and ps_1_1 "mov r0, v0", as token streams.
const DWORD gameVertexShader[] = {0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000,
                                  0x00000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
const DWORD gamePixelShader[] = {0xFFFF0101, 0x00000001, 0x800F0000, 0x90E40000, 0x0000FFFF};

// A game's own drawing: a textured quad stretched over most of the target, drawn with whatever
// state the device holds.
class GameScene {
public:
    explicit GameScene(IDirect3DDevice9* device) : device_(device)
    {
        EXPECT_EQ(D3D_OK, device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr));
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture_->LockRect(0, &locked, nullptr, 0));
        const std::uint32_t texels[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0xFFFFFFFFu}};
        for (int y = 0; y < 2; ++y) {
            std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, texels[y], 8);
        }
        texture_->UnlockRect(0);

        const GameVertex quad[4] = {
            {3.0f, 44.0f, 0.5f, 1.0f, 0.0f, 1.0f},
            {3.0f, 3.0f, 0.5f, 1.0f, 0.0f, 0.0f},
            {60.0f, 44.0f, 0.5f, 1.0f, 1.0f, 1.0f},
            {60.0f, 3.0f, 0.5f, 1.0f, 1.0f, 0.0f},
        };
        EXPECT_EQ(D3D_OK, device_->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, gameFormat, D3DPOOL_MANAGED,
                                                      &vertices_, nullptr));
        void* data = nullptr;
        EXPECT_EQ(D3D_OK, vertices_->Lock(0, sizeof quad, &data, 0));
        std::memcpy(data, quad, sizeof quad);
        vertices_->Unlock();
    }

    void applyState()
    {
        for (const StateValue& s : gameRenderStates) {
            device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.state), s.value);
        }
        for (const StateValue& s : gameSamplerStates) {
            device_->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(s.state), s.value);
        }
        for (const StateValue& s : gameStageStates) {
            device_->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(s.state), s.value);
        }
        device_->SetViewport(&gameViewport);
        device_->SetScissorRect(&gameScissor);
        device_->SetTexture(0, texture_.Get());
        device_->SetFVF(gameFormat);
        device_->SetStreamSource(0, vertices_.Get(), 0, sizeof(GameVertex));
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
    }

    void draw()
    {
        ASSERT_EQ(D3D_OK, device_->BeginScene());
        EXPECT_EQ(D3D_OK, device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
        EXPECT_EQ(D3D_OK, device_->EndScene());
    }

    IDirect3DTexture9* texture() const { return texture_.Get(); }
    IDirect3DVertexBuffer9* vertices() const { return vertices_.Get(); }

private:
    IDirect3DDevice9* device_;
    ComPtr<IDirect3DTexture9> texture_;
    ComPtr<IDirect3DVertexBuffer9> vertices_;
};

class RendererD3D9StateTest : public RenderingTest::D3D9DeviceSuite<RendererD3D9StateTest, targetWidth, targetHeight> {
protected:
    void SetUp() override
    {
        renderer = std::make_unique<RendererD3D9>(device());
        game = std::make_unique<GameScene>(device());
        picture = renderer->createBitmap({8, 8});
        const std::vector<std::uint32_t> pixels(64, 0xC0FFFF00u);
        picture->copyFromMemory(pixels.data(), 8 * 4, nullptr);
    }

    void overlayFrame()
    {
        renderer->beginDraw();
        renderer->fillRect({0, 0, static_cast<int>(targetWidth), static_cast<int>(targetHeight)},
                           ColorF{0.0f, 0.0f, 0.0f, 0.6f});
        renderer->drawBitmap(*picture, {10, 10, 18, 18});
        renderer->endDraw();
    }

    std::unique_ptr<RendererD3D9> renderer;
    std::unique_ptr<GameScene> game;
    std::shared_ptr<Bitmap> picture;
};

TEST_F(RendererD3D9StateTest, GameDrawsTheSamePixelsAfterTheOverlayAsWithout)
{
    target->clear(0x303030);
    game->applyState();
    game->draw();
    const Pixels without = target->readBack();

    target->clear(0x303030);
    game->applyState();
    overlayFrame();
    target->clear(0x303030);
    game->draw();
    const Pixels with = target->readBack();

    ASSERT_NE(0x303030u, without.at(20, 20)) << "the game's quad drew nothing";
    for (UINT y = 0; y < targetHeight; ++y) {
        for (UINT x = 0; x < targetWidth; ++x) {
            ASSERT_EQ(without.at(x, y), with.at(x, y)) << "pixel (" << x << ", " << y << "): " << hex(with.at(x, y))
                                                       << " after the overlay, " << hex(without.at(x, y)) << " without";
        }
    }
}

TEST_F(RendererD3D9StateTest, FrameLeavesEveryStateItTouchesAsTheGameSetIt)
{
    ComPtr<IDirect3DVertexShader9> vertexShader;
    ComPtr<IDirect3DPixelShader9> pixelShader;
    ASSERT_EQ(D3D_OK, device()->CreateVertexShader(gameVertexShader, &vertexShader));
    ASSERT_EQ(D3D_OK, device()->CreatePixelShader(gamePixelShader, &pixelShader));
    game->applyState();
    for (const StateValue& s : gameDepthStates) {
        device()->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.state), s.value);
    }
    device()->SetVertexShader(vertexShader.Get());
    device()->SetPixelShader(pixelShader.Get());

    overlayFrame();

    DWORD value = 0;
    auto checkRenderStates = [&](const StateValue* begin, const StateValue* end) {
        for (const StateValue* s = begin; s != end; ++s) {
            device()->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s->state), &value);
            EXPECT_EQ(s->value, value) << "render state " << s->state;
        }
    };
    checkRenderStates(std::begin(gameRenderStates), std::end(gameRenderStates));
    checkRenderStates(std::begin(gameDepthStates), std::end(gameDepthStates));
    for (const StateValue& s : gameSamplerStates) {
        device()->GetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(s.state), &value);
        EXPECT_EQ(s.value, value) << "sampler state " << s.state;
    }
    for (const StateValue& s : gameStageStates) {
        device()->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(s.state), &value);
        EXPECT_EQ(s.value, value) << "texture stage state " << s.state;
    }

    DWORD format = 0;
    device()->GetFVF(&format);
    EXPECT_EQ(gameFormat, format);
    D3DVIEWPORT9 viewport{};
    device()->GetViewport(&viewport);
    EXPECT_EQ(gameViewport.X, viewport.X);
    EXPECT_EQ(gameViewport.Y, viewport.Y);
    EXPECT_EQ(gameViewport.Width, viewport.Width);
    EXPECT_EQ(gameViewport.Height, viewport.Height);
    EXPECT_EQ(gameViewport.MaxZ, viewport.MaxZ);

    ComPtr<IDirect3DBaseTexture9> texture;
    device()->GetTexture(0, &texture);
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(game->texture()), texture.Get());
    ComPtr<IDirect3DVertexBuffer9> stream;
    UINT offset = 1;
    UINT stride = 0;
    device()->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(game->vertices(), stream.Get());
    EXPECT_EQ(sizeof(GameVertex), stride);
    ComPtr<IDirect3DVertexShader9> vertexShaderNow;
    ComPtr<IDirect3DPixelShader9> pixelShaderNow;
    device()->GetVertexShader(&vertexShaderNow);
    device()->GetPixelShader(&pixelShaderNow);
    EXPECT_EQ(vertexShader.Get(), vertexShaderNow.Get());
    EXPECT_EQ(pixelShader.Get(), pixelShaderNow.Get());

    // The next test draws on this device: no shaders, no depth or stencil test.
    device()->SetVertexShader(nullptr);
    device()->SetPixelShader(nullptr);
    device()->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device()->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

// Windows refuses Reset of a plain device while a state block lives; the hook releases it first.
TEST_F(RendererD3D9StateTest, AfterReleaseStateBlockTheDeviceResetsAndTheNextFrameDraws)
{
    game->applyState();
    overlayFrame();
    game.reset();

    renderer->releaseStateBlock();
    ASSERT_EQ(D3D_OK, target->reset());

    // Without a state block only the vertex format saved with the last capture is put back.
    device()->SetFVF(D3DFVF_XYZ);
    renderer->restoreState();
    DWORD format = 0;
    device()->GetFVF(&format);
    EXPECT_EQ(gameFormat, format);

    // The managed picture survives the Reset; the next frame captures a new state block.
    target->clear(0x000000);
    renderer->beginDraw();
    renderer->drawBitmap(*picture, {10, 10, 18, 18});
    renderer->endDraw();
    const Pixels after = target->readBack();
    // Yellow at alpha 0xC0 over black.
    EXPECT_EQ(0x00C0C000u, after.at(12, 12)) << hex(after.at(12, 12));
    EXPECT_EQ(0u, after.at(9, 9)) << hex(after.at(9, 9));

    renderer->releaseStateBlock();
    EXPECT_EQ(D3D_OK, target->reset());
}

} // namespace
