#include "CodeBuffer.h"
#include "KitUnderTest.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Three functions in one buffer: two that either kit can hook, one too short for both.
struct Targets {
    CodeBuffer code;
    void* first;
    void* second;
    void* tooShort;

    Targets()
    {
        code.seek(0);
        code.padTo(16).movEax(1).ret();
        code.seek(0x40);
        code.padTo(0x50).movEax(2).ret();
        code.seek(0x80);
        code.ret();
        first = code.at(0);
        second = code.at(0x40);
        tooShort = code.at(0x80);
    }

    std::vector<std::uint8_t> bytes() const { return {code.at(0), code.at(0) + 0x90}; }
};

int replacementOne()
{
    return 101;
}
int replacementTwo()
{
    return 102;
}

int call(void* function)
{
    return reinterpret_cast<int (*)()>(function)();
}

std::vector<std::string> mhookLines;

void collectLine(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    mhookLines.emplace_back(buffer);
}

TEST(MhookKit, HooksWhatItCanOfABatchAndSaysWhyNotTheRest)
{
    Targets targets;
    mhookLines.clear();
    Mhook_SetLogCallback(&collectLine);
    void* first = targets.first;
    void* second = targets.second;
    void* tooShort = targets.tooShort;
    MhookHookEntry hooks[] = {
        {&first, reinterpret_cast<void*>(&replacementOne), 0},
        {&tooShort, reinterpret_cast<void*>(&replacementOne), 0},
        {&second, reinterpret_cast<void*>(&replacementTwo), 0},
    };
    EXPECT_EQ(Mhook_SetHookEx(hooks, 3), 2);
    EXPECT_NE(hooks[0].hooked, 0);
    EXPECT_EQ(hooks[1].hooked, 0);
    EXPECT_NE(hooks[2].hooked, 0);
    EXPECT_EQ(tooShort, targets.tooShort);
    EXPECT_EQ(call(targets.first), 101);
    EXPECT_EQ(call(targets.second), 102);
    EXPECT_EQ(call(first), 1);

    MhookUnhookEntry unhooks[] = {{&first, 0}, {&tooShort, 0}, {&second, 0}};
    EXPECT_EQ(Mhook_UnhookEx(unhooks, 3), 2);
    EXPECT_NE(unhooks[0].unhooked, 0u);
    EXPECT_EQ(unhooks[1].unhooked, 0u);
    EXPECT_NE(unhooks[2].unhooked, 0u);
    EXPECT_EQ(first, targets.first);
    EXPECT_EQ(second, targets.second);
    Mhook_SetLogCallback(nullptr);

    ASSERT_FALSE(mhookLines.empty());
    bool saidTooShort = false;
    for (const auto& line : mhookLines) {
        EXPECT_EQ(line.rfind("mhooks: ", 0), 0u) << line;
        saidTooShort |= line.find("too short") != std::string::npos;
    }
    EXPECT_TRUE(saidTooShort) << "no line says why the third function was not hooked";
    const auto count = mhookLines.size();
    Mhook_SetHookEx(hooks, 1);
    Mhook_UnhookEx(unhooks, 1);
    EXPECT_EQ(mhookLines.size(), count) << "lines still reach a removed callback";
}

TEST(MhookKit, LeavesAJumpThatSomeoneElseOverwroteAlone)
{
    Targets targets;
    void* first = targets.first;
    MhookHookEntry hook{&first, reinterpret_cast<void*>(&replacementOne), 0};
    ASSERT_EQ(Mhook_SetHookEx(&hook, 1), 1);
    DWORD old = 0;
    auto* code = static_cast<std::uint8_t*>(targets.first);
    VirtualProtect(code, 16, PAGE_EXECUTE_READWRITE, &old);
    std::vector<std::uint8_t> theirs(code, code + 14);
    theirs[13] ^= 0xFF; // another hook's address
    std::memcpy(code, theirs.data(), theirs.size());

    void* trampoline = first;
    MhookUnhookEntry unhook{&first, 0};
    EXPECT_EQ(Mhook_UnhookEx(&unhook, 1), 0);
    EXPECT_EQ(unhook.unhooked, 0u);
    EXPECT_EQ(first, trampoline);
    EXPECT_EQ(std::vector<std::uint8_t>(code, code + 14), theirs);

    theirs[13] ^= 0xFF; // the other hook goes away again
    std::memcpy(code, theirs.data(), theirs.size());
    EXPECT_EQ(Mhook_UnhookEx(&unhook, 1), 1);
    EXPECT_EQ(first, targets.first);
}

