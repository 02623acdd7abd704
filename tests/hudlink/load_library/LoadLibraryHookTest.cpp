#include "hudlink/impl/LoadLibraryHook.h"

#include "hudlink/impl/hook_utils/HookUtils.h"
#include "log/Core.h"
#include "log/Logger.h"
#include "tests/log/RecordingSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr NTSTATUS statusSuccess = 0;
constexpr NTSTATUS statusAccessDenied = static_cast<NTSTATUS>(0xC0000022);

// The copies of the dummy module that the build puts beside this program.
const wchar_t* const blacklistedFiles[] = {L"fraps64.dll", L"FRAPS64.DLL", L"fraps.dll", L"fraps32.dll"};
const wchar_t* const ordinaryFile = L"ordinary_module.dll";

std::wstring programFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

struct LoadFunction {
    const char* hookName;
    std::function<HMODULE(const std::wstring& path)> load;
};

const LoadFunction loadFunctions[] = {
    {"LoadLibraryA", [](const std::wstring& path) { return LoadLibraryA(narrow(path).c_str()); }},
    {"LoadLibraryW", [](const std::wstring& path) { return LoadLibraryW(path.c_str()); }},
    {"LoadLibraryExA", [](const std::wstring& path) { return LoadLibraryExA(narrow(path).c_str(), nullptr, 0); }},
    {"LoadLibraryExW", [](const std::wstring& path) { return LoadLibraryExW(path.c_str(), nullptr, 0); }},
};

Overlay::LoadLibraryHook::LdrLoadDllFunction ntdllLdrLoadDll()
{
    return reinterpret_cast<Overlay::LoadLibraryHook::LdrLoadDllFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "LdrLoadDll")));
}

Overlay::Hook* hookNamed(Overlay::LoadLibraryHook& hook, const std::string& name)
{
    for (Overlay::Hook* record : hook.getHooks()) {
        if (record->name() == name)
            return record;
    }
    return nullptr;
}

// The counted form of text that the loader entry takes; the text must outlive it.
UNICODE_STRING countedName(std::wstring& text)
{
    const auto bytes = static_cast<USHORT>(text.size() * sizeof(wchar_t));
    return {bytes, bytes, text.data()};
}

bool isLoaded(const std::wstring& file)
{
    return GetModuleHandleW(file.c_str()) != nullptr;
}

// Loads and unloads the module; without the hooks every copy loads.
void expectLoads(const LoadFunction& function, const std::wstring& file)
{
    const HMODULE module = function.load(programFolder() + file);
    ASSERT_NE(module, nullptr) << function.hookName << " " << narrow(file) << ": error " << GetLastError();
    EXPECT_NE(GetProcAddress(module, "dummyModuleValue"), nullptr);
    FreeLibrary(module);
}

class LoadLibraryHookTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const LoadFunction& function : loadFunctions) {
            for (const wchar_t* file : blacklistedFiles)
                expectLoads(function, file);
        }
        ASSERT_FALSE(isLoaded(L"fraps64.dll")) << "the control loads must leave nothing loaded";
    }
};

TEST_F(LoadLibraryHookTest, HasTheFourLoadFunctionsThenTheLoaderEntry)
{
    Overlay::LoadLibraryHook hook;
    const Overlay::HookList hooks = hook.getHooks();
    ASSERT_EQ(hooks.size(), 5u);
    const char* names[] = {"LoadLibraryA", "LoadLibraryW", "LoadLibraryExA", "LoadLibraryExW", "LdrLoadDllHook"};
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        EXPECT_EQ(hooks[i]->name(), names[i]);
        EXPECT_FALSE(hooks[i]->attached()) << names[i] << ": construction attaches nothing";
    }
    EXPECT_EQ(hooks[4]->realFunc(), reinterpret_cast<void*>(ntdllLdrLoadDll()));
}

TEST_F(LoadLibraryHookTest, ASecondObjectIsRefusedWhileOneLives)
{
    auto first = std::make_unique<Overlay::LoadLibraryHook>();
    try {
        Overlay::LoadLibraryHook second;
        ADD_FAILURE() << "a second object was built";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Overlay::SingleInstance<class Overlay::LoadLibraryHook>::SingleInstance");
    }
    first.reset();
    Overlay::LoadLibraryHook third;
}

