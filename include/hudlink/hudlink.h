/*
 * hudlink: the functions a host calls to start and drive the overlay inside a game's process,
 * and the parameter blocks it passes. Plain C, includable from C and C++; 64-bit Windows only.
 *
 * A host usually loads hudlink.dll into the game and looks the functions up by name; the
 * pointer types below match the exports. Every function may be called from any thread, but
 * initializeOverlayEx and initializeOverlay never from two threads at once.
 */
#ifndef HUDLINK_HUDLINK_H
#define HUDLINK_HUDLINK_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef HUDLINK_BUILDING_DLL
#define HUDLINK_API __declspec(dllexport)
#else
#define HUDLINK_API __declspec(dllimport)
#endif
#define HUDLINK_CALL __stdcall

#if defined(__cplusplus)
#define HUDLINK_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define HUDLINK_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What the exports return, as a 32-bit number. 3 and 8 to 10 never occur. */
typedef int32_t HudlinkResult;
enum {
    HUDLINK_SUCCESS = 0,
    HUDLINK_INVALID_ARGUMENT = 1,  /* null block or out pointer, unusable pipe name */
    HUDLINK_STARTUP_EXCEPTION = 2, /* reading the block or starting up failed */
    HUDLINK_HOST_UNREACHABLE = 4,  /* the host's pipe failed, or the request was not sent */
    HUDLINK_MANDATORY_HOOK_FAILED = 5,
    HUDLINK_BLACKLISTED_MODULE_LOADED = 6,
    HUDLINK_WINDOW_NOT_HOOKED = 7, /* the game has not presented its window yet: try later */
    HUDLINK_OTHER_ERROR = 11,      /* e.g. the host refused the registration */
    HUDLINK_NOT_INITIALIZED = 12,  /* initializeOverlayEx has not succeeded in creating the overlay */
    HUDLINK_STOPPED = 13           /* the overlay has stopped for good in this process */
};

/* Values of InitParams.graphicsApi: 1 is Direct3D 9, any other value DXGI with Direct3D 11. */
#define HUDLINK_GRAPHICS_API_DXGI 0u
#define HUDLINK_GRAPHICS_API_D3D9 1u

/* The newest InitParams version; a block of version N holds the fields up to those of N. */
#define HUDLINK_INIT_PARAMS_VERSION 4u

#pragma pack(push, 1)

/* The block of initializeOverlayEx. Blocks of versions 1, 2, 3 and 4 are 28, 29, 33 and 34
   bytes long; the library reads only the fields of the block's version and counts the others
   as 0. Version 0 reads like 1, versions above 4 like 4. */
typedef struct InitParams {
    uint32_t version;
    /* The host's pipe without "\\.\pipe\": 1 to 247 printable ASCII characters (0x20 to
       0x7E) without backslash or slash, zero-terminated. */
    const char* pipeHostName;
    const void* reserved;
    const char* logFolder;  /* UTF-8, zero-terminated; may be null */
    uint8_t noCursorHook;   /* version 2: non-zero makes no cursor hook */
    uint32_t graphicsApi;   /* version 3: HUDLINK_GRAPHICS_API_* */
    uint8_t hotkeysEnabled; /* version 4: non-zero lets the toggle hotkeys work */
} InitParams;

/* The block of initializeOverlay: read as an InitParams of version 4 whose later fields are 0. */
typedef struct LegacyParams {
    const char* pipeHostName; /* as in InitParams */
    const void* reserved;
    const wchar_t* logFolder; /* UTF-16, zero-terminated; may be null */
} LegacyParams;

/* The block of showTestOverlay: passed on to the host unchanged. */
typedef struct TestParams {
    uint32_t reserved;
    struct {
        double width;
        double height;
    } relativeSize;
    int32_t color;
    uint8_t useCef;
} TestParams;

#pragma pack(pop)

