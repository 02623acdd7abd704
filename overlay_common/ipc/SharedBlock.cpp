#include "overlay_common/ipc/SharedBlock.h"

namespace Overlay::Ipc {
namespace bip = boost::interprocess;

SharedBlock::SharedBlock(CreateOnly, const std::string& name, std::size_t size)
    : memory_(bip::create_only, name.c_str(), bip::read_write, size), region_(memory_, bip::read_write)
{
}

SharedBlock::SharedBlock(OpenOnly, const std::string& name)
    : memory_(bip::open_only, name.c_str(), bip::read_write), region_(memory_, bip::read_write)
{
}
} // namespace Overlay::Ipc
