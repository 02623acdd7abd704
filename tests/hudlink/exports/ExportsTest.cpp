// The eight exports of hudlink.dll, loaded into this process as a host would load it into a
// game: the results table before and after start-up, refused blocks that create nothing, the
// stored result of a second start, and a start-up that fails. Every case is a process of its
// own, so each starts with a library that has never been started.

#include <hudlink/hudlink.h>

#include "tests/log/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The exports, looked up by name as a host does.
class HudlinkLibrary {
public:
    HudlinkLibrary() : module_(LoadLibraryW(L"hudlink.dll"))
    {
        if (module_ == nullptr)
            return;
        initializeOverlayEx = lookUp<InitializeOverlayExFunction>("initializeOverlayEx");
        initializeOverlay = lookUp<InitializeOverlayFunction>("initializeOverlay");
        deinitializeOverlay = lookUp<DeinitializeOverlayFunction>("deinitializeOverlay");
        getOverlayClientId = lookUp<GetOverlayClientIdFunction>("getOverlayClientId");
        getOverlayClientState = lookUp<GetOverlayClientStateFunction>("getOverlayClientState");
        prepareOverlay = lookUp<PrepareOverlayFunction>("prepareOverlay");
        hideOverlay = lookUp<HideOverlayFunction>("hideOverlay");
        showTestOverlay = lookUp<ShowTestOverlayFunction>("showTestOverlay");
    }
    // Left loaded: a started library pins itself anyway.

    bool complete() const
    {
        return module_ != nullptr && initializeOverlayEx && initializeOverlay && deinitializeOverlay &&
               getOverlayClientId && getOverlayClientState && prepareOverlay && hideOverlay && showTestOverlay;
    }

    // The four request exports and the state, each of which must give `expected`.
    void expectRequests(HudlinkResult expected) const
    {
        const TestParams test{};
        EXPECT_EQ(getOverlayClientState(), expected);
        EXPECT_EQ(prepareOverlay(), expected);
        EXPECT_EQ(hideOverlay(), expected);
        EXPECT_EQ(showTestOverlay(nullptr), expected);
        EXPECT_EQ(showTestOverlay(&test), expected);
    }

    InitializeOverlayExFunction initializeOverlayEx = nullptr;
    InitializeOverlayFunction initializeOverlay = nullptr;
    DeinitializeOverlayFunction deinitializeOverlay = nullptr;
    GetOverlayClientIdFunction getOverlayClientId = nullptr;
    GetOverlayClientStateFunction getOverlayClientState = nullptr;
    PrepareOverlayFunction prepareOverlay = nullptr;
    HideOverlayFunction hideOverlay = nullptr;
    ShowTestOverlayFunction showTestOverlay = nullptr;

private:
    template <class Function>
    Function lookUp(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    HMODULE module_;
};

class ExportsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.complete()) << "hudlink.dll or one of its exports is missing";
        logFolderText = logFolder.path.u8string();
    }

    InitParams block(std::uint32_t graphicsApi = HUDLINK_GRAPHICS_API_DXGI) const
    {
        InitParams params{};
        params.version = HUDLINK_INIT_PARAMS_VERSION;
        params.pipeHostName = "hudlink_exports_test_host";
        params.logFolder = logFolderText.c_str();
        params.graphicsApi = graphicsApi;
        return params;
    }

    HudlinkLibrary library;
    // The library keeps its log open until the process ends, so a fresh folder each time.
    TempFolder logFolder;
    std::string logFolderText;
};

TEST_F(ExportsTest, BeforeStartUpEveryRequestIsNotInitialized)
{
    library.expectRequests(HUDLINK_NOT_INITIALIZED);
    std::int64_t id = 42;
    EXPECT_EQ(library.getOverlayClientId(nullptr), HUDLINK_INVALID_ARGUMENT);
    EXPECT_EQ(library.getOverlayClientId(&id), HUDLINK_NOT_INITIALIZED);
    EXPECT_EQ(id, 42) << "the id is stored only when there is one";
    library.deinitializeOverlay();
    library.expectRequests(HUDLINK_NOT_INITIALIZED);
}