HUDLINK_STATIC_ASSERT(sizeof(void*) == 8, "hudlink is a 64-bit library");
HUDLINK_STATIC_ASSERT(offsetof(InitParams, pipeHostName) == 4, "InitParams.pipeHostName");
HUDLINK_STATIC_ASSERT(offsetof(InitParams, reserved) == 12, "InitParams.reserved");
HUDLINK_STATIC_ASSERT(offsetof(InitParams, logFolder) == 20, "InitParams.logFolder");
HUDLINK_STATIC_ASSERT(offsetof(InitParams, noCursorHook) == 28, "InitParams.noCursorHook");
HUDLINK_STATIC_ASSERT(offsetof(InitParams, graphicsApi) == 29, "InitParams.graphicsApi");
HUDLINK_STATIC_ASSERT(offsetof(InitParams, hotkeysEnabled) == 33, "InitParams.hotkeysEnabled");
HUDLINK_STATIC_ASSERT(sizeof(InitParams) == 34, "InitParams of version 4");
HUDLINK_STATIC_ASSERT(offsetof(LegacyParams, reserved) == 8, "LegacyParams.reserved");
HUDLINK_STATIC_ASSERT(offsetof(LegacyParams, logFolder) == 16, "LegacyParams.logFolder");
HUDLINK_STATIC_ASSERT(sizeof(LegacyParams) == 24, "LegacyParams");
HUDLINK_STATIC_ASSERT(offsetof(TestParams, relativeSize) == 4, "TestParams.relativeSize");
HUDLINK_STATIC_ASSERT(offsetof(TestParams, color) == 20, "TestParams.color");
HUDLINK_STATIC_ASSERT(offsetof(TestParams, useCef) == 24, "TestParams.useCef");
HUDLINK_STATIC_ASSERT(sizeof(TestParams) == 25, "TestParams");
HUDLINK_STATIC_ASSERT(sizeof(HudlinkResult) == 4, "results are 32-bit");

/* Starts the overlay, once per process; later calls check their block and return the first
   call's result. Nothing is said to the host until prepareOverlay or showTestOverlay. */
HUDLINK_API HudlinkResult HUDLINK_CALL initializeOverlayEx(const InitParams* params);
/* The older start: true exactly when the initializeOverlayEx it makes returned HUDLINK_SUCCESS. */
HUDLINK_API bool HUDLINK_CALL initializeOverlay(const LegacyParams* params);
/* Does nothing: the overlay stays until the process ends. */
HUDLINK_API void HUDLINK_CALL deinitializeOverlay(void);
/* The overlay's random non-zero id, the one the library registers with. */
HUDLINK_API HudlinkResult HUDLINK_CALL getOverlayClientId(int64_t* id);
/* HUDLINK_SUCCESS while the overlay runs; 7, 12 or 13 as for the requests below. */
HUDLINK_API HudlinkResult HUDLINK_CALL getOverlayClientState(void);
/* Connects to the host's pipe and registers, unless the connection is alive. */
HUDLINK_API HudlinkResult HUDLINK_CALL prepareOverlay(void);
/* Asks the host to hide the overlay; hides it here when the host cannot be asked. */
HUDLINK_API HudlinkResult HUDLINK_CALL hideOverlay(void);
/* Prepares, then asks the host to show the overlay (null) or the test overlay the block describes. */
HUDLINK_API HudlinkResult HUDLINK_CALL showTestOverlay(const TestParams* params);

typedef HudlinkResult(HUDLINK_CALL* InitializeOverlayExFunction)(const InitParams* params);
typedef bool(HUDLINK_CALL* InitializeOverlayFunction)(const LegacyParams* params);
typedef void(HUDLINK_CALL* DeinitializeOverlayFunction)(void);
typedef HudlinkResult(HUDLINK_CALL* GetOverlayClientIdFunction)(int64_t* id);
typedef HudlinkResult(HUDLINK_CALL* GetOverlayClientStateFunction)(void);
typedef HudlinkResult(HUDLINK_CALL* PrepareOverlayFunction)(void);
typedef HudlinkResult(HUDLINK_CALL* HideOverlayFunction)(void);
typedef HudlinkResult(HUDLINK_CALL* ShowTestOverlayFunction)(const TestParams* params);

#ifdef __cplusplus
}
#endif

#endif /* HUDLINK_HUDLINK_H */
