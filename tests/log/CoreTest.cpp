#include "log/Core.h"
#include "log/Log.h"
#include "tests/log/RecordingSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace {

TEST(Core, SecondInitializeThrowsUntilShutdown)
{
    auto first = Log::Core::initialize(Log::Core::modeSynchronous);
    EXPECT_THROW(Log::Core::initialize(Log::Core::modeSynchronous), Log::Errors::AlreadyInitialized);
    EXPECT_EQ(Log::Core::instance(), first);
    Log::Core::shutdown();
    EXPECT_EQ(Log::Core::instance(), nullptr);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_NE(Log::Core::initialize(Log::Core::modeSynchronous), nullptr);
    Log::Core::shutdown();
    EXPECT_THAT(
        [] { Log::Errors::AlreadyInitialized().rethrow(); },
        testing::ThrowsMessage<Log::Errors::AlreadyInitialized>(testing::StrEq("Logger is already initialized")));
}

TEST(Core, TagIdsAreFnv1aHashesAndUnknownIdsHaveEmptyNames)
{
    Log::Core core(Log::Core::modeSynchronous);
    EXPECT_EQ(core.registerTags({"x", ""}),
              (std::vector<std::uint64_t>{0xAF63F54C86021707ULL, 14695981039346656037ULL}));
    EXPECT_EQ(core.tagNames({0xAF63F54C86021707ULL, 42}), (std::vector<std::string>{"x", ""}));
    core.stop();
}

TEST(Core, DestroyedWithoutStopEndsItsWorkerFirst)
{
    // Its only failure is a crash: a running worker left joinable would end the process when the
    // core goes.
    auto core = std::make_unique<Log::Core>(Log::Core::modeAsynchronous);
    const Log::Record record(Log::Context("f", 1), Log::Level::Info, L"queued");
    core->push(core->rootLogger(), record, {});
    core.reset();
    SUCCEED();
}

class CoreWithSinks : public testing::Test {
protected:
    void SetUp() override { core = Log::Core::initialize(Log::Core::modeSynchronous); }
    void TearDown() override { Log::Core::shutdown(); }
    std::shared_ptr<Log::Core> core;
};

