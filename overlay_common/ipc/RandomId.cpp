#include "overlay_common/ipc/RandomId.h"

#include <limits>
#include <random>

#include "overlay_common/ipc/RandomEngine.h"

namespace Overlay::Ipc {

std::int64_t randomId()
{
    static std::mt19937_64 engine = makeRandomEngine();
    std::uniform_int_distribution<std::int64_t> distribution(std::numeric_limits<std::int64_t>::min(),
                                                             std::numeric_limits<std::int64_t>::max());
    const std::int64_t id = distribution(engine);
    return id == 0 ? 1 : id;
}

} // namespace Overlay::Ipc
