#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "hudlink/impl/hook_utils/MhookLogger.h"
#include "log/Logger.h"
#include "tests/log/LogCapture.h"
#include "tests/platform/hooking/CodeBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Function = int (*)();

// Functions for the real kits: two that both can hook, one only Detours can (jmp [rip+x] then
// padding, shorter than mhook's 14 bytes), two that neither can (a lone ret).
struct Targets {
    CodeBuffer code;
    Function both1, both2, detoursOnly, neither1, neither2;

    Targets()
    {
        code.seek(0x000);
        code.padTo(0x010).movEax(1).ret();
        code.seek(0x040);
        code.padTo(0x050).movEax(2).ret();
        code.seek(0x100);
        code.movEax(3).ret();
        code.seek(0x140);
        code.put64(reinterpret_cast<std::uintptr_t>(code.at(0x100)));
        code.seek(0x080);
        code.put({0xFF, 0x25}).rel32(0x140);
        code.seek(0x0C0);
        code.ret();
        code.seek(0x0E0);
        code.ret();
        both1 = function(0x000);
        both2 = function(0x040);
        detoursOnly = function(0x080);
        neither1 = function(0x0C0);
        neither2 = function(0x0E0);
    }

    Function function(std::size_t offset) const { return reinterpret_cast<Function>(code.at(offset)); }
    std::vector<std::uint8_t> bytes() const { return {code.at(0), code.at(0) + 0x100}; }
};

Overlay::Hook* current[2] = {};
int replacement0()
{
    return reinterpret_cast<Function>(current[0]->realFunc())() + 100;
}
int replacement1()
{
    return reinterpret_cast<Function>(current[1]->realFunc())() + 200;
}

class HookEngine : public testing::Test {
protected:
    static void SetUpTestSuite() { LogCapture::instance(); }

    void SetUp() override
    {
        Overlay::initHooking();
        LogCapture::instance().clear();
    }

    void TearDown() override { Overlay::deinitHooking(); }

    struct Line {
        Log::Level level;
        std::wstring message;
    };

    static std::vector<Line> lines()
    {
        std::vector<Line> result;
        for (const auto& record : LogCapture::instance().records())
            result.push_back({record.level, record.message});
        return result;
    }

    static std::string collected() { return MhookLogger::instance()->text(); }
};

TEST_F(HookEngine, GivesMhookTheBatchFirstAndDetoursOnlyWhatMhookLeft)
{
    Targets targets;
    const auto before = targets.bytes();
    Overlay::Hook a(targets.both1, &replacement0, "A");
    Overlay::Hook c(targets.detoursOnly, &replacement1, "C");
    current[0] = &a;
    current[1] = &c;

    Overlay::attachHooks({&a, nullptr, &c});
    ASSERT_TRUE(a.attached());
    ASSERT_TRUE(c.attached());
    EXPECT_EQ(a.engine(), Overlay::Hook::engineMhook);
    EXPECT_EQ(c.engine(), Overlay::Hook::engineDetours);
    EXPECT_EQ(targets.both1(), 101);
    EXPECT_EQ(targets.detoursOnly(), 203);
    EXPECT_TRUE(Overlay::allAttached({&a, &c}));
    const auto attachLines = lines();
    ASSERT_EQ(attachLines.size(), 2u) << "one line per hook and no dump when every hook attached";
    EXPECT_EQ(attachLines[0].message, L"Hook : A : Ok");
    EXPECT_EQ(attachLines[0].level, Log::Level::Info);
    EXPECT_EQ(attachLines[1].message, L"Hook : C : Ok");

    LogCapture::instance().clear();
    Overlay::detachHooks({&c, &a});
    EXPECT_FALSE(a.attached());
    EXPECT_FALSE(c.attached());
    EXPECT_EQ(targets.bytes(), before);
    const std::string unhookText = collected();
    EXPECT_NE(unhookText.find("Mhook_UnhookEx: 1 function(s)"), std::string::npos)
        << "mhook must get only the hook it attached:\n"
        << unhookText;
    EXPECT_EQ(unhookText.find("not unhooked"), std::string::npos) << unhookText;
    const auto detachLines = lines();
    ASSERT_EQ(detachLines.size(), 2u);
    EXPECT_EQ(detachLines[0].message, L"Unhook : C : Ok");
    EXPECT_EQ(detachLines[1].message, L"Unhook : A : Ok");
}

