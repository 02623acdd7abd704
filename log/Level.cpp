#include "log/Level.h"

namespace Log {

std::wstring_view levelText(Level level) noexcept
{
    static constexpr std::wstring_view names[] = {L"MAX", L"TRACE", L"DEBUG", L"INFO", L"WARN", L"ERROR", L"FATAL"};
    // Looked up as unsigned, so negative values fall outside the table.
    const auto index = static_cast<std::uint32_t>(level);
    if (index < sizeof(names) / sizeof(names[0]))
        return names[index];
    return names[static_cast<std::uint32_t>(Level::Debug)];
}

std::wstring levelName(Level level)
{
    return std::wstring(levelText(level));
}

} // namespace Log
