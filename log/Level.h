#pragma once
#include <cstdint>
#include <string>

namespace Log {

// Greater means more severe; levels are compared as signed numbers.
enum class Level : std::int32_t { Max = 0, Trace, Debug, Info, Warn, Error, Fatal };

// Name printed for a level; any value outside 0..6 prints as "DEBUG".
std::wstring levelName(Level level);

} // namespace Log
