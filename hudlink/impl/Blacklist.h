#pragma once
// The screen-capture modules the overlay refuses to run beside and refuses to let load.

#include "hudlink/impl/ModuleInfo.h"

#include <cstddef>
#include <vector>

// True when the file name of the path is one of the blacklisted names, letters A to Z compared
// without case. A null path never matches.
bool isBlacklisted(const char* path) noexcept;
bool isBlacklisted(const wchar_t* path) noexcept;
// The same for a counted path (length in characters); the name ends at the first zero within it.
bool isBlacklisted(const char* path, std::size_t length) noexcept;
bool isBlacklisted(const wchar_t* path, std::size_t length) noexcept;

// The modules whose module name is blacklisted, in the order given.
std::vector<ModuleInfo> getBlacklistedModules(const std::vector<ModuleInfo>& modules);
