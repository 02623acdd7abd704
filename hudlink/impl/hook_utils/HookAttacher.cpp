#include "hudlink/impl/hook_utils/HookAttacher.h"

#include "hudlink/impl/hook_utils/HookUtils.h"

namespace Overlay {

namespace {

class EngineAttacher : public HookAttacher {
public:
    void attach(const HookList& hooks) override { attachHooks(hooks); }
};

} // namespace

HookAttacher& HookAttacher::engine()
{
    static EngineAttacher attacher;
    return attacher;
}

} // namespace Overlay