TEST_F(ExportsTest, RefusedBlocksCreateNothing)
{
    const std::string unterminated(300, 'a');
    const char* const refusedNames[] = {nullptr, "", "pipe\\name", "pipe/name", "tab\tname", "\x7f", "caf\xc3\xa9"};
    for (const char* name : refusedNames) {
        SCOPED_TRACE(name == nullptr ? "null" : name);
        InitParams params = block();
        params.pipeHostName = name;
        EXPECT_EQ(library.initializeOverlayEx(&params), HUDLINK_INVALID_ARGUMENT);
    }
    InitParams longName = block();
    longName.pipeHostName = unterminated.c_str();
    EXPECT_EQ(library.initializeOverlayEx(&longName), HUDLINK_INVALID_ARGUMENT);
    EXPECT_EQ(library.initializeOverlayEx(nullptr), HUDLINK_INVALID_ARGUMENT);
    EXPECT_FALSE(library.initializeOverlay(nullptr));
    const LegacyParams legacy{"bad/name", nullptr, nullptr};
    EXPECT_FALSE(library.initializeOverlay(&legacy));

    library.expectRequests(HUDLINK_NOT_INITIALIZED);
    std::int64_t id = 0;
    EXPECT_EQ(library.getOverlayClientId(&id), HUDLINK_NOT_INITIALIZED);
}

// Without a game presenting, the library starts and waits for the window: every request says so.
TEST_F(ExportsTest, StartedBeforeTheWindowIsHookedRequestsAreNotYetPossible)
{
    const InitParams params = block();
    ASSERT_EQ(library.initializeOverlayEx(&params), HUDLINK_SUCCESS);
    library.expectRequests(HUDLINK_WINDOW_NOT_HOOKED);

    std::int64_t id = 0;
    EXPECT_EQ(library.getOverlayClientId(&id), HUDLINK_SUCCESS);
    EXPECT_NE(id, 0);

    // A second start checks its own block and otherwise returns the first result.
    EXPECT_EQ(library.initializeOverlayEx(&params), HUDLINK_SUCCESS);
    EXPECT_EQ(library.initializeOverlayEx(nullptr), HUDLINK_INVALID_ARGUMENT);
    const LegacyParams legacy{"another_host", nullptr, nullptr};
    EXPECT_TRUE(library.initializeOverlay(&legacy));
    library.deinitializeOverlay();

    std::int64_t again = 0;
    EXPECT_EQ(library.getOverlayClientId(&again), HUDLINK_SUCCESS);
    EXPECT_EQ(again, id) << "one application per process";
    library.expectRequests(HUDLINK_WINDOW_NOT_HOOKED);
}

TEST_F(ExportsTest, Direct3D9StartUpSucceeds)
{
    const InitParams params = block(HUDLINK_GRAPHICS_API_D3D9);
    ASSERT_EQ(library.initializeOverlayEx(&params), HUDLINK_SUCCESS);
    library.expectRequests(HUDLINK_WINDOW_NOT_HOOKED);
}

TEST_F(ExportsTest, LegacyStartWithoutLogFolderSucceeds)
{
    const LegacyParams legacy{"hudlink_exports_test_host", nullptr, nullptr};
    EXPECT_TRUE(library.initializeOverlay(&legacy));
    library.expectRequests(HUDLINK_WINDOW_NOT_HOOKED);
}

// A version-1 block is 28 bytes: the library must not read the fields of later versions.
TEST_F(ExportsTest, VersionOneBlockEndingAtANoAccessPageIsRead)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    auto* const pages =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));

    const InitParams full = block();
    constexpr std::size_t versionOneSize = offsetof(InitParams, noCursorHook);
    unsigned char* const start = pages + page - versionOneSize;
    std::memcpy(start, &full, versionOneSize);
    const std::uint32_t version = 1;
    std::memcpy(start, &version, sizeof(version));

    EXPECT_EQ(library.initializeOverlayEx(reinterpret_cast<const InitParams*>(start)), HUDLINK_SUCCESS);
    library.expectRequests(HUDLINK_WINDOW_NOT_HOOKED);
}

// A blacklisted module in the process: start-up fails for good, and says so on every later call.
TEST_F(ExportsTest, BlacklistedModuleStopsTheOverlayForGood)
{
    const HMODULE blacklisted = LoadLibraryW(L"fraps64.dll");
    ASSERT_NE(blacklisted, nullptr) << "the test's blacklisted module is missing";
    const InitParams params = block();
    EXPECT_EQ(library.initializeOverlayEx(&params), HUDLINK_BLACKLISTED_MODULE_LOADED);
    library.expectRequests(HUDLINK_STOPPED);

    std::int64_t id = 0;
    EXPECT_EQ(library.getOverlayClientId(&id), HUDLINK_SUCCESS) << "the id exists after a failed start";
    EXPECT_NE(id, 0);

    FreeLibrary(blacklisted);
    EXPECT_EQ(library.initializeOverlayEx(&params), HUDLINK_BLACKLISTED_MODULE_LOADED)
        << "the first result is kept, the modules are not checked again";
    library.expectRequests(HUDLINK_STOPPED);
}

} // namespace
