#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Log {

// Greater means more severe; levels are compared as signed numbers.
enum class Level : std::int32_t { Max = 0, Trace, Debug, Info, Warn, Error, Fatal };

// Name printed for a level; any value outside 0..6 prints as "DEBUG".
std::wstring levelName(Level level);
// The same name as a view of static text, for the file lines' level column.
std::wstring_view levelText(Level level) noexcept;

} // namespace Log
