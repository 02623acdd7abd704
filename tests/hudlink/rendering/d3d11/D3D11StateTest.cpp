// The game's pipeline state around an overlay frame of the Direct3D 11 renderer.
#include "hudlink/impl/AdoptComPtr.h"
#include "hudlink/impl/rendering/d3d/d3d11/D3D11ShaderBytecode.h"
#include "hudlink/impl/rendering/d3d/d3d11/RendererD3D11.h"

#include "tests/hudlink/rendering/support/D3D11DeviceSuite.h"
#include "tests/hudlink/rendering/support/D3D11TestDevice.h"
#include "tests/hudlink/rendering/support/WrappedSwapChain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace RenderingTest;
using Overlay::RectI;
using Overlay::Rendering::RendererD3D11;
namespace Bytecode = Overlay::Rendering::D3D11ShaderBytecode;

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
        throw std::runtime_error(std::string(what) + " failed");
}

// Everything a game might have bound when its Present is hooked: its own target and depth
// buffer, shaders, buffers, states, viewport and scissor rectangle, a view and a sampler.
struct GameState {
    ComPtr<ID3D11Texture2D> target;
    ComPtr<ID3D11RenderTargetView> targetView;
    ComPtr<ID3D11Texture2D> depth;
    ComPtr<ID3D11DepthStencilView> depthView;
    ComPtr<ID3D11DepthStencilState> depthState;
    ComPtr<ID3D11RasterizerState> rasterizer;
    ComPtr<ID3D11BlendState> blend;
    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11Buffer> vertices;
    ComPtr<ID3D11Buffer> indices;
    ComPtr<ID3D11Buffer> constants;
    ComPtr<ID3D11VertexShader> vertexShader;
    ComPtr<ID3D11PixelShader> pixelShader;
    ComPtr<ID3D11Texture2D> texture;
    ComPtr<ID3D11ShaderResourceView> textureView;
    ComPtr<ID3D11SamplerState> sampler;
    ComPtr<ID3D11Predicate> predicate;
    D3D11_VIEWPORT viewport = {8.0f, 4.0f, 40.0f, 30.0f, 0.0f, 1.0f};
    D3D11_RECT scissor = {10, 6, 30, 20};
    float blendFactor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    bool withViewport = true;

