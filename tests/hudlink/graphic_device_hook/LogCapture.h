#pragma once

#include "log/Core.h"
#include "log/Logger.h"
#include "tests/log/RecordingSink.h"

#include <memory>
#include <string>
#include <vector>

namespace GraphicsHookTest {

// The program's log core with a recording sink for one test program: the program logger joins
// the first core it logs through, so the core lives as long as the program.
class LogCapture {
public:
    static LogCapture& instance()
    {
        static LogCapture capture;
        return capture;
    }

    void clear() { sink->records.clear(); }

    // "LEVEL message" per record since the last clear.
    std::vector<std::string> lines()
    {
        std::vector<std::string> result;
        for (const auto& record : sink->snapshot()) {
            const std::wstring line = Log::levelName(record.level) + L" " + record.message;
            result.emplace_back(line.begin(), line.end());
        }
        return result;
    }

    std::size_t count(const std::string& line)
    {
        std::size_t found = 0;
        for (const auto& seen : lines())
            found += seen == line ? 1 : 0;
        return found;
    }

    std::string text()
    {
        std::string all;
        for (const auto& line : lines())
            all += "  " + line + "\n";
        return all;
    }

private:
    LogCapture()
        : core(Log::Core::initialize(Log::Core::modeSynchronous)),
          sink(std::make_shared<RecordingSink>(Log::Level::Debug))
    {
        core->rootLogger()->addSink(sink);
    }

    std::shared_ptr<Log::Core> core;
    std::shared_ptr<RecordingSink> sink;
};

} // namespace GraphicsHookTest
