#pragma once

#include <d3d11.h>
#include <wrl/client.h>

#include <cstddef>

namespace Overlay::Rendering::D3D11 {

using Microsoft::WRL::ComPtr;

// Vertices of the two quads: clip-space positions covering the whole viewport.
struct PositionVertex {
    float x, y, z;
};
struct TexturedVertex {
    float x, y, z, u, v;
};

// Each throws the system error of a failed result; nothing is handed out on failure.
ComPtr<ID3D11VertexShader> createVertexShader(ID3D11Device* device, const void* code, std::size_t size);
ComPtr<ID3D11PixelShader> createPixelShader(ID3D11Device* device, const void* code, std::size_t size);
ComPtr<ID3D11Buffer> createVertexBuffer(ID3D11Device* device, const void* vertices, std::size_t size);
ComPtr<ID3D11InputLayout> createPositionInputLayout(ID3D11Device* device, const void* vertexShaderCode,
                                                    std::size_t size);
ComPtr<ID3D11InputLayout> createTexturedInputLayout(ID3D11Device* device, const void* vertexShaderCode,
                                                    std::size_t size);
ComPtr<ID3D11BlendState> createBlendState(ID3D11Device* device);
ComPtr<ID3D11Buffer> createConstantBuffer(ID3D11Device* device);
ComPtr<ID3D11Texture2D> createTexture(ID3D11Device* device, UINT width, UINT height);
ComPtr<ID3D11SamplerState> createSamplerState(ID3D11Device* device);
ComPtr<ID3D11ShaderResourceView> createShaderResourceView(ID3D11Device* device, ID3D11Texture2D* texture);

} // namespace Overlay::Rendering::D3D11
