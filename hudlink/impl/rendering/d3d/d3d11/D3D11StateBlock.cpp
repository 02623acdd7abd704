#include "hudlink/impl/rendering/d3d/d3d11/D3D11StateBlock.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace Overlay::Rendering {

namespace {

template <typename T>
void release(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

template <typename T, std::size_t N>
void releaseAll(T* (&items)[N])
{
    for (auto& item : items)
        release(item);
}

// The context's per-stage calls differ only in their names; one table of them per stage type.
template <typename Shader>
struct StageCalls;

#define HUDLINK_STAGE_CALLS(ShaderType, Prefix)                                                   \
    template <>                                                                                   \
    struct StageCalls<ShaderType> {                                                               \
        static void get(ID3D11DeviceContext* c, ShaderType** s, ID3D11ClassInstance** i, UINT* n) \
        {                                                                                         \
            c->Prefix##GetShader(s, i, n);                                                        \
        }                                                                                         \
        static void set(ID3D11DeviceContext* c, ShaderType* s, ID3D11ClassInstance* const* i,     \
                        UINT n)                                                                   \
        {                                                                                         \
            c->Prefix##SetShader(s, i, n);                                                        \
        }                                                                                         \
        static void getSamplers(ID3D11DeviceContext* c, UINT n, ID3D11SamplerState** p)           \
        {                                                                                         \
            c->Prefix##GetSamplers(0, n, p);                                                      \
        }                                                                                         \
        static void setSamplers(ID3D11DeviceContext* c, UINT n, ID3D11SamplerState* const* p)     \
        {                                                                                         \
            c->Prefix##SetSamplers(0, n, p);                                                      \
        }                                                                                         \
        static void getViews(ID3D11DeviceContext* c, UINT n, ID3D11ShaderResourceView** p)        \
        {                                                                                         \
            c->Prefix##GetShaderResources(0, n, p);                                               \
        }                                                                                         \
        static void setViews(ID3D11DeviceContext* c, UINT n, ID3D11ShaderResourceView* const* p)  \
        {                                                                                         \
            c->Prefix##SetShaderResources(0, n, p);                                               \
        }                                                                                         \
        static void getBuffers(ID3D11DeviceContext* c, UINT n, ID3D11Buffer** p)                  \
        {                                                                                         \
            c->Prefix##GetConstantBuffers(0, n, p);                                               \
        }                                                                                         \
        static void setBuffers(ID3D11DeviceContext* c, UINT n, ID3D11Buffer* const* p)            \
        {                                                                                         \
            c->Prefix##SetConstantBuffers(0, n, p);                                               \
        }                                                                                         \
    };

HUDLINK_STAGE_CALLS(ID3D11VertexShader, VS)
HUDLINK_STAGE_CALLS(ID3D11PixelShader, PS)
HUDLINK_STAGE_CALLS(ID3D11GeometryShader, GS)
HUDLINK_STAGE_CALLS(ID3D11HullShader, HS)
HUDLINK_STAGE_CALLS(ID3D11DomainShader, DS)

#undef HUDLINK_STAGE_CALLS

template <typename Stage>
void captureStage(ID3D11DeviceContext* context, Stage& stage)
{
    using Calls = StageCalls<std::remove_pointer_t<decltype(stage.shader)>>;
    stage.classInstanceCount = static_cast<UINT>(std::size(stage.classInstances));
    Calls::get(context, &stage.shader, stage.classInstances, &stage.classInstanceCount);
    stage.classInstanceCount =
        std::min(stage.classInstanceCount, static_cast<UINT>(std::size(stage.classInstances)));
    Calls::getSamplers(context, static_cast<UINT>(std::size(stage.samplers)), stage.samplers);
    Calls::getViews(context, static_cast<UINT>(std::size(stage.views)), stage.views);
    Calls::getBuffers(context, static_cast<UINT>(std::size(stage.constantBuffers)),
                      stage.constantBuffers);
}

template <typename Stage>
void restoreStage(ID3D11DeviceContext* context, const Stage& stage)
{
    using Calls = StageCalls<std::remove_pointer_t<decltype(stage.shader)>>;
    Calls::set(context, stage.shader, stage.classInstances, stage.classInstanceCount);
    Calls::setSamplers(context, static_cast<UINT>(std::size(stage.samplers)), stage.samplers);
    Calls::setViews(context, static_cast<UINT>(std::size(stage.views)), stage.views);
    Calls::setBuffers(context, static_cast<UINT>(std::size(stage.constantBuffers)),
                      stage.constantBuffers);
}

} // namespace

template <typename Shader>
void D3D11StateBlock::Stage<Shader>::release()
{
    Overlay::Rendering::release(shader);
    releaseAll(classInstances);
    classInstanceCount = 0;
    releaseAll(samplers);
    releaseAll(views);
    releaseAll(constantBuffers);
}

D3D11StateBlock::D3D11StateBlock() = default;

D3D11StateBlock::~D3D11StateBlock()
{
    clear();
}

void D3D11StateBlock::capture(ID3D11DeviceContext* newContext)
{
    clear();
    context = newContext;
    context->AddRef();

    context->IAGetPrimitiveTopology(&topology);
    context->IAGetInputLayout(&inputLayout);
    context->IAGetVertexBuffers(0, vertexBufferSlots, vertexBuffers, vertexStrides, vertexOffsets);
    context->IAGetIndexBuffer(&indexBuffer, &indexFormat, &indexOffset);
    context->OMGetBlendState(&blendState, blendFactor, &sampleMask);
    context->OMGetDepthStencilState(&depthStencilState, &stencilRef);
    context->OMGetRenderTargets(renderTargetSlots, renderTargets, &depthStencilView);
    context->RSGetState(&rasterizerState);
    viewportCount = 0;
    context->RSGetViewports(&viewportCount, nullptr);
    viewportCount = std::min(viewportCount, viewportRoom);
    if (viewportCount != 0)
        context->RSGetViewports(&viewportCount, viewports);
    scissorRectCount = 0;
    context->RSGetScissorRects(&scissorRectCount, nullptr);
    scissorRectCount = std::min(scissorRectCount, viewportRoom);
    if (scissorRectCount != 0)
        context->RSGetScissorRects(&scissorRectCount, scissorRects);
    captureStage(context, vertexStage);
    captureStage(context, pixelStage);
    captureStage(context, geometryStage);
    captureStage(context, hullStage);
    captureStage(context, domainStage);
    context->GetPredication(&predicate, &predicateValue);

    captured = true;
}

void D3D11StateBlock::restore()
{
    if (!captured || !context)
        return;

    context->IASetPrimitiveTopology(topology);
    context->IASetInputLayout(inputLayout);
    context->IASetVertexBuffers(0, vertexBufferSlots, vertexBuffers, vertexStrides, vertexOffsets);
    context->IASetIndexBuffer(indexBuffer, indexFormat, indexOffset);
    context->OMSetBlendState(blendState, blendFactor, sampleMask);
    context->OMSetDepthStencilState(depthStencilState, stencilRef);
    context->OMSetRenderTargets(renderTargetSlots, renderTargets, depthStencilView);
    context->RSSetState(rasterizerState);
    context->RSSetViewports(viewportCount, viewports);
    context->RSSetScissorRects(scissorRectCount, scissorRects);
    restoreStage(context, vertexStage);
    restoreStage(context, pixelStage);
    restoreStage(context, geometryStage);
    restoreStage(context, hullStage);
    restoreStage(context, domainStage);
    context->SetPredication(predicate, predicateValue);

    clear();
}

void D3D11StateBlock::clear()
{
    if (!captured || !context)
        return;

    releaseAll(renderTargets);
    release(depthStencilView);
    topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    release(inputLayout);
    releaseAll(vertexBuffers);
    std::fill(std::begin(vertexStrides), std::end(vertexStrides), 0u);
    std::fill(std::begin(vertexOffsets), std::end(vertexOffsets), 0u);
    release(indexBuffer);
    indexFormat = DXGI_FORMAT_UNKNOWN;
    indexOffset = 0;
    release(depthStencilState);
    stencilRef = 0;
    release(rasterizerState);
    viewportCount = 0;
    scissorRectCount = 0;
    release(blendState);
    std::fill(std::begin(blendFactor), std::end(blendFactor), 1.0f);
    sampleMask = 0xFFFFFFFF;
    vertexStage.release();
    pixelStage.release();
    geometryStage.release();
    hullStage.release();
    domainStage.release();
    release(predicate);
    predicateValue = FALSE;
    release(context);

    captured = false;
}

void D3D11StateBlock::unbindAll(ID3D11DeviceContext* context)
{
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
    context->IASetInputLayout(nullptr);
    context->IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFF);
    context->OMSetDepthStencilState(nullptr, 0);
    context->RSSetState(nullptr);
    context->RSSetViewports(0, nullptr);
    context->RSSetScissorRects(0, nullptr);
    context->VSSetShader(nullptr, nullptr, 0);
    context->PSSetShader(nullptr, nullptr, 0);
    context->GSSetShader(nullptr, nullptr, 0);
    context->HSSetShader(nullptr, nullptr, 0);
    context->DSSetShader(nullptr, nullptr, 0);
    context->SetPredication(nullptr, FALSE);
}

} // namespace Overlay::Rendering