TEST(DetoursKit, CommitsAllChangesOrNone)
{
    Targets targets;
    const auto before = targets.bytes();
    void* first = targets.first;
    void* tooShort = targets.tooShort;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourUpdateThread(GetCurrentThread()), NO_ERROR);
    EXPECT_EQ(DetourAttach(&first, reinterpret_cast<void*>(&replacementOne)), NO_ERROR);
    EXPECT_EQ(DetourAttach(&tooShort, reinterpret_cast<void*>(&replacementTwo)), ERROR_INVALID_BLOCK);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_BLOCK);
    EXPECT_EQ(first, targets.first) << "a failed commit published a trampoline";
    EXPECT_EQ(targets.bytes(), before) << "a failed commit wrote code";
    EXPECT_EQ(call(targets.first), 1);

    void* second = targets.second;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    DetourAttach(&first, reinterpret_cast<void*>(&replacementOne));
    DetourAttach(&second, reinterpret_cast<void*>(&replacementTwo));
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(call(targets.first), 101);
    EXPECT_EQ(call(targets.second), 102);
    EXPECT_EQ(call(first), 1);
    EXPECT_EQ(call(second), 2);

    // A detach naming the wrong detour fails the whole transaction: the other hook stays too.
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourDetach(&first, reinterpret_cast<void*>(&replacementOne)), NO_ERROR);
    EXPECT_NE(DetourDetach(&second, reinterpret_cast<void*>(&replacementOne)), NO_ERROR);
    EXPECT_NE(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(call(targets.first), 101);

    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    DetourDetach(&first, reinterpret_cast<void*>(&replacementOne));
    DetourDetach(&second, reinterpret_cast<void*>(&replacementTwo));
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(first, targets.first);
    EXPECT_EQ(second, targets.second);
    EXPECT_EQ(targets.bytes(), before);
}

TEST(DetoursKit, RefusesChangesOutsideATransaction)
{
    Targets targets;
    void* first = targets.first;
    EXPECT_EQ(DetourAttach(&first, reinterpret_cast<void*>(&replacementOne)), ERROR_INVALID_OPERATION);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_OPERATION);
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourTransactionBegin(), ERROR_INVALID_OPERATION) << "a second transaction while one is open";
    EXPECT_EQ(DetourTransactionCommit(), NO_ERROR) << "an empty transaction";
    EXPECT_EQ(first, targets.first);
}

} // namespace

namespace {

DWORD protectionOf(const void* address)
{
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(address, &info, sizeof info);
    return info.Protect;
}

class BothKitRules : public testing::TestWithParam<KitUnderTest> {};

// Two targets on one page, changed in one batch: the page must end as it began, not writable.
TEST_P(BothKitRules, RestoresThePageProtectionOfTargetsThatShareAPage)
{
    const KitUnderTest& kit = GetParam();
    Targets targets;
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(targets.code.at(0), CodeBuffer::size, PAGE_EXECUTE_READ, &old));
    void* first = targets.first;
    void* second = targets.second;
    const bool mhook = kit.patchSize == mhookKit.patchSize;
    if (mhook) {
        MhookHookEntry hooks[] = {{&first, reinterpret_cast<void*>(&replacementOne), 0},
                                  {&second, reinterpret_cast<void*>(&replacementTwo), 0}};
        ASSERT_EQ(Mhook_SetHookEx(hooks, 2), 2);
    } else {
        ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
        DetourAttach(&first, reinterpret_cast<void*>(&replacementOne));
        DetourAttach(&second, reinterpret_cast<void*>(&replacementTwo));
        ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    }
    EXPECT_EQ(protectionOf(targets.first), static_cast<DWORD>(PAGE_EXECUTE_READ)) << "after attaching";
    EXPECT_EQ(call(targets.second), 102);

    if (mhook) {
        MhookUnhookEntry unhooks[] = {{&first, 0}, {&second, 0}};
        ASSERT_EQ(Mhook_UnhookEx(unhooks, 2), 2);
    } else {
        ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
        DetourDetach(&first, reinterpret_cast<void*>(&replacementOne));
        DetourDetach(&second, reinterpret_cast<void*>(&replacementTwo));
        ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    }
    EXPECT_EQ(protectionOf(targets.first), static_cast<DWORD>(PAGE_EXECUTE_READ)) << "after detaching";
    VirtualProtect(targets.code.at(0), CodeBuffer::size, old, &old);
}

