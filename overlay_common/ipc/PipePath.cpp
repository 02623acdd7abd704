#include "overlay_common/ipc/PipePath.h"

namespace Overlay::Ipc {

std::string pipePath(const std::string& name)
{
    return "\\\\.\\pipe\\" + name;
}

} // namespace Overlay::Ipc
