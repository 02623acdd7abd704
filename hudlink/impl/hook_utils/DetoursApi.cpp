#include "hudlink/impl/hook_utils/DetoursApi.h"

#include "log/Log.h"
#include "platform/detours/Detours.h"

namespace Overlay::DetoursApi {

namespace {

// One transaction over the hooks; the single results are not looked at, the commit decides.
LONG commit(const HookList& hooks, LONG (*change)(PVOID*, PVOID))
{
    DetourTransactionBegin();
    DetourUpdateThread(GetCurrentThread());
    for (Hook* hook : hooks)
        change(hook->realFuncField(), hook->hookFunc());
    return DetourTransactionCommit();
}

} // namespace

void attach(const HookList& batch)
{
    HookList hooks;
    for (Hook* hook : batch) {
        if (hook != nullptr && !hook->attached())
            hooks.push_back(hook);
    }
    if (hooks.empty())
        return;
    const LONG error = commit(hooks, &DetourAttach);
    if (error != NO_ERROR) {
        LOG_ERROR(L"Detours attach error = %1", error);
        return;
    }
    for (Hook* hook : hooks) {
        hook->setAttached(true);
        hook->setEngine(Hook::engineDetours);
    }
}

void detach(const HookList& batch)
{
    HookList hooks;
    for (Hook* hook : batch) {
        if (hook != nullptr && hook->attached() && hook->engine() == Hook::engineDetours)
            hooks.push_back(hook);
    }
    if (hooks.empty())
        return;
    const LONG error = commit(hooks, &DetourDetach);
    if (error != NO_ERROR) {
        LOG_ERROR(L"Detours detach error = %1", error);
        return;
    }
    for (Hook* hook : hooks)
        hook->setAttached(false);
}

} // namespace Overlay::DetoursApi