    explicit GameState(ID3D11Device* device)
    {
        target = createTargetTexture(device, 64, 48);
        check(device->CreateRenderTargetView(target.Get(), nullptr, &targetView), "RTV");
        D3D11_TEXTURE2D_DESC depthDesc = {};
        depthDesc.Width = 64;
        depthDesc.Height = 48;
        depthDesc.MipLevels = 1;
        depthDesc.ArraySize = 1;
        depthDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
        depthDesc.SampleDesc.Count = 1;
        depthDesc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
        check(device->CreateTexture2D(&depthDesc, nullptr, &depth), "depth");
        check(device->CreateDepthStencilView(depth.Get(), nullptr, &depthView), "DSV");
        D3D11_DEPTH_STENCIL_DESC dsDesc = {};
        dsDesc.DepthEnable = FALSE;
        dsDesc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
        dsDesc.DepthFunc = D3D11_COMPARISON_ALWAYS;
        check(device->CreateDepthStencilState(&dsDesc, &depthState), "DSS");
        D3D11_RASTERIZER_DESC rsDesc = {};
        rsDesc.FillMode = D3D11_FILL_SOLID;
        rsDesc.CullMode = D3D11_CULL_NONE;
        rsDesc.ScissorEnable = TRUE;
        rsDesc.DepthClipEnable = TRUE;
        check(device->CreateRasterizerState(&rsDesc, &rasterizer), "RS");
        D3D11_BLEND_DESC blendDesc = {};
        blendDesc.RenderTarget[0].BlendEnable = TRUE;
        blendDesc.RenderTarget[0].SrcBlend = D3D11_BLEND_ONE;
        blendDesc.RenderTarget[0].DestBlend = D3D11_BLEND_ONE;
        blendDesc.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
        blendDesc.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
        blendDesc.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
        blendDesc.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
        blendDesc.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
        check(device->CreateBlendState(&blendDesc, &blend), "blend");

        check(device->CreateVertexShader(Bytecode::fillVertexShader, sizeof Bytecode::fillVertexShader, nullptr,
                                         &vertexShader),
              "VS");
        check(device->CreatePixelShader(Bytecode::fillPixelShader, sizeof Bytecode::fillPixelShader, nullptr,
                                        &pixelShader),
              "PS");
        const D3D11_INPUT_ELEMENT_DESC element = {
            "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
        check(device->CreateInputLayout(&element, 1, Bytecode::fillVertexShader, sizeof Bytecode::fillVertexShader,
                                        &layout),
              "layout");
        // Two vertices of padding before the quad: the game's offset matters.
        const float quad[] = {9, 9, 9, 9, 9, 9, -1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0};
        vertices = buffer(device, D3D11_BIND_VERTEX_BUFFER, quad, sizeof quad);
        const unsigned short index[] = {0, 1, 2, 3};
        indices = buffer(device, D3D11_BIND_INDEX_BUFFER, index, sizeof index);
        const float green[4] = {0.0f, 0.5f, 0.0f, 1.0f};
        constants = buffer(device, D3D11_BIND_CONSTANT_BUFFER, green, sizeof green);

        texture = createTargetTexture(device, 4, 4);
        check(device->CreateShaderResourceView(texture.Get(), nullptr, &textureView), "SRV");
        D3D11_SAMPLER_DESC samplerDesc = {};
        samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        samplerDesc.MaxLOD = D3D11_FLOAT32_MAX;
        check(device->CreateSamplerState(&samplerDesc, &sampler), "sampler");
        D3D11_QUERY_DESC predicateDesc = {D3D11_QUERY_OCCLUSION_PREDICATE, 0};
        check(device->CreatePredicate(&predicateDesc, &predicate), "predicate");
    }

    static ComPtr<ID3D11Buffer> buffer(ID3D11Device* device, UINT bind, const void* data, UINT size)
    {
        D3D11_BUFFER_DESC desc = {};
        desc.ByteWidth = (size + 15) / 16 * 16;
        desc.BindFlags = bind;
        std::vector<char> padded(desc.ByteWidth);
        std::memcpy(padded.data(), data, size);
        D3D11_SUBRESOURCE_DATA init = {padded.data(), 0, 0};
        ComPtr<ID3D11Buffer> result;
        check(device->CreateBuffer(&desc, &init, &result), "buffer");
        return result;
    }

    void apply(ID3D11DeviceContext* context) const
    {
        const UINT stride = 12;
        const UINT offset = 24;
        ID3D11Buffer* vb = vertices.Get();
        ID3D11RenderTargetView* rtv = targetView.Get();
        ID3D11Buffer* cb = constants.Get();
        ID3D11ShaderResourceView* srv = textureView.Get();
        ID3D11SamplerState* smp = sampler.Get();
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        context->IASetInputLayout(layout.Get());
        context->IASetVertexBuffers(2, 1, &vb, &stride, &offset);
        context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        context->IASetIndexBuffer(indices.Get(), DXGI_FORMAT_R16_UINT, 2);
        context->OMSetBlendState(blend.Get(), blendFactor, 0xFFFFFF0F);
        context->OMSetDepthStencilState(depthState.Get(), 3);
        context->OMSetRenderTargets(1, &rtv, depthView.Get());
        context->RSSetState(rasterizer.Get());
        if (withViewport) {
            context->RSSetViewports(1, &viewport);
            context->RSSetScissorRects(1, &scissor);
        } else {
            context->RSSetViewports(0, nullptr);
            context->RSSetScissorRects(0, nullptr);
        }
        context->VSSetShader(vertexShader.Get(), nullptr, 0);
        context->PSSetShader(pixelShader.Get(), nullptr, 0);
        context->PSSetConstantBuffers(0, 1, &cb);
        context->VSSetConstantBuffers(5, 1, &cb);
        context->PSSetShaderResources(3, 1, &srv);
        context->VSSetShaderResources(127, 1, &srv);
        context->PSSetSamplers(0, 1, &smp);
        context->GSSetSamplers(15, 1, &smp);
        context->HSSetSamplers(3, 1, &smp);
        context->HSSetShaderResources(64, 1, &srv);
        context->DSSetConstantBuffers(13, 1, &cb);
        context->DSSetShaderResources(0, 1, &srv);
    }

    // Not set by apply(): with a predicate the game's own test draw might be skipped.
    void applyPredicate(ID3D11DeviceContext* context) const { context->SetPredication(predicate.Get(), TRUE); }
};

// What the context reports as bound, compared field by field.
struct Bindings {
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11Buffer> vertexBuffers[3];
    UINT strides[3] = {};
    UINT offsets[3] = {};
    ComPtr<ID3D11Buffer> indexBuffer;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset = 0;
    ComPtr<ID3D11BlendState> blend;
    float blendFactor[4] = {};
    UINT sampleMask = 0;
    ComPtr<ID3D11DepthStencilState> depthState;
    UINT stencilRef = 0;
    ComPtr<ID3D11RenderTargetView> targets[2];
    ComPtr<ID3D11DepthStencilView> depthView;
    ComPtr<ID3D11RasterizerState> rasterizer;
    UINT viewportCount = 0;
    D3D11_VIEWPORT viewport = {};
    UINT scissorCount = 0;
    D3D11_RECT scissor = {};
    ComPtr<ID3D11VertexShader> vertexShader;
    ComPtr<ID3D11PixelShader> pixelShader;
    ComPtr<ID3D11GeometryShader> geometryShader;
    ComPtr<ID3D11Buffer> psConstants;
    ComPtr<ID3D11Buffer> vsConstants;
    ComPtr<ID3D11ShaderResourceView> psView;
    ComPtr<ID3D11ShaderResourceView> vsView;
    ComPtr<ID3D11SamplerState> psSampler;
    ComPtr<ID3D11SamplerState> gsSampler;
    ComPtr<ID3D11SamplerState> hsSampler;
    ComPtr<ID3D11ShaderResourceView> hsView;
    ComPtr<ID3D11Buffer> dsConstants;
    ComPtr<ID3D11ShaderResourceView> dsView;
    ComPtr<ID3D11Predicate> predicate;
    BOOL predicateValue = FALSE;