TEST_F(HookEngine, LogsAFailedCommitBothFailuresAndTheMhookTextInOneRecord)
{
    Targets targets;
    Overlay::Hook d(targets.neither1, &replacement0, "D");
    Overlay::Hook e(targets.neither2, &replacement1, "E");
    Overlay::attachHooks({&d, &e});
    EXPECT_FALSE(d.attached());
    EXPECT_FALSE(e.attached());
    EXPECT_FALSE(Overlay::allAttached({&d, &e}));

    const auto logged = lines();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].message, L"Detours attach error = " + std::to_wstring(ERROR_INVALID_BLOCK));
    EXPECT_EQ(logged[1].message, L"Hook : D : Failed");
    EXPECT_EQ(logged[2].message, L"Hook : E : Failed");
    const std::wstring& dump = logged[3].message;
    EXPECT_EQ(dump.rfind(L"Mhook Dump Start:\nmhooks: ", 0), 0u) << dump;
    const std::wstring end = L"\nMhook Dump End";
    ASSERT_GT(dump.size(), end.size());
    EXPECT_EQ(dump.substr(dump.size() - end.size()), end) << dump;
    EXPECT_NE(dump.find(L"too short"), std::wstring::npos) << dump;
    for (const auto& line : logged)
        EXPECT_EQ(line.level, Log::Level::Error) << line.message;

    // A failed hook is tried again by the next attach that holds it.
    LogCapture::instance().clear();
    Overlay::attachHooks({&d});
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(HookEngine, AnAttachedListNeedsNoKitAndLogsNothing)
{
    Targets targets;
    Overlay::Hook a(targets.both1, &replacement0, "A");
    current[0] = &a;
    Overlay::attachHooks({&a});
    ASSERT_TRUE(a.attached());
    const std::string text = collected();
    LogCapture::instance().clear();

    Overlay::attachHooks({&a, nullptr});
    Overlay::detachHooks({nullptr});
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(collected(), text) << "mhook was called (its text was cleared)";
    EXPECT_TRUE(Overlay::allAttached({}));
}

TEST_F(HookEngine, AFailedDetachKeepsTheHookAndWritesNoDump)
{
    Targets targets;
    Overlay::Hook a(targets.both1, &replacement0, "A");
    current[0] = &a;
    Overlay::attachHooks({&a});
    ASSERT_TRUE(a.attached());
    auto* code = targets.code.at(0);
    code[13] ^= 0xFF; // another program's jump now
    LogCapture::instance().clear();

    Overlay::detachHooks({&a});
    EXPECT_TRUE(a.attached());
    const auto logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].message, L"Unhook : A : Failed");
    EXPECT_EQ(logged[0].level, Log::Level::Error);

    code[13] ^= 0xFF;
    a.detach();
    EXPECT_FALSE(a.attached());
}

TEST_F(HookEngine, TheRecordRefusesNullFunctionsAndDetachesWhenDestroyed)
{
    Targets targets;
    const auto before = targets.bytes();
    try {
        Overlay::Hook bad(static_cast<Function>(nullptr), &replacement0, "Bad");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Bad: realFunc is null");
    }
    try {
        Overlay::Hook bad(targets.both1, static_cast<Function>(nullptr), "Bad");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Bad: hookFunc is null");
    }

    {
        Overlay::Hook a(targets.both1, &replacement0, "A");
        current[0] = &a;
        EXPECT_FALSE(a.attached());
        Overlay::attachHooks({&a});
        ASSERT_TRUE(a.attached());
        LogCapture::instance().clear();
    }
    EXPECT_EQ(targets.bytes(), before);
    const auto logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].message, L"Unhook : A : Ok");
}

} // namespace
