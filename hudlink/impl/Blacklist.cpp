#include "hudlink/impl/Blacklist.h"

#include <cstring>
#include <cwchar>

namespace {

// The longest file name that is compared; anything longer is no blacklisted name.
constexpr std::size_t maxNameLength = 260;

struct BlacklistEntry {
    const char* narrow;
    const wchar_t* wide;
};

constexpr BlacklistEntry blacklist[] = {
    {"fraps.dll", L"fraps.dll"},
    {"fraps32.dll", L"fraps32.dll"},
    {"fraps64.dll", L"fraps64.dll"},
};

bool equals(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}
bool equals(const wchar_t* a, const wchar_t* b)
{
    return std::wcscmp(a, b) == 0;
}
const char* nameOf(const BlacklistEntry& entry, char)
{
    return entry.narrow;
}
const wchar_t* nameOf(const BlacklistEntry& entry, wchar_t)
{
    return entry.wide;
}

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Runs on the loader path of every game thread: a stack buffer, no allocation, no locale.
template <typename Char>
bool matches(const Char* path, std::size_t length) noexcept
{
    if (path == nullptr || length == 0)
        return false;
    if (isSeparator(path[length - 1]))
        return false;
    std::size_t nameStart = length;
    while (nameStart > 0 && !isSeparator(path[nameStart - 1]))
        --nameStart;
    const std::size_t nameLength = length - nameStart;
    if (nameLength > maxNameLength)
        return false;

    Char name[maxNameLength + 1];
    std::size_t copied = 0;
    for (; copied < nameLength && path[nameStart + copied] != 0; ++copied) {
        const Char c = path[nameStart + copied];
        name[copied] = c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
    }
    name[copied] = 0;

    for (const BlacklistEntry& entry : blacklist) {
        if (equals(name, nameOf(entry, Char{})))
            return true;
    }
    return false;
}

} // namespace

bool isBlacklisted(const char* path) noexcept
{
    return path != nullptr && matches(path, std::strlen(path));
}

bool isBlacklisted(const wchar_t* path) noexcept
{
    return path != nullptr && matches(path, std::wcslen(path));
}

bool isBlacklisted(const char* path, std::size_t length) noexcept
{
    return matches(path, length);
}

bool isBlacklisted(const wchar_t* path, std::size_t length) noexcept
{
    return matches(path, length);
}

std::vector<ModuleInfo> getBlacklistedModules(const std::vector<ModuleInfo>& modules)
{
    std::vector<ModuleInfo> result;
    for (const ModuleInfo& module : modules) {
        if (isBlacklisted(module.name.c_str(), module.name.size()))
            result.push_back(module);
    }
    return result;
}
