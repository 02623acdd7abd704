#include "hudlink/impl/diagnostic/LogModules.h"

#include "log/Log.h"

#include <string_view>

namespace Overlay {

void logModules(const std::vector<ModuleInfo>& modules, bool fullPath, Log::Level level) noexcept
{
    for (const ModuleInfo& module : modules) {
        const std::wstring& text = fullPath ? module.path : module.name;
        if (text.empty())
            continue;
        // The whole text as a pattern without arguments, so a "%" in a path stays as it is.
        LOG_TO(::getLogger(), level, std::wstring_view(text));
    }
}

} // namespace Overlay