// Each function is hooked alone, so that the loader entry's hook cannot refuse in its place.
TEST_F(LoadLibraryHookTest, EachLoadFunctionRefusesTheBlacklistedNamesWithAccessDenied)
{
    for (const LoadFunction& function : loadFunctions) {
        Overlay::LoadLibraryHook hook;
        Overlay::Hook* record = hookNamed(hook, function.hookName);
        Overlay::attachHooks({record});
        ASSERT_TRUE(record->attached()) << function.hookName;

        for (const wchar_t* file : blacklistedFiles) {
            SetLastError(0);
            EXPECT_EQ(function.load(programFolder() + file), nullptr) << function.hookName << " " << narrow(file);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED))
                << function.hookName << " " << narrow(file);
            SetLastError(0);
            EXPECT_EQ(function.load(file), nullptr) << function.hookName << " " << narrow(file) << " without a folder";
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
            EXPECT_FALSE(isLoaded(file)) << function.hookName << " " << narrow(file);
        }
        expectLoads(function, ordinaryFile);
    }
}

TEST_F(LoadLibraryHookTest, TheLoaderEntryRefusesWithStatusAccessDeniedAndANullHandle)
{
    Overlay::LoadLibraryHook hook;
    Overlay::Hook* record = hookNamed(hook, "LdrLoadDllHook");
    Overlay::attachHooks({record});
    ASSERT_TRUE(record->attached());
    const auto ldrLoadDll = ntdllLdrLoadDll();

    for (const wchar_t* file : blacklistedFiles) {
        std::wstring path = programFolder() + file;
        UNICODE_STRING name = countedName(path);
        PVOID module = reinterpret_cast<PVOID>(0x1234);
        EXPECT_EQ(ldrLoadDll(nullptr, nullptr, &name, &module), statusAccessDenied) << narrow(file);
        EXPECT_EQ(module, nullptr) << narrow(file);
        EXPECT_EQ(ldrLoadDll(nullptr, nullptr, &name, nullptr), statusAccessDenied) << narrow(file) << ", no handle";
        EXPECT_FALSE(isLoaded(file));
    }

    // The counted name ends at the zero within its length.
    std::wstring counted(L"fraps.dll\0ignored.dll", 21);
    UNICODE_STRING withZero = countedName(counted);
    PVOID module = nullptr;
    EXPECT_EQ(ldrLoadDll(nullptr, nullptr, &withZero, &module), statusAccessDenied);

    std::wstring ordinary = programFolder() + ordinaryFile;
    UNICODE_STRING ordinaryName = countedName(ordinary);
    module = nullptr;
    ASSERT_EQ(ldrLoadDll(nullptr, nullptr, &ordinaryName, &module), statusSuccess);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(static_cast<HMODULE>(module), "dummyModuleValue"), nullptr);
    FreeLibrary(static_cast<HMODULE>(module));
}

TEST_F(LoadLibraryHookTest, AllHooksTogetherRefuseAndTheDestructorLetsTheModulesLoadAgain)
{
    {
        Overlay::LoadLibraryHook hook;
        Overlay::attachHooks(hook.getHooks());
        ASSERT_TRUE(Overlay::allAttached(hook.getHooks()));
        for (const LoadFunction& function : loadFunctions) {
            for (const wchar_t* file : blacklistedFiles) {
                SetLastError(0);
                EXPECT_EQ(function.load(programFolder() + file), nullptr) << function.hookName << " " << narrow(file);
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
            }
            expectLoads(function, ordinaryFile);
        }
    }
    for (const LoadFunction& function : loadFunctions)
        expectLoads(function, L"fraps64.dll");
}

TEST_F(LoadLibraryHookTest, SaysItHooksAndLogsNothingForARefusedLoad)
{
    const auto sink = std::make_shared<RecordingSink>(Log::Level::Trace);
    auto core = Log::Core::initialize(Log::Core::modeSynchronous);
    core->rootLogger()->addSink(sink);
    {
        Overlay::LoadLibraryHook hook;
        EXPECT_EQ(sink->messages(), std::vector<std::wstring>{L"Hooking LoadLibrary"});
        EXPECT_EQ(sink->records.at(0).level, Log::Level::Info);
        Overlay::attachHooks(hook.getHooks());
        const std::size_t afterAttach = sink->records.size();
        for (const LoadFunction& function : loadFunctions)
            EXPECT_EQ(function.load(programFolder() + L"fraps.dll"), nullptr);
        EXPECT_EQ(sink->records.size(), afterAttach);
    }
    core.reset();
    Log::Core::shutdown();
}

} // namespace