    explicit Bindings(ID3D11DeviceContext* c)
    {
        c->IAGetPrimitiveTopology(&topology);
        c->IAGetInputLayout(&layout);
        ID3D11Buffer* vbs[3] = {};
        c->IAGetVertexBuffers(0, 3, vbs, strides, offsets);
        for (int i = 0; i < 3; ++i)
            vertexBuffers[i] = Overlay::adoptComPtr(vbs[i]);
        c->IAGetIndexBuffer(&indexBuffer, &indexFormat, &indexOffset);
        c->OMGetBlendState(&blend, blendFactor, &sampleMask);
        c->OMGetDepthStencilState(&depthState, &stencilRef);
        ID3D11RenderTargetView* rtvs[2] = {};
        c->OMGetRenderTargets(2, rtvs, &depthView);
        targets[0] = Overlay::adoptComPtr(rtvs[0]);
        targets[1] = Overlay::adoptComPtr(rtvs[1]);
        c->RSGetState(&rasterizer);
        c->RSGetViewports(&viewportCount, nullptr);
        if (viewportCount) {
            UINT one = 1;
            c->RSGetViewports(&one, &viewport);
        }
        c->RSGetScissorRects(&scissorCount, nullptr);
        if (scissorCount) {
            UINT one = 1;
            c->RSGetScissorRects(&one, &scissor);
        }
        c->VSGetShader(&vertexShader, nullptr, nullptr);
        c->PSGetShader(&pixelShader, nullptr, nullptr);
        c->GSGetShader(&geometryShader, nullptr, nullptr);
        c->PSGetConstantBuffers(0, 1, &psConstants);
        c->VSGetConstantBuffers(5, 1, &vsConstants);
        c->PSGetShaderResources(3, 1, &psView);
        c->VSGetShaderResources(127, 1, &vsView);
        c->PSGetSamplers(0, 1, &psSampler);
        c->GSGetSamplers(15, 1, &gsSampler);
        c->HSGetSamplers(3, 1, &hsSampler);
        c->HSGetShaderResources(64, 1, &hsView);
        c->DSGetConstantBuffers(13, 1, &dsConstants);
        c->DSGetShaderResources(0, 1, &dsView);
        c->GetPredication(&predicate, &predicateValue);
    }
};

void expectSameBindings(const Bindings& before, const Bindings& after)
{
    EXPECT_EQ(before.topology, after.topology);
    EXPECT_EQ(before.layout.Get(), after.layout.Get()) << "input layout";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(before.vertexBuffers[i].Get(), after.vertexBuffers[i].Get()) << "vertex buffer " << i;
        EXPECT_EQ(before.strides[i], after.strides[i]) << "stride " << i;
        EXPECT_EQ(before.offsets[i], after.offsets[i]) << "offset " << i;
    }
    EXPECT_EQ(before.indexBuffer.Get(), after.indexBuffer.Get()) << "index buffer";
    EXPECT_EQ(before.indexFormat, after.indexFormat);
    EXPECT_EQ(before.indexOffset, after.indexOffset);
    EXPECT_EQ(before.blend.Get(), after.blend.Get()) << "blend state";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(before.blendFactor[i], after.blendFactor[i]) << "blend factor " << i;
    EXPECT_EQ(before.sampleMask, after.sampleMask);
    EXPECT_EQ(before.depthState.Get(), after.depthState.Get()) << "depth-stencil state";
    EXPECT_EQ(before.stencilRef, after.stencilRef);
    EXPECT_EQ(before.targets[0].Get(), after.targets[0].Get()) << "render target 0";
    EXPECT_EQ(before.targets[1].Get(), after.targets[1].Get()) << "render target 1";
    EXPECT_EQ(before.depthView.Get(), after.depthView.Get()) << "depth-stencil view";
    EXPECT_EQ(before.rasterizer.Get(), after.rasterizer.Get()) << "rasterizer state";
    EXPECT_EQ(before.viewportCount, after.viewportCount) << "viewports";
    EXPECT_EQ(0, std::memcmp(&before.viewport, &after.viewport, sizeof before.viewport)) << "viewport";
    EXPECT_EQ(before.scissorCount, after.scissorCount) << "scissor rectangles";
    EXPECT_EQ(0, std::memcmp(&before.scissor, &after.scissor, sizeof before.scissor)) << "scissor";
    EXPECT_EQ(before.vertexShader.Get(), after.vertexShader.Get()) << "vertex shader";
    EXPECT_EQ(before.pixelShader.Get(), after.pixelShader.Get()) << "pixel shader";
    EXPECT_EQ(before.geometryShader.Get(), after.geometryShader.Get()) << "geometry shader";
    EXPECT_EQ(before.psConstants.Get(), after.psConstants.Get()) << "pixel constant buffer 0";
    EXPECT_EQ(before.vsConstants.Get(), after.vsConstants.Get()) << "vertex constant buffer 5";
    EXPECT_EQ(before.psView.Get(), after.psView.Get()) << "pixel view 3";
    EXPECT_EQ(before.vsView.Get(), after.vsView.Get()) << "vertex view 127";
    EXPECT_EQ(before.psSampler.Get(), after.psSampler.Get()) << "pixel sampler 0";
    EXPECT_EQ(before.gsSampler.Get(), after.gsSampler.Get()) << "geometry sampler 15";
    EXPECT_EQ(before.hsSampler.Get(), after.hsSampler.Get()) << "hull sampler 3";
    EXPECT_EQ(before.hsView.Get(), after.hsView.Get()) << "hull view 64";
    EXPECT_EQ(before.dsConstants.Get(), after.dsConstants.Get()) << "domain constant buffer 13";
    EXPECT_EQ(before.dsView.Get(), after.dsView.Get()) << "domain view 0";
    EXPECT_EQ(before.predicate.Get(), after.predicate.Get()) << "predicate";
    EXPECT_EQ(before.predicateValue, after.predicateValue) << "predicate value";
}

