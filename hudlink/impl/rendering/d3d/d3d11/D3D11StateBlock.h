#pragma once

#include <d3d11.h>

#include <cstdint>

namespace Overlay::Rendering {

// A copy of the immediate context's draw-pipeline bindings: input assembler, output merger,
// rasterizer, the five draw stages and the predication. Compute, stream output and unordered
// access views are not touched by the overlay, so they are not copied. Fixed-size arrays: saving
// and restoring allocate nothing. Owns a counted reference to everything it holds.
class D3D11StateBlock {
public:
    D3D11StateBlock();
    ~D3D11StateBlock();

    D3D11StateBlock(const D3D11StateBlock&) = delete;
    D3D11StateBlock& operator=(const D3D11StateBlock&) = delete;

    void capture(ID3D11DeviceContext* context);
    // Sets everything captured back on the context, then empties the block.
    void restore();
    void clear();
    bool isCaptured() const { return captured_; }

    // Unbinds what the overlay's draws would otherwise inherit from the game.
    static void unbindAll(ID3D11DeviceContext* context);

private:
    static constexpr unsigned classInstanceRoom = 256;
    static constexpr unsigned samplerSlots = D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT;                    // 16
    static constexpr unsigned viewSlots = D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT;                // 128
    static constexpr unsigned constantBufferSlots = D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; // 14
    static constexpr unsigned renderTargetSlots = D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT;              // 8
    static constexpr unsigned vertexBufferSlots = D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;           // 32
    static constexpr unsigned viewportRoom = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE; // 16

    template <typename Shader>
    struct Stage {
        Shader* shader = nullptr;
        ID3D11ClassInstance* classInstances[classInstanceRoom] = {};
        UINT classInstanceCount = 0;
        ID3D11SamplerState* samplers[samplerSlots] = {};
        ID3D11ShaderResourceView* views[viewSlots] = {};
        ID3D11Buffer* constantBuffers[constantBufferSlots] = {};

        void release();
    };

    bool captured_ = false;
    ID3D11DeviceContext* context_ = nullptr;
    ID3D11RenderTargetView* renderTargets_[renderTargetSlots] = {};
    ID3D11DepthStencilView* depthStencilView_ = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ID3D11InputLayout* inputLayout_ = nullptr;
    ID3D11Buffer* vertexBuffers_[vertexBufferSlots] = {};
    UINT vertexStrides_[vertexBufferSlots] = {};
    UINT vertexOffsets_[vertexBufferSlots] = {};
    ID3D11Buffer* indexBuffer_ = nullptr;
    DXGI_FORMAT indexFormat_ = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset_ = 0;
    ID3D11DepthStencilState* depthStencilState_ = nullptr;
    UINT stencilRef_ = 0;
    ID3D11RasterizerState* rasterizerState_ = nullptr;
    D3D11_VIEWPORT viewports_[viewportRoom] = {};
    UINT viewportCount_ = 0;
    D3D11_RECT scissorRects_[viewportRoom] = {};
    UINT scissorRectCount_ = 0;
    ID3D11BlendState* blendState_ = nullptr;
    FLOAT blendFactor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    UINT sampleMask_ = 0xFFFFFFFF;
    Stage<ID3D11VertexShader> vertexStage_;
    Stage<ID3D11PixelShader> pixelStage_;
    Stage<ID3D11GeometryShader> geometryStage_;
    Stage<ID3D11HullShader> hullStage_;
    Stage<ID3D11DomainShader> domainStage_;
    ID3D11Predicate* predicate_ = nullptr;
    BOOL predicateValue_ = FALSE;
};

} // namespace Overlay::Rendering
