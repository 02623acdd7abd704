// Shaders of the Direct3D 11 renderer (shader model 4.0). Positions arrive in clip space; the
// viewport places each quad on its destination rectangle.

// Fill: one flat colour.
cbuffer ConstBuffer : register(b0)
{
    float4 color;
};

float4 FillVS(float4 position : POSITION) : SV_POSITION
{
    return position;
}

float4 FillPS() : SV_Target
{
    return color;
}

// Bitmap: a textured quad. The pixel shader reads the vertex shader's output struct itself, so
// both agree on the registers (SV_POSITION in 0, TEXCOORD in 1).
struct BitmapVertex
{
    float4 position : POSITION;
    float2 texcoord : TEXCOORD;
};

struct BitmapFragment
{
    float4 position : SV_POSITION;
    float2 texcoord : TEXCOORD; // linear interpolation, the default
};

Texture2D<float4> tex : register(t0);
SamplerState samplerTex : register(s0);

BitmapFragment BitmapVS(BitmapVertex input)
{
    BitmapFragment output;
    output.position = input.position;
    output.texcoord = input.texcoord;
    return output;
}

float4 BitmapPS(BitmapFragment input) : SV_Target
{
    return tex.Sample(samplerTex, input.texcoord);
}
