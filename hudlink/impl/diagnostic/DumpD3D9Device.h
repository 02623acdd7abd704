#pragma once

#include <d3d9.h>

namespace Overlay {

// Describes the device, its adapter and driver in the log at DEBUG; only reads.
void dumpD3D9Device(IDirect3DDevice9* device) noexcept;

} // namespace Overlay
