#pragma once

#include <cstddef>

// The largest single allocation through operator new since the last reset, counted by the
// replacement operators of this test program.
namespace LargestAllocation {
void reset() noexcept;
std::size_t get() noexcept;
} // namespace LargestAllocation
