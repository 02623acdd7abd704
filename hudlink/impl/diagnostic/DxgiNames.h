#pragma once

#include <d3dcommon.h>
#include <dxgi.h>

#include <string>

namespace Overlay {

// Names of DXGI and Direct3D values for the device description; a value without a name is
// written as its signed decimal number.
std::wstring dxgiFormatName(DXGI_FORMAT format);
std::wstring scanlineOrderName(DXGI_MODE_SCANLINE_ORDER order);
std::wstring scalingName(DXGI_MODE_SCALING scaling);
std::wstring swapEffectName(DXGI_SWAP_EFFECT effect);
std::wstring featureLevelName(D3D_FEATURE_LEVEL level);
// Low part, then high part, in lowercase hexadecimal without prefix or leading zeros.
std::wstring toHexText(const LUID& luid);

} // namespace Overlay
