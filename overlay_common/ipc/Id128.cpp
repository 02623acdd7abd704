#include "overlay_common/ipc/Id128.h"

#include "overlay_common/ipc/RandomEngine.h"

#include <algorithm>
#include <mutex>

namespace Overlay::Ipc {
namespace {
void storeLittleEndian(std::uint64_t value, std::uint8_t* out)
{
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t loadLittleEndian(const std::uint8_t* in)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}
} // namespace

Id128 randomId128()
{
    static std::mt19937_64 engine = makeRandomEngine();
    static std::mutex engineMutex;
    Id128 id{};
    std::lock_guard<std::mutex> lock(engineMutex);
    storeLittleEndian(engine(), id.data());
    storeLittleEndian(engine(), id.data() + 8);
    return id;
}

std::string toHex(std::uint64_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    }
    return text;
}

std::string idToName(const Id128& id)
{
    return toHex(loadLittleEndian(id.data() + 8)) + toHex(loadLittleEndian(id.data()));
}

bool isZero(const Id128& id)
{
    return std::all_of(id.begin(), id.end(), [](std::uint8_t byte) { return byte == 0; });
}
} // namespace Overlay::Ipc
