#include "log/Record.h"

#include <algorithm>

namespace Log {

Record::Record(const Context& context, Level level, std::wstring&& message)
    : context(context), level(level), message(std::move(message))
{
}

void Record::addTags(const std::vector<std::uint64_t>& ids)
{
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (std::find(tagIds.begin(), tagIds.end(), *it) == tagIds.end())
            tagIds.insert(tagIds.begin(), *it);
    }
}

} // namespace Log
