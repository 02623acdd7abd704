#include "hudlink/impl/ProcessModules.h"

#include "err/CodeBasedError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

const ModuleInfo* find(const std::vector<ModuleInfo>& modules, HMODULE handle)
{
    const auto it =
        std::find_if(modules.begin(), modules.end(), [&](const ModuleInfo& m) { return m.handle == handle; });
    return it == modules.end() ? nullptr : &*it;
}

TEST(ProcessModules, ListsTheModulesOfThisProcess)
{
    const std::vector<ModuleInfo> modules = getProcessModules();
    ASSERT_FALSE(modules.empty());

    wchar_t exePath[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, exePath, MAX_PATH), 0u);
    // The snapshot lists the executable first.
    EXPECT_EQ(modules.front().handle, GetModuleHandleW(nullptr));
    EXPECT_EQ(lower(modules.front().path), lower(exePath));
    EXPECT_EQ(lower(modules.front().name), L"load_library_tests.exe");

    for (const wchar_t* name : {L"ntdll.dll", L"kernel32.dll", L"msvcrt.dll"}) {
        const ModuleInfo* module = find(modules, GetModuleHandleW(name));
        ASSERT_NE(module, nullptr) << "no entry for " << testing::PrintToString(std::wstring(name));
        EXPECT_EQ(lower(module->name), name);
        wchar_t path[MAX_PATH] = {};
        ASSERT_NE(GetModuleFileNameW(module->handle, path, MAX_PATH), 0u);
        EXPECT_EQ(lower(module->path), lower(path));
    }
}

// The real calls, with failures scripted on top: Wine's snapshot never fails.
class ScriptedSnapshotApi : public ModuleSnapshotApi {
public:
    int snapshotFailures = 0; // the first calls that fail
    DWORD snapshotError = ERROR_BAD_LENGTH;
    int modulesBeforeFailure = -1; // entries given before the walk fails; -1 never
    DWORD walkError = ERROR_ACCESS_DENIED;
    mutable int snapshotCalls = 0;
    mutable int modulesGiven = 0;

    HANDLE createSnapshot(DWORD flags, DWORD processId) const override
    {
        if (snapshotCalls++ < snapshotFailures) {
            SetLastError(snapshotError);
            return INVALID_HANDLE_VALUE;
        }
        return system().createSnapshot(flags, processId);
    }

    BOOL firstModule(HANDLE snapshot, MODULEENTRY32W* entry) const override
    {
        modulesGiven = 0;
        return step(system().firstModule(snapshot, entry));
    }

    BOOL nextModule(HANDLE snapshot, MODULEENTRY32W* entry) const override
    {
        return step(system().nextModule(snapshot, entry));
    }

private:
    BOOL step(BOOL found) const
    {
        if (modulesGiven == modulesBeforeFailure) {
            SetLastError(walkError);
            return FALSE;
        }
        modulesGiven += found ? 1 : 0;
        return found;
    }
};

// The system error of the code, with the listing's message.
void expectFailure(const ScriptedSnapshotApi& api, DWORD code)
{
    try {
        getProcessModules(api);
        ADD_FAILURE() << "no error for code " << code;
    } catch (const Err::CodeBasedError<Err::SystemError_t>& error) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.message(), "Failed to get process modules");
    }
}

TEST(ProcessModules, AsksForTheSnapshotAgainWhileItReportsABadLength)
{
    ScriptedSnapshotApi api;
    api.snapshotFailures = 4;
    EXPECT_EQ(getProcessModules(api).size(), getProcessModules().size());
    EXPECT_EQ(api.snapshotCalls, 5);
}

TEST(ProcessModules, GivesUpOnABadLengthAfterAFewAttempts)
{
    ScriptedSnapshotApi api;
    api.snapshotFailures = 1000;
    expectFailure(api, ERROR_BAD_LENGTH);
    EXPECT_EQ(api.snapshotCalls, 5);
}

TEST(ProcessModules, FailsAtOnceOnAnyOtherSnapshotError)
{
    ScriptedSnapshotApi api;
    api.snapshotFailures = 1;
    api.snapshotError = ERROR_ACCESS_DENIED;
    expectFailure(api, ERROR_ACCESS_DENIED);
    EXPECT_EQ(api.snapshotCalls, 1);
}

// A walk that stops early would hide the modules after it from the blacklist check.
TEST(ProcessModules, FailsWhenTheWalkStopsBeforeTheEndOfTheList)
{
    for (const int given : {0, 1, 3}) {
        ScriptedSnapshotApi api;
        api.modulesBeforeFailure = given;
        expectFailure(api, ERROR_ACCESS_DENIED);
        EXPECT_EQ(api.modulesGiven, given);
    }
}

TEST(ProcessModules, AnEmptySnapshotIsAnEmptyList)
{
    ScriptedSnapshotApi api;
    api.modulesBeforeFailure = 0;
    api.walkError = ERROR_NO_MORE_FILES;
    EXPECT_TRUE(getProcessModules(api).empty());
}

} // namespace
