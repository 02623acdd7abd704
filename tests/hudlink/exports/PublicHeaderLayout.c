/* The public header compiled as C11: the layout a C host sees, for the C++ test to compare. */
#include <hudlink/hudlink.h>

#include "tests/hudlink/exports/PublicHeaderLayout.h"

/* A C host declares its blocks like this. */
static const InitParams exampleInit = {HUDLINK_INIT_PARAMS_VERSION, "host_pipe", NULL, NULL, 0,
                                       HUDLINK_GRAPHICS_API_D3D9, 1};
static const TestParams exampleTest = {0, {0.5, 0.25}, 0x11223344, 1};

size_t hudlinkLayoutSeenFromC(size_t* values, size_t capacity)
{
    const size_t layout[] = {
        sizeof(InitParams), offsetof(InitParams, pipeHostName), offsetof(InitParams, reserved),
        offsetof(InitParams, logFolder), offsetof(InitParams, noCursorHook),
        offsetof(InitParams, graphicsApi), offsetof(InitParams, hotkeysEnabled),
        sizeof(LegacyParams), offsetof(LegacyParams, reserved), offsetof(LegacyParams, logFolder),
        sizeof(TestParams), offsetof(TestParams, relativeSize), offsetof(TestParams, color),
        offsetof(TestParams, useCef), sizeof(HudlinkResult), sizeof(bool),
        (size_t)exampleInit.graphicsApi, (size_t)exampleTest.useCef,
    };
    const size_t count = sizeof(layout) / sizeof(layout[0]);
    for (size_t i = 0; i < count && i < capacity; ++i)
        values[i] = layout[i];
    return count;
}

int hudlinkResultSeenFromC(int index)
{
    static const HudlinkResult results[] = {
        HUDLINK_SUCCESS, HUDLINK_INVALID_ARGUMENT, HUDLINK_STARTUP_EXCEPTION, HUDLINK_HOST_UNREACHABLE,
        HUDLINK_MANDATORY_HOOK_FAILED, HUDLINK_BLACKLISTED_MODULE_LOADED, HUDLINK_WINDOW_NOT_HOOKED,
        HUDLINK_OTHER_ERROR, HUDLINK_NOT_INITIALIZED, HUDLINK_STOPPED,
    };
    return results[index];
}