TEST_F(CoreWithSinks, TagsOfLoggersNearerTheRootComeFirst)
{
    auto parent = Log::Logger::create("parent", nullptr, 1, "b");
    auto child = Log::Logger::create("child", parent, 1, "a");
    auto childSink = std::make_shared<RecordingSink>();
    auto parentSink = std::make_shared<RecordingSink>();
    auto rootSink = std::make_shared<RecordingSink>();
    child->addSink(childSink);
    parent->addSink(parentSink);
    core->rootLogger()->addSink(rootSink);
    LOG_TO(child, Log::Level::Info, L"tagged");
    ASSERT_EQ(childSink->tags.size(), 1u);
    EXPECT_EQ(childSink->tags[0], (std::vector<std::string>{"a"}));
    ASSERT_EQ(parentSink->tags.size(), 1u);
    EXPECT_EQ(parentSink->tags[0], (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(rootSink->tags.size(), 1u);
    EXPECT_EQ(rootSink->tags[0], (std::vector<std::string>{"b", "a"}));
}

TEST_F(CoreWithSinks, SinkTakesRecordsOfAtLeastItsLevel)
{
    auto warnSink = std::make_shared<RecordingSink>(Log::Level::Warn);
    core->rootLogger()->addSink(warnSink);
    auto logger = Log::Logger::create("l", nullptr, 0);
    LOG_TO(logger, Log::Level::Info, L"info");
    LOG_TO(logger, Log::Level::Warn, L"warn");
    EXPECT_EQ(warnSink->messages(), std::vector<std::wstring>{L"warn"});
}

TEST_F(CoreWithSinks, StopFlushesAndRemovesSinksAndLoggingEnds)
{
    auto sink = std::make_shared<RecordingSink>();
    core->rootLogger()->addSink(sink);
    Log::Core::shutdown();
    EXPECT_EQ(sink.use_count(), 1) << "the root logger still holds the sink";
    auto logger = Log::Logger::create("l", nullptr, 0);
    LOG_TO(logger, Log::Level::Fatal, L"after");
    EXPECT_TRUE(sink->records.empty());
    core = Log::Core::initialize(Log::Core::modeSynchronous);
}

TEST(RecordTags, MergesNewIdsInFrontOnce)
{
    Log::Record record(Log::Context("f", 1), Log::Level::Info, L"m");
    record.addTags({});
    EXPECT_TRUE(record.tagIds.empty());
    record.addTags({1, 2});
    EXPECT_EQ(record.tagIds, (std::vector<std::uint64_t>{1, 2}));
    record.addTags({3, 1});
    EXPECT_EQ(record.tagIds, (std::vector<std::uint64_t>{3, 1, 2}));
    record.addTags({9, 9});
    EXPECT_EQ(record.tagIds, (std::vector<std::uint64_t>{9, 3, 1, 2}));
    Log::Record copy = record;
    copy.addTags({5});
    EXPECT_EQ(record.tagIds.size(), 4u);
}

TEST(LevelName, TableAndEverythingElseIsDebug)
{
    const std::pair<int, const wchar_t*> cases[] = {{0, L"MAX"},   {1, L"TRACE"}, {2, L"DEBUG"},
                                                    {3, L"INFO"},  {4, L"WARN"},  {5, L"ERROR"},
                                                    {6, L"FATAL"}, {7, L"DEBUG"}, {-1, L"DEBUG"}};
    for (const auto& c : cases)
        EXPECT_EQ(Log::levelName(static_cast<Log::Level>(c.first)), c.second) << c.first;
}

TEST(Context, TimeIsTheSystemClockIn100NsSince1970)
{
    const Log::Context context("f", 3);
    const auto seconds = context.time / 10000000;
    EXPECT_LE(std::abs(seconds - static_cast<std::int64_t>(std::time(nullptr))), 2);
    EXPECT_STREQ(context.file, "f");
    EXPECT_EQ(context.line, 3u);
}

// The worker stalls inside the first write while the queue fills up.
class AsyncCore : public testing::Test {
protected:
    void SetUp() override
    {
        core = Log::Core::initialize(Log::Core::modeAsynchronous);
        sink = std::make_shared<RecordingSink>();
        sink->onWrite = [this](const Log::Record& record) {
            if (record.message != L"first")
                return;
            entered.set_value();
            released.wait();
            if (throwOnFirst)
                throw std::runtime_error("sink failed");
        };
        core->rootLogger()->addSink(sink);
        logger = Log::Logger::create("async", nullptr, 0);
        LOG_TO(logger, Log::Level::Info, L"first");
        entered.get_future().wait();
    }
    void TearDown() override { Log::Core::shutdown(); }

    std::shared_ptr<Log::Core> core;
    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<Log::Logger> logger;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool throwOnFirst = false;
};

TEST_F(AsyncCore, FullQueueEndsWithOverflowWarningAndDropsTheRest)
{
    for (int i = 1; i <= 250; ++i)
        LOG_TO(logger, Log::Level::Info, L"record %1", i);
    release.set_value();
    Log::Core::shutdown();
    ASSERT_EQ(sink->records.size(), 201u);
    EXPECT_EQ(sink->records[199].message, L"record 199");
    const auto& warning = sink->records[200];
    EXPECT_EQ(warning.message, L"Log buffer overflow: some messages may be lost!");
    EXPECT_EQ(warning.level, Log::Level::Warn);
    EXPECT_STREQ(warning.context.file, "core.cpp");
    EXPECT_EQ(warning.context.line, 396u);
    core = Log::Core::initialize(Log::Core::modeSynchronous);
}

TEST_F(AsyncCore, FailingDeliveryEndsTheWorkerAndQueuedEntriesAreLost)
{
    throwOnFirst = true;
    for (int i = 1; i <= 5; ++i)
        LOG_TO(logger, Log::Level::Info, L"record %1", i);
    release.set_value();
    Log::Core::shutdown();
    EXPECT_FALSE(core->isEnabled());
    EXPECT_TRUE(sink->records.empty());
    core = Log::Core::initialize(Log::Core::modeSynchronous);
}

} // namespace
