#pragma once
// The program's log core with a recording sink on its root logger, for test programs of the
// other parts that check what they log. The program logger joins the first core it logs
// through, so the core is made at the first use and kept for the life of the program.

#include "log/Core.h"
#include "log/Logger.h"
#include "tests/WaitUntil.h"
#include "tests/log/RecordingSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class LogCapture {
public:
    static LogCapture& instance()
    {
        static LogCapture capture;
        return capture;
    }

    // Forgets the records so far.
    void clear() { sink_->clear(); }

    // A copy of the records since the last clear.
    std::vector<Log::Record> records() { return sink_->snapshot(); }

    std::vector<std::wstring> messages() { return sink_->messages(); }

    // "LEVEL message" per record since the last clear.
    std::vector<std::string> lines()
    {
        std::vector<std::string> result;
        for (const auto& record : sink_->snapshot())
            result.push_back(narrow(Log::levelName(record.level) + L" " + record.message));
        return result;
    }

    // How many records read `line` as "LEVEL message".
    std::size_t count(const std::string& line)
    {
        std::size_t found = 0;
        for (const auto& seen : lines())
            found += seen == line ? 1 : 0;
        return found;
    }

    bool hasMessage(const std::wstring& message)
    {
        for (const auto& seen : sink_->messages())
            if (seen == message)
                return true;
        return false;
    }

    // For lines logged on another thread.
    bool waitForMessage(const std::wstring& message, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        return waitUntil([&] { return hasMessage(message); }, timeout);
    }

    // Every line, one to a row, for a failure message.
    std::string text()
    {
        std::string all;
        for (const auto& line : lines())
            all += "\n  " + line;
        return all;
    }

private:
    LogCapture()
        : core_(Log::Core::initialize(Log::Core::modeSynchronous)),
          sink_(std::make_shared<RecordingSink>(Log::Level::Debug))
    {
        core_->rootLogger()->addSink(sink_);
    }

    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    std::shared_ptr<Log::Core> core_;
    std::shared_ptr<RecordingSink> sink_;
};

// Makes the capture before the first test, for programs whose tests look for lines logged
// before they first ask for the capture.
class LogCaptureEnvironment : public ::testing::Environment {
public:
    void SetUp() override { LogCapture::instance(); }
};