class D3D11StateTest : public D3D11DeviceSuite<D3D11StateTest, 64, 48> {
protected:
    void overlayFrame(RendererD3D11& renderer)
    {
        auto bitmap = renderer.createBitmap({8, 8});
        const auto picture = patternPicture(8, 8, 0xFF);
        bitmap->copyFromMemory(picture.data(), 32, nullptr);
        renderer.beginDraw();
        renderer.fillRect({0, 0, 64, 48}, {0.0f, 0.0f, 0.0f, 0.6f});
        renderer.drawBitmap(*bitmap, {2, 2, 10, 10});
        renderer.endDraw();
    }

    void clearGameTarget(const GameState& game)
    {
        const float grey[4] = {0.1f, 0.1f, 0.1f, 1.0f};
        device->context()->ClearRenderTargetView(game.targetView.Get(), grey);
    }
};

TEST_F(D3D11StateTest, GameDrawAfterTheOverlayGivesTheSamePixelsAsWithout)
{
    GameState game(device->device());
    ID3D11DeviceContext* context = device->context();

    clearGameTarget(game);
    game.apply(context);
    context->Draw(4, 0);
    const Pixels without = device->readTexture(game.target.Get());

    clearGameTarget(game);
    game.apply(context);
    RendererD3D11 renderer(device->swapChain());
    overlayFrame(renderer);
    context->Draw(4, 0); // with whatever the overlay left bound
    const Pixels with = device->readTexture(game.target.Get());

    ASSERT_EQ(without.data.size(), with.data.size());
    int differing = 0;
    for (std::size_t i = 0; i < with.data.size(); ++i)
        differing += with.data[i] != without.data[i];
    EXPECT_EQ(0, differing) << "pixels of the game's draw that the overlay changed; first: " << hex(without.data[0])
                            << " / " << hex(with.data[0]);
    // The game's draw itself showed: blended green inside viewport and scissor only.
    EXPECT_NE(without.at(15, 10), without.at(2, 2));
}

