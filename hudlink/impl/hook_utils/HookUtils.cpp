#include "hudlink/impl/hook_utils/HookUtils.h"

#include "hudlink/impl/hook_utils/DetoursApi.h"
#include "hudlink/impl/hook_utils/MhookApi.h"
#include "hudlink/impl/hook_utils/MhookLogger.h"
#include "log/Log.h"

#include <algorithm>

namespace Overlay {

namespace {

bool anyDetached(const HookList& hooks)
{
    return std::any_of(hooks.begin(), hooks.end(), [](const Hook* hook) { return !hook->attached(); });
}

} // namespace

void attachHooks(const HookList& hooks)
{
    HookList batch;
    for (Hook* hook : hooks) {
        if (hook != nullptr && !hook->attached())
            batch.push_back(hook);
    }
    if (batch.empty())
        return;

    MhookApi::attach(batch);
    if (anyDetached(batch))
        DetoursApi::attach(batch);
    for (const Hook* hook : batch) {
        if (hook->attached())
            LOG_INFO(L"%0 : %1 : %2", "Hook", hook->name(), "Ok");
        else
            LOG_ERROR(L"%0 : %1 : %2", "Hook", hook->name(), "Failed");
    }
    if (anyDetached(batch))
        MhookApi::dumpLog();
}

void detachHooks(const HookList& hooks)
{
    HookList batch;
    for (Hook* hook : hooks) {
        if (hook != nullptr && hook->attached())
            batch.push_back(hook);
    }
    if (batch.empty())
        return;

    MhookApi::detach(batch);
    DetoursApi::detach(batch);
    for (const Hook* hook : batch) {
        if (!hook->attached())
            LOG_INFO(L"%0 : %1 : %2", "Unhook", hook->name(), "Ok");
        else
            LOG_ERROR(L"%0 : %1 : %2", "Unhook", hook->name(), "Failed");
    }
}

bool allAttached(const HookList& hooks)
{
    return std::all_of(hooks.begin(), hooks.end(),
                       [](const Hook* hook) { return hook == nullptr || hook->attached(); });
}

void initHooking()
{
    MhookLogger::create();
}

void deinitHooking()
{
    MhookLogger::destroy();
}

} // namespace Overlay
