#pragma once
#include <cstdint>
#include <string>

namespace Log {

// prefix + "@" + the last three elements of the path joined with "\" + "(" + line + ")".
std::string makeLoggerName(const char* prefix, const char* path, std::uint32_t line);

} // namespace Log
