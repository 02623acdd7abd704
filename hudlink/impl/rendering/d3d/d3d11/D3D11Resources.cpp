#include "hudlink/impl/rendering/d3d/d3d11/D3D11Resources.h"

#include "err/Err.h"

#include <cfloat>

namespace Overlay::Rendering::D3D11 {

ComPtr<ID3D11VertexShader> createVertexShader(ID3D11Device* device, const void* code, std::size_t size)
{
    ComPtr<ID3D11VertexShader> shader;
    throwIfFailed(device->CreateVertexShader(code, size, nullptr, &shader), "Failed to create VertexShader");
    return shader;
}

ComPtr<ID3D11PixelShader> createPixelShader(ID3D11Device* device, const void* code, std::size_t size)
{
    ComPtr<ID3D11PixelShader> shader;
    throwIfFailed(device->CreatePixelShader(code, size, nullptr, &shader), "Failed to create PixelShader");
    return shader;
}

ComPtr<ID3D11Buffer> createVertexBuffer(ID3D11Device* device, const void* vertices, std::size_t size)
{
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = static_cast<UINT>(size);
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    D3D11_SUBRESOURCE_DATA data = {};
    data.pSysMem = vertices;
    ComPtr<ID3D11Buffer> buffer;
    throwIfFailed(device->CreateBuffer(&desc, &data, &buffer), "Failed to create VertexBuffer");
    return buffer;
}

ComPtr<ID3D11InputLayout> createPositionInputLayout(ID3D11Device* device, const void* vertexShaderCode,
                                                    std::size_t size)
{
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ComPtr<ID3D11InputLayout> layout;
    throwIfFailed(device->CreateInputLayout(elements, 1, vertexShaderCode, size, &layout),
                  "Failed to create InputLayout");
    return layout;
}

ComPtr<ID3D11InputLayout> createTexturedInputLayout(ID3D11Device* device, const void* vertexShaderCode,
                                                    std::size_t size)
{
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ComPtr<ID3D11InputLayout> layout;
    throwIfFailed(device->CreateInputLayout(elements, 2, vertexShaderCode, size, &layout),
                  "Failed to create InputLayout");
    return layout;
}

ComPtr<ID3D11BlendState> createBlendState(ID3D11Device* device)
{
    D3D11_BLEND_DESC desc = {};
    desc.AlphaToCoverageEnable = FALSE;
    desc.IndependentBlendEnable = FALSE;
    auto& target = desc.RenderTarget[0];
    target.BlendEnable = TRUE;
    target.SrcBlend = D3D11_BLEND_SRC_ALPHA;
    target.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    target.BlendOp = D3D11_BLEND_OP_ADD;
    target.SrcBlendAlpha = D3D11_BLEND_ONE;
    target.DestBlendAlpha = D3D11_BLEND_ZERO;
    target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    ComPtr<ID3D11BlendState> state;
    throwIfFailed(device->CreateBlendState(&desc, &state), "Failed to create BlendState");
    return state;
}

ComPtr<ID3D11Buffer> createConstantBuffer(ID3D11Device* device)
{
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = 16;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    ComPtr<ID3D11Buffer> buffer;
    throwIfFailed(device->CreateBuffer(&desc, nullptr, &buffer), "Failed to create ConstantBuffer");
    return buffer;
}

ComPtr<ID3D11Texture2D> createTexture(ID3D11Device* device, UINT width, UINT height)
{
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ComPtr<ID3D11Texture2D> texture;
    throwIfFailed(device->CreateTexture2D(&desc, nullptr, &texture), "Failed to create D3D11Texture2D");
    return texture;
}

ComPtr<ID3D11SamplerState> createSamplerState(ID3D11Device* device)
{
    D3D11_SAMPLER_DESC desc = {};
    desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    desc.AddressU = D3D11_TEXTURE_ADDRESS_BORDER;
    desc.AddressV = D3D11_TEXTURE_ADDRESS_BORDER;
    desc.AddressW = D3D11_TEXTURE_ADDRESS_BORDER;
    desc.MipLODBias = 0.0f;
    desc.MaxAnisotropy = 0;
    desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    desc.BorderColor[0] = 0.0f;
    desc.BorderColor[1] = 0.0f;
    desc.BorderColor[2] = 0.0f;
    desc.BorderColor[3] = 1.0f;
    desc.MinLOD = 0.0f;
    desc.MaxLOD = FLT_MAX;
    ComPtr<ID3D11SamplerState> sampler;
    throwIfFailed(device->CreateSamplerState(&desc, &sampler), "Failed to create SamplerState");
    return sampler;
}

ComPtr<ID3D11ShaderResourceView> createShaderResourceView(ID3D11Device* device, ID3D11Texture2D* texture)
{
    D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MostDetailedMip = 0;
    desc.Texture2D.MipLevels = 1;
    ComPtr<ID3D11ShaderResourceView> view;
    throwIfFailed(device->CreateShaderResourceView(texture, &desc, &view), "Failed to create ShaderResourceView");
    return view;
}

} // namespace Overlay::Rendering::D3D11
