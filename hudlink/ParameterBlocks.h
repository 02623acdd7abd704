#pragma once
// The host's parameter blocks, read into the start-up parameters.

#include "hudlink/impl/OverlayClientApiResult.h"
#include "hudlink/impl/StartParams.h"

#include <hudlink/hudlink.h>

#include <string>

namespace Overlay {

// Reads the block into params, touching only the bytes its version owns. 1 for a null block
// and a missing or unusable pipe name (nothing else is read then), 2 when reading throws,
// else 0. The pipe name becomes part of a pipe path the library opens and writes to, so it
// must be 1 to 247 printable ASCII characters without a path separator; at most 248 bytes
// of it are read.
OverlayClientApi::Result parseInitParams(const InitParams* block, StartParams& params) noexcept;

// The block of initializeOverlay as a version-4 InitParams: the pipe name taken over, the log
// folder converted to UTF-8 (empty when null), every other field 0. Points into itself, so it
// is neither copied nor moved; it must outlive the use of params().
class LegacyInitParams {
public:
    explicit LegacyInitParams(const LegacyParams& legacy);
    LegacyInitParams(const LegacyInitParams&) = delete;
    LegacyInitParams& operator=(const LegacyInitParams&) = delete;

    const InitParams* params() const { return &block; }

private:
    std::string logFolder;
    InitParams block;
};

} // namespace Overlay
