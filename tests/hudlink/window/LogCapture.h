#pragma once
// One log core for the test program, with a sink that keeps every record.

#include "log/Core.h"
#include "log/Logger.h"
#include "tests/log/RecordingSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace WindowTest {

class LogCapture : public ::testing::Environment {
public:
    void SetUp() override
    {
        core_ = Log::Core::initialize(Log::Core::modeSynchronous);
        sink = std::make_shared<RecordingSink>(Log::Level::Debug);
        core_->rootLogger()->addSink(sink);
    }
    void TearDown() override
    {
        sink.reset();
        core_.reset();
        Log::Core::shutdown();
    }

    static bool hasLine(const std::wstring& line)
    {
        for (const auto& message : sink->messages())
            if (message == line)
                return true;
        return false;
    }

    static bool waitForLine(const std::wstring& line, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!hasLine(line)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    static std::string lines()
    {
        std::string text;
        for (const auto& message : sink->messages())
            text += "\n  " + std::string(message.begin(), message.end());
        return text;
    }

    static inline std::shared_ptr<RecordingSink> sink;

private:
    std::shared_ptr<Log::Core> core_;
};

} // namespace WindowTest