TEST_F(D3D11StateTest, EveryBindingIsPutBackAfterAFrame)
{
    GameState game(device->device());
    game.apply(device->context());
    game.applyPredicate(device->context());
    const Bindings before(device->context());
    ASSERT_NE(nullptr, before.predicate.Get()) << "the game's predicate was not bound";

    RendererD3D11 renderer(device->swapChain());
    overlayFrame(renderer);

    const Bindings after(device->context());
    device->context()->SetPredication(nullptr, FALSE);
    expectSameBindings(before, after);
}

TEST_F(D3D11StateTest, NoViewportsAndNoScissorRectanglesStayNone)
{
    GameState game(device->device());
    game.withViewport = false;
    game.apply(device->context());

    RendererD3D11 renderer(device->swapChain());
    overlayFrame(renderer);

    const Bindings after(device->context());
    EXPECT_EQ(0u, after.viewportCount);
    EXPECT_EQ(0u, after.scissorCount);
}

TEST_F(D3D11StateTest, FailedBeginDrawPutsTheGameStateBackBeforeThrowing)
{
    GameState game(device->device());
    game.apply(device->context());
    const Bindings before(device->context());

    auto swapChain = wrapSwapChain(device->swapChain());
    swapChain->refuseBuffer(__uuidof(ID3D11Texture2D));
    RendererD3D11 renderer(swapChain.Get());
    try {
        renderer.beginDraw();
        FAIL() << "beginDraw without a back buffer did not throw";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Failed to get back buffer from SwapChain"))
            << e.what();
    }

    expectSameBindings(before, Bindings(device->context()));
}

TEST_F(D3D11StateTest, FrameAfterSetSwapChainDrawsIntoTheNewSwapChain)
{
    // Another swap chain of the same device, as a game makes for a second window.
    auto second = wrapSwapChain(device->swapChain());
    RendererD3D11 renderer(device->swapChain());
    overlayFrame(renderer);

    renderer.setSwapChain(second.Get());
    EXPECT_EQ(second.Get(), renderer.swapChain());
    device->clear(argb(0xFF, 200, 100, 50));
    renderer.beginDraw();
    renderer.fillRect({0, 0, 64, 48}, {0.0f, 0.0f, 0.0f, 0.6f});
    renderer.endDraw();
    EXPECT_LE(colourDistance(device->readBackBuffer().at(60, 40), argb(0, 80, 40, 20)), 1);
}

} // namespace
