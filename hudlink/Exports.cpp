// The functions the host calls. They check and convert their arguments; the work is the
// application's and, once the game window is hooked, the overlay client's.

#include "hudlink/ParameterBlocks.h"
#include "hudlink/impl/Application.h"

#include <hudlink/hudlink.h>

#include <windows.h>

#include <atomic>

namespace {

using OverlayClientApi::Result;

// Written once, by the first start-up that gets past parsing, after the application is built;
// never cleared or freed: the library is pinned and the application lives until the process ends.
std::atomic<Overlay::Application*> holder{nullptr};

HudlinkResult toHost(Result result)
{
    return static_cast<HudlinkResult>(result);
}

void pinLibrary()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&initializeOverlay), &module);
}

template <class Request>
HudlinkResult ask(Request request)
{
    Overlay::Application* const application = holder.load(std::memory_order_acquire);
    if (application == nullptr)
        return toHost(Result::NotInitialized);
    return toHost(request(*application));
}

} // namespace

extern "C" {

HUDLINK_API HudlinkResult HUDLINK_CALL initializeOverlayEx(const InitParams* params)
{
    try {
        Overlay::StartParams parsed;
        const Result result = Overlay::parseInitParams(params, parsed);
        if (result != Result::Success)
            return toHost(result);
        pinLibrary();
        Overlay::Application* application = holder.load(std::memory_order_acquire);
        if (application == nullptr) {
            application = new Overlay::Application(parsed);
            holder.store(application, std::memory_order_release);
        }
        return toHost(application->run());
    } catch (...) {
        return toHost(Result::StartupException);
    }
}

HUDLINK_API bool HUDLINK_CALL initializeOverlay(const LegacyParams* params)
{
    try {
        if (params == nullptr)
            return false;
        const Overlay::LegacyInitParams converted(*params);
        return initializeOverlayEx(converted.params()) == toHost(Result::Success);
    } catch (...) {
        return false;
    }
}

HUDLINK_API void HUDLINK_CALL deinitializeOverlay(void) {}

HUDLINK_API HudlinkResult HUDLINK_CALL getOverlayClientId(int64_t* id)
{
    if (id == nullptr)
        return toHost(Result::InvalidArgument);
    return ask([id](Overlay::Application& application) {
        *id = application.getId();
        return Result::Success;
    });
}

HUDLINK_API HudlinkResult HUDLINK_CALL getOverlayClientState(void)
{
    return ask([](Overlay::Application& application) { return application.getState(); });
}

HUDLINK_API HudlinkResult HUDLINK_CALL prepareOverlay(void)
{
    return ask([](Overlay::Application& application) { return application.prepareOverlay(); });
}

HUDLINK_API HudlinkResult HUDLINK_CALL hideOverlay(void)
{
    return ask([](Overlay::Application& application) { return application.hideOverlay(); });
}

HUDLINK_API HudlinkResult HUDLINK_CALL showTestOverlay(const TestParams* params)
{
    return ask([params](Overlay::Application& application) { return application.showTestOverlay(params); });
}

} // extern "C"
