#include "log/Core.h"
#include "log/Log.h"
#include "log/LoggerName.h"
#include "tests/log/RecordingSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <windows.h>

namespace {

// Each test gets a fresh synchronous core with a recording sink on the root logger.
class LogCall : public testing::Test {
protected:
    void SetUp() override
    {
        core = Log::Core::initialize(Log::Core::modeSynchronous);
        sink = std::make_shared<RecordingSink>();
        core->rootLogger()->addSink(sink);
        logger = Log::Logger::create("test", nullptr, 0);
    }
    void TearDown() override { Log::Core::shutdown(); }

    std::shared_ptr<Log::Core> core;
    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<Log::Logger> logger;
};

TEST_F(LogCall, DeliversDebugAndAboveButNotTrace)
{
    LOG_TO(logger, Log::Level::Trace, L"trace %1", 1);
    LOG_TO(logger, Log::Level::Debug, L"debug %1", 2);
    LOG_TO(logger, Log::Level::Fatal, L"fatal");
    EXPECT_EQ(sink->messages(), (std::vector<std::wstring>{L"debug 2", L"fatal"}));
    ASSERT_EQ(sink->records.size(), 2u);
    EXPECT_EQ(sink->records[0].level, Log::Level::Debug);
    EXPECT_EQ(sink->records[0].context.threadId, GetCurrentThreadId());
    EXPECT_EQ(sink->records[0].context.processId, GetCurrentProcessId());
}

TEST_F(LogCall, NarrowPatternIsDecodedAsUtf8NarrowArgumentIsWidenedBytewise)
{
    const std::string accented("\xC3\xA9");
    LOG_TO(logger, Log::Level::Info, "p\xC3\xA9 %1", accented);
    LOG_TO(logger, Log::Level::Info, "\xFF");
    LOG_TO(logger, Log::Level::Info, std::string("100% %1 kept"));
    EXPECT_EQ(sink->messages(), (std::vector<std::wstring>{L"p\u00E9 \xFFC3\xFFA9", L"", L"100% %1 kept"}));
}

TEST_F(LogCall, CompilesForEveryArgumentKindInUse)
{
    const std::string s("s");
    const std::wstring w(L"w");
    const char* np = "np";
    const wchar_t* wp = L"wp";
    int object = 0;
    LOG_TO(logger, Log::Level::Info, L"%1 %2 %3 %4", 1, 2u, -3L, 4UL);
    LOG_TO(logger, Log::Level::Info, L"%1 %2 %3", 1ULL, -2LL, true);
    LOG_TO(logger, Log::Level::Info, L"%1 %2 %3 %4 %5", s, w, np, wp, &object);
    LOG_TO(logger, Log::Level::Info, L"%1 %2 %3 %4 %5", "lit", static_cast<unsigned short>(1),
           static_cast<unsigned short>(2), static_cast<unsigned short>(3), static_cast<unsigned short>(4));
    LOG_TO(logger, Log::Level::Info, "%1 %2", L"wide literal", 5);
    LOG_TO(logger, Log::Level::Info, L"%1", static_cast<HWND>(nullptr));
    ASSERT_EQ(sink->records.size(), 6u);
    EXPECT_EQ(sink->records[0].message, L"1 2 -3 4");
    EXPECT_EQ(sink->records[1].message, L"1 -2 1");
    EXPECT_EQ(sink->records[3].message, L"lit 1 2 3 4");
    EXPECT_EQ(sink->records[4].message, L"wide literal 5");
    EXPECT_EQ(sink->records[5].message, L"0000000000000000");
}

TEST_F(LogCall, DroppedTraceCallTakesNoLockAndConvertsNothing)
{
    // A DEBUG call that blocks inside the sink holds the logger's, the core's and the sink's locks.
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    sink->onWrite = [&](const Log::Record&) {
        entered.set_value();
        released.wait();
    };
    auto blocked = std::async(std::launch::async, [&] { LOG_TO(logger, Log::Level::Debug, L"blocking"); });
    entered.get_future().wait();

    auto trace = std::async(std::launch::async, [&] {
        logger->log(Log::Context(__FILE__, __LINE__), Log::Level::Trace, L"%1", 1);
        logger->log(Log::Context(__FILE__, __LINE__), Log::Level::Trace, "narrow %1", 1);
    });
    const bool returned = trace.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    blocked.get();
    EXPECT_TRUE(returned) << "a TRACE call waited for a lock held by another log call";
}

TEST_F(LogCall, ThrowingSinkSwitchesLoggingOffForGood)
{
    sink->onWrite = [](const Log::Record& record) {
        if (record.message == L"boom")
            throw std::runtime_error("sink failed");
    };
    LOG_TO(logger, Log::Level::Info, L"before");
    LOG_TO(logger, Log::Level::Info, L"boom");
    EXPECT_FALSE(core->isEnabled());
    for (int level = 0; level <= 6; ++level)
        EXPECT_FALSE(Log::isEnabled(static_cast<Log::Level>(level))) << "level " << level;
    sink->onWrite = nullptr;
    // Not delivered, and the call returns: the logger's lock was released after the failure.
    auto later = std::async(std::launch::async,
                            [&] { logger->log(Log::Context(__FILE__, __LINE__), Log::Level::Fatal, L"after"); });
    ASSERT_EQ(later.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(sink->messages(), (std::vector<std::wstring>{L"before"}));
}

TEST_F(LogCall, LogErrorLogsWhatUnexpandedAndReturnsTheSameObject)
{
    const std::runtime_error error("failed %1 here");
    const auto& returned = Log::logError(logger, error, Log::Context(__FILE__, __LINE__));
    EXPECT_EQ(&returned, &error);
    ASSERT_EQ(sink->records.size(), 1u);
    EXPECT_EQ(sink->records[0].message, L"failed %1 here");
    EXPECT_EQ(sink->records[0].level, Log::Level::Error);
    EXPECT_EQ(&Log::logError(nullptr, error, Log::Context(__FILE__, __LINE__)), &error);
}

TEST(LogCallWithoutCore, DoesNothingAndLeavesLoggerUninitialised)
{
    auto logger = Log::Logger::create("early", nullptr, 0);
    auto earlySink = std::make_shared<RecordingSink>();
    logger->addSink(earlySink);
    EXPECT_TRUE(logger->sinks().empty()) << "a sink added before any core was kept";
    for (int level = 0; level <= 6; ++level)
        EXPECT_FALSE(Log::isEnabled(static_cast<Log::Level>(level)));
    LOG_TO(logger, Log::Level::Fatal, L"lost %1", 1);

    auto core = Log::Core::initialize(Log::Core::modeSynchronous);
    auto sink = std::make_shared<RecordingSink>();
    core->rootLogger()->addSink(sink);
    logger->addSink(earlySink);
    LOG_TO(logger, Log::Level::Info, L"kept");
    Log::Core::shutdown();
    EXPECT_EQ(sink->messages(), (std::vector<std::wstring>{L"kept"}));
    EXPECT_EQ(earlySink->messages(), (std::vector<std::wstring>{L"kept"}));
    EXPECT_FALSE(Log::isEnabled(Log::Level::Fatal));
}

TEST(LoggerName, JoinsTheLastThreeElementsWithBackslashes)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"a.cpp", "p@a.cpp(7)"},
        {"src/impl/x.cpp", "p@src\\impl\\x.cpp(7)"},
        {"D:\\w\\hudlink\\impl\\_maintenance\\stdafx.h", "p@impl\\_maintenance\\stdafx.h(7)"},
        {"D:\\a.cpp", "p@D:\\a.cpp(7)"},
        {"/a/b", "p@\\a\\b(7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log::makeLoggerName("p", c.path, 7), c.expected) << c.path;
}

} // namespace
