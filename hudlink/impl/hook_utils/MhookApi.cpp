#include "hudlink/impl/hook_utils/MhookApi.h"

#include "hudlink/impl/hook_utils/MhookLogger.h"
#include "log/Log.h"
#include "platform/mhook/Mhook.h"

namespace Overlay::MhookApi {

namespace {

// The collected text describes one batch only.
void clearLogger()
{
    if (MhookLogger* logger = MhookLogger::instance())
        logger->clear();
}

} // namespace

void attach(const HookList& batch)
{
    clearLogger();
    std::vector<MhookHookEntry> entries;
    HookList hooks;
    for (Hook* hook : batch) {
        if (hook == nullptr || hook->attached())
            continue;
        entries.push_back({hook->realFuncField(), hook->hookFunc(), 0});
        hooks.push_back(hook);
    }
    if (entries.empty())
        return;
    Mhook_SetHookEx(entries.data(), static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].hooked == 0)
            continue;
        hooks[i]->setAttached(true);
        hooks[i]->setEngine(Hook::engineMhook);
    }
}

void detach(const HookList& batch)
{
    clearLogger();
    std::vector<MhookUnhookEntry> entries;
    HookList hooks;
    for (Hook* hook : batch) {
        if (hook == nullptr || !hook->attached() || hook->engine() != Hook::engineMhook)
            continue;
        entries.push_back({hook->realFuncField(), 0});
        hooks.push_back(hook);
    }
    if (entries.empty())
        return;
    Mhook_UnhookEx(entries.data(), static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].unhooked != 0)
            hooks[i]->setAttached(false);
    }
}

void dumpLog()
{
    MhookLogger* logger = MhookLogger::instance();
    if (logger == nullptr)
        return;
    const std::string text = logger->text();
    if (!text.empty())
        LOG_ERROR(L"Mhook Dump Start:\n%0\nMhook Dump End", text);
}

} // namespace Overlay::MhookApi
