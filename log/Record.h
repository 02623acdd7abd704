#pragma once
#include "log/Context.h"
#include "log/Level.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Log {

// One log event on its way to the sinks.
struct Record {
    Record(const Context& context, Level level, std::wstring&& message);

    // Puts the given ids that are not yet listed in front, in their given order.
    void addTags(const std::vector<std::uint64_t>& ids);

    Context context;
    Level level;
    std::wstring message;
    std::vector<std::uint64_t> tagIds;
};

} // namespace Log
