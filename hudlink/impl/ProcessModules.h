#pragma once

#include "hudlink/impl/ModuleInfo.h"
#include "hudlink/impl/ModuleSnapshotApi.h"

#include <vector>

// Every module of the current process, in the order of the system's module snapshot. A list is
// complete or the call throws the system error "Failed to get process modules": a short list
// would let a blacklisted module pass.
std::vector<ModuleInfo> getProcessModules(const ModuleSnapshotApi& api = ModuleSnapshotApi::system());
