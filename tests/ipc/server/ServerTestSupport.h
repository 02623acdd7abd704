#pragma once
// Helpers of the server tests: pipe names of their own, the sample host's record of a call and
// a fresh log core for each test.

#include "log/Core.h"
#include "log/Log.h"
#include "tests/log/RecordingSink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Overlay::Ipc::ServerTests {

// A pipe name no other test (of this or another process) uses.
inline std::string uniqueName(const char* prefix)
{
    static std::atomic<int> counter{0};
    return prefix + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter);
}

// The sample host's record of a call with one argument: its name, then the argument as Thrift
// prints it.
template <typename T>
std::string recordOf(const char* method, const T& value)
{
    std::ostringstream out;
    out << method << ' ' << value;
    return out.str();
}

// Each test gets a fresh synchronous core with a recording sink on the root logger, and a logger
// of the given name to hand to the code under test.
class LoggedTest : public testing::Test {
protected:
    explicit LoggedTest(const char* loggerName) : loggerName_(loggerName) {}

    void SetUp() override
    {
        core = Log::Core::initialize(Log::Core::modeSynchronous);
        sink = std::make_shared<RecordingSink>();
        core->rootLogger()->addSink(sink);
        logger = Log::Logger::create(loggerName_, nullptr, 0);
    }
    void TearDown() override { Log::Core::shutdown(); }

    // Each recorded line as "<level name> <message>", for checks of text and level together.
    std::vector<std::wstring> leveledMessages()
    {
        std::vector<std::wstring> lines;
        for (const auto& record : sink->snapshot()) {
            lines.push_back(Log::levelName(record.level) + L" " + record.message);
        }
        return lines;
    }

    std::shared_ptr<Log::Core> core;
    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<Log::Logger> logger;

private:
    const char* loggerName_;
};

} // namespace Overlay::Ipc::ServerTests
