#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Overlay::Ipc {
// A 128-bit id as 16 raw bytes; it names mappings, mutexes and pipes through idToName.
using Id128 = std::array<std::uint8_t, 16>;

// Two draws of a 64-bit engine, each stored little-endian. Callable from any thread.
Id128 randomId128();

// Exactly 16 lowercase hexadecimal digits, zero-padded.
std::string toHex(std::uint64_t value);

// 32 lowercase hexadecimal digits: the little-endian u64 of bytes 8-15, then that of bytes 0-7.
std::string idToName(const Id128& id);

bool isZero(const Id128& id);
} // namespace Overlay::Ipc
