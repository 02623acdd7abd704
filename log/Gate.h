#pragma once
#include "log/Level.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace Log {
namespace Private {

// Least level that the current core delivers, or `closed` while no enabled core exists.
// Kept apart from the core so that a dropped log call costs one load and one compare.
inline constexpr std::int64_t closed = std::numeric_limits<std::int64_t>::max();
extern std::atomic<std::int64_t> enabledThreshold;

} // namespace Private

// Whether a record of this level can be delivered at all at this moment: a core exists,
// it is enabled, and the level is at least its threshold.
inline bool isEnabled(Level level) noexcept
{
    return static_cast<std::int64_t>(level) >= Private::enabledThreshold.load(std::memory_order_relaxed);
}

} // namespace Log
