#pragma once

#include "log/Level.h"

#include <dxgi.h>

namespace Overlay {

// Describes the swap chain, its Direct3D 11 device and its adapter in the log, every line at the
// level; only reads.
void dumpSwapChain(IDXGISwapChain* swapChain, Log::Level level) noexcept;

} // namespace Overlay
