#pragma once

#include "hudlink/impl/ModuleInfo.h"
#include "log/Level.h"

#include <vector>

namespace Overlay {

// One line per module at the level: its full path or its name, unchanged; empty texts are skipped.
void logModules(const std::vector<ModuleInfo>& modules, bool fullPath, Log::Level level) noexcept;

} // namespace Overlay