// A target whose first bytes straddle two pages of different protection, as where generated code
// meets a module's: each page must keep its own, and the writable one must not spread.
TEST_P(BothKitRules, GivesEachOfTwoPagesItsOwnProtectionBack)
{
    const KitUnderTest& kit = GetParam();
    constexpr std::size_t page = 4096;
    auto* pages =
        static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
    ASSERT_NE(pages, nullptr);
    std::uint8_t* function = pages + page - 4;
    const std::uint8_t body[] = {
        0x48, 0x8D, 0xA4, 0x24, 0x00, 0x00, 0x00, 0x00, // lea rsp, [rsp]
        0x48, 0x8D, 0xA4, 0x24, 0x00, 0x00, 0x00, 0x00, // lea rsp, [rsp]
        0xB8, 0x07, 0x00, 0x00, 0x00,                   // mov eax, 7
        0xC3,                                           // ret
    };
    std::memcpy(function, body, sizeof body);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_EXECUTE_READ, &old));
    const std::vector<std::uint8_t> before(function, function + sizeof body);

    void* target = function;
    ASSERT_TRUE(kit.attach(&target, reinterpret_cast<void*>(&replacementOne)));
    EXPECT_EQ(call(function), 101);
    EXPECT_EQ(call(target), 7);
    EXPECT_EQ(protectionOf(pages), static_cast<DWORD>(PAGE_EXECUTE_READWRITE)) << "first page, after attaching";
    EXPECT_EQ(protectionOf(pages + page), static_cast<DWORD>(PAGE_EXECUTE_READ)) << "second page, after attaching";

    ASSERT_TRUE(kit.detach(&target, reinterpret_cast<void*>(&replacementOne)));
    EXPECT_EQ(std::vector<std::uint8_t>(function, function + sizeof body), before);
    EXPECT_EQ(protectionOf(pages), static_cast<DWORD>(PAGE_EXECUTE_READWRITE)) << "first page, after detaching";
    EXPECT_EQ(protectionOf(pages + page), static_cast<DWORD>(PAGE_EXECUTE_READ)) << "second page, after detaching";
    VirtualFree(pages, 0, MEM_RELEASE);
}

INSTANTIATE_TEST_SUITE_P(BothKits, BothKitRules, testing::Values(mhookKit, detoursKit), kitName);

// The thread snapshot fails while failSnapshots is set: the Detours kit hooks the system's function.
using SnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
void* realSnapshot = nullptr;
bool failSnapshots = false;

HANDLE WINAPI failingSnapshot(DWORD flags, DWORD process)
{
    if (failSnapshots) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<SnapshotFunction>(realSnapshot)(flags, process);
}

// Two targets on one page, and the other threads cannot be listed: nothing is patched, and the page
// must end as it began, not writable.
TEST(MhookKit, RestoresThePageProtectionWhenTheThreadsCannotBeListed)
{
    realSnapshot = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "CreateToolhelp32Snapshot"));
    ASSERT_NE(realSnapshot, nullptr);
    ASSERT_TRUE(detoursAttach(&realSnapshot, reinterpret_cast<void*>(&failingSnapshot)));

    Targets targets;
    const auto before = targets.bytes();
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(targets.code.at(0), CodeBuffer::size, PAGE_EXECUTE_READ, &old));
    void* first = targets.first;
    void* second = targets.second;
    MhookHookEntry hooks[] = {{&first, reinterpret_cast<void*>(&replacementOne), 0},
                              {&second, reinterpret_cast<void*>(&replacementTwo), 0}};
    failSnapshots = true;
    EXPECT_EQ(Mhook_SetHookEx(hooks, 2), 0);
    failSnapshots = false;
    EXPECT_EQ(hooks[0].hooked, 0);
    EXPECT_EQ(hooks[1].hooked, 0);
    EXPECT_EQ(first, targets.first);
    EXPECT_EQ(targets.bytes(), before);
    EXPECT_EQ(protectionOf(targets.first), static_cast<DWORD>(PAGE_EXECUTE_READ)) << "after a refused hook";

    ASSERT_EQ(Mhook_SetHookEx(hooks, 2), 2);
    MhookUnhookEntry unhooks[] = {{&first, 0}, {&second, 0}};
    failSnapshots = true;
    EXPECT_EQ(Mhook_UnhookEx(unhooks, 2), 0);
    failSnapshots = false;
    EXPECT_EQ(call(targets.first), 101) << "a refused unhook took the hook away";
    EXPECT_EQ(protectionOf(targets.first), static_cast<DWORD>(PAGE_EXECUTE_READ)) << "after a refused unhook";

    ASSERT_EQ(Mhook_UnhookEx(unhooks, 2), 2);
    EXPECT_EQ(targets.bytes(), before);
    VirtualProtect(targets.code.at(0), CodeBuffer::size, old, &old);
    EXPECT_TRUE(detoursDetach(&realSnapshot, reinterpret_cast<void*>(&failingSnapshot)));
}

} // namespace
