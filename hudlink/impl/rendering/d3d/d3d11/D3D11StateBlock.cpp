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

#define HUDLINK_STAGE_CALLS(ShaderType, Prefix)                                                                        \
    template <>                                                                                                        \
    struct StageCalls<ShaderType> {                                                                                    \
        static void get(ID3D11DeviceContext* c, ShaderType** s, ID3D11ClassInstance** i, UINT* n)                      \
        {                                                                                                              \
            c->Prefix##GetShader(s, i, n);                                                                             \
        }                                                                                                              \
        static void set(ID3D11DeviceContext* c, ShaderType* s, ID3D11ClassInstance* const* i, UINT n)                  \
        {                                                                                                              \
            c->Prefix##SetShader(s, i, n);                                                                             \
        }                                                                                                              \
        static void getSamplers(ID3D11DeviceContext* c, UINT n, ID3D11SamplerState** p)                                \
        {                                                                                                              \
            c->Prefix##GetSamplers(0, n, p);                                                                           \
        }                                                                                                              \
        static void setSamplers(ID3D11DeviceContext* c, UINT n, ID3D11SamplerState* const* p)                          \
        {                                                                                                              \
            c->Prefix##SetSamplers(0, n, p);                                                                           \
        }                                                                                                              \
        static void getViews(ID3D11DeviceContext* c, UINT n, ID3D11ShaderResourceView** p)                             \
        {                                                                                                              \
            c->Prefix##GetShaderResources(0, n, p);                                                                    \
        }                                                                                                              \
        static void setViews(ID3D11DeviceContext* c, UINT n, ID3D11ShaderResourceView* const* p)                       \
        {                                                                                                              \
            c->Prefix##SetShaderResources(0, n, p);                                                                    \
        }                                                                                                              \
        static void getBuffers(ID3D11DeviceContext* c, UINT n, ID3D11Buffer** p)                                       \
        {                                                                                                              \
            c->Prefix##GetConstantBuffers(0, n, p);                                                                    \
        }                                                                                                              \
        static void setBuffers(ID3D11DeviceContext* c, UINT n, ID3D11Buffer* const* p)                                 \
        {                                                                                                              \
            c->Prefix##SetConstantBuffers(0, n, p);                                                                    \
        }                                                                                                              \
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
    stage.classInstanceCount = std::min(stage.classInstanceCount, static_cast<UINT>(std::size(stage.classInstances)));
    Calls::getSamplers(context, static_cast<UINT>(std::size(stage.samplers)), stage.samplers);
    Calls::getViews(context, static_cast<UINT>(std::size(stage.views)), stage.views);
    Calls::getBuffers(context, static_cast<UINT>(std::size(stage.constantBuffers)), stage.constantBuffers);
}

template <typename Stage>
void restoreStage(ID3D11DeviceContext* context, const Stage& stage)
{
    using Calls = StageCalls<std::remove_pointer_t<decltype(stage.shader)>>;
    Calls::set(context, stage.shader, stage.classInstances, stage.classInstanceCount);
    Calls::setSamplers(context, static_cast<UINT>(std::size(stage.samplers)), stage.samplers);
    Calls::setViews(context, static_cast<UINT>(std::size(stage.views)), stage.views);
    Calls::setBuffers(context, static_cast<UINT>(std::size(stage.constantBuffers)), stage.constantBuffers);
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
    context_ = newContext;
    context_->AddRef();

    context_->IAGetPrimitiveTopology(&topology_);
    context_->IAGetInputLayout(&inputLayout_);
    context_->IAGetVertexBuffers(0, vertexBufferSlots, vertexBuffers_, vertexStrides_, vertexOffsets_);
    context_->IAGetIndexBuffer(&indexBuffer_, &indexFormat_, &indexOffset_);
    context_->OMGetBlendState(&blendState_, blendFactor_, &sampleMask_);
    context_->OMGetDepthStencilState(&depthStencilState_, &stencilRef_);
    context_->OMGetRenderTargets(renderTargetSlots, renderTargets_, &depthStencilView_);
    context_->RSGetState(&rasterizerState_);
    viewportCount_ = 0;
    context_->RSGetViewports(&viewportCount_, nullptr);
    viewportCount_ = std::min(viewportCount_, viewportRoom);
    if (viewportCount_ != 0)
        context_->RSGetViewports(&viewportCount_, viewports_);
    scissorRectCount_ = 0;
    context_->RSGetScissorRects(&scissorRectCount_, nullptr);
    scissorRectCount_ = std::min(scissorRectCount_, viewportRoom);
    if (scissorRectCount_ != 0)
        context_->RSGetScissorRects(&scissorRectCount_, scissorRects_);
    captureStage(context_, vertexStage_);
    captureStage(context_, pixelStage_);
    captureStage(context_, geometryStage_);
    captureStage(context_, hullStage_);
    captureStage(context_, domainStage_);
    context_->GetPredication(&predicate_, &predicateValue_);

    captured_ = true;
}

void D3D11StateBlock::restore()
{
    if (!captured_ || !context_)
        return;

    context_->IASetPrimitiveTopology(topology_);
    context_->IASetInputLayout(inputLayout_);
    context_->IASetVertexBuffers(0, vertexBufferSlots, vertexBuffers_, vertexStrides_, vertexOffsets_);
    context_->IASetIndexBuffer(indexBuffer_, indexFormat_, indexOffset_);
    context_->OMSetBlendState(blendState_, blendFactor_, sampleMask_);
    context_->OMSetDepthStencilState(depthStencilState_, stencilRef_);
    context_->OMSetRenderTargets(renderTargetSlots, renderTargets_, depthStencilView_);
    context_->RSSetState(rasterizerState_);
    context_->RSSetViewports(viewportCount_, viewports_);
    context_->RSSetScissorRects(scissorRectCount_, scissorRects_);
    restoreStage(context_, vertexStage_);
    restoreStage(context_, pixelStage_);
    restoreStage(context_, geometryStage_);
    restoreStage(context_, hullStage_);
    restoreStage(context_, domainStage_);
    context_->SetPredication(predicate_, predicateValue_);

    clear();
}

void D3D11StateBlock::clear()
{
    if (!captured_ || !context_)
        return;

    releaseAll(renderTargets_);
    release(depthStencilView_);
    topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    release(inputLayout_);
    releaseAll(vertexBuffers_);
    std::fill(std::begin(vertexStrides_), std::end(vertexStrides_), 0u);
    std::fill(std::begin(vertexOffsets_), std::end(vertexOffsets_), 0u);
    release(indexBuffer_);
    indexFormat_ = DXGI_FORMAT_UNKNOWN;
    indexOffset_ = 0;
    release(depthStencilState_);
    stencilRef_ = 0;
    release(rasterizerState_);
    viewportCount_ = 0;
    scissorRectCount_ = 0;
    release(blendState_);
    std::fill(std::begin(blendFactor_), std::end(blendFactor_), 1.0f);
    sampleMask_ = 0xFFFFFFFF;
    vertexStage_.release();
    pixelStage_.release();
    geometryStage_.release();
    hullStage_.release();
    domainStage_.release();
    release(predicate_);
    predicateValue_ = FALSE;
    release(context_);

    captured_ = false;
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
