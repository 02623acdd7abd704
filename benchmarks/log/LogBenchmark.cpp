// Cost of a written log call against writing the same bytes by hand, and of a dropped call
// against an empty loop. Both pairs are measured in this run, best of several rounds.
#include "log/Core.h"
#include "log/Log.h"
#include "log/sinks/FileFormatter.h"
#include "log/sinks/FileSink.h"
#include "log/sinks/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int writeCalls = 20000;
constexpr int droppedCalls = 100000000;
constexpr int rounds = 9;

double nanosecondsPerCall(Clock::duration elapsed, int calls)
{
    return std::chrono::duration<double, std::nano>(elapsed).count() / calls;
}

// Rounds of the two bodies alternate, so that both see the same load of the machine.
template <typename First, typename Second>
std::pair<double, double> bestOfPair(First first, Second second, int calls)
{
    double a = 1e300;
    double b = 1e300;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        first();
        a = std::min(a, nanosecondsPerCall(Clock::now() - start, calls));
        start = Clock::now();
        second();
        b = std::min(b, nanosecondsPerCall(Clock::now() - start, calls));
    }
    return {a, b};
}

std::string lineBytes(const std::wstring& line)
{
    std::string bytes;
    for (const wchar_t c : line) {
        if (c == L'\n')
            bytes += "\r\n";
        else
            bytes += static_cast<char>(c);
    }
    return bytes;
}

} // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const auto folder =
        std::filesystem::path(temp) / (L"hudlink_log_benchmark_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);

    auto core = Log::Core::initialize(Log::Core::modeSynchronous);
    auto sink = std::make_shared<Log::FileSink>(folder);
    sink->setPrefix(L"hudlink_");
    sink->setExtension(L".log");
    sink->setMaxFiles(15);
    sink->setMaxFileSize(0x200000);
    sink->setAutoFlush(true);
    sink->open();
    core->rootLogger()->addSink(sink);

    const std::string name("swapchain");
    // The same line as the sink writes it, by the C runtime's buffered stream.
    Log::Context context(__FILE__, __LINE__);
    const Log::Record record(context, Log::Level::Debug,
                             Log::format(L"Present %1: frame %2 of %3", name, 12345u, 37035));
    const std::string bytes = lineBytes(Log::FileFormatter(std::make_shared<Log::SystemClock>()).format(record, {}));
    FILE* bare = _wfopen((folder / L"bare.txt").c_str(), L"wb");

    const auto [logged, written] = bestOfPair(
        [&] {
            for (int i = 0; i < writeCalls; ++i)
                LOG_DEBUG(L"Present %1: frame %2 of %3", name, static_cast<unsigned>(i), i * 3);
        },
        [&] {
            for (int i = 0; i < writeCalls; ++i) {
                std::fwrite(bytes.data(), 1, bytes.size(), bare);
                std::fflush(bare);
            }
        },
        writeCalls);
    std::fclose(bare);

    const auto [dropped, empty] = bestOfPair(
        [&] {
            for (int i = 0; i < droppedCalls; ++i) {
                LOG_TRACE(L"Dropped %1 %2", i, name);
                asm volatile("" ::: "memory");
            }
        },
        [&] {
            for (int i = 0; i < droppedCalls; ++i)
                asm volatile("" ::: "memory");
        },
        droppedCalls);

    Log::Core::shutdown();
    sink.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    std::printf("DEBUG call, 3 arguments, written and flushed: %8.1f ns\n", logged);
    std::printf("fwrite + fflush of the same %zu bytes:         %8.1f ns\n", bytes.size(), written);
    std::printf("ratio (goal at most 1.5):                      %8.2f\n", logged / written);
    std::printf("dropped TRACE call:                            %8.3f ns\n", dropped);
    std::printf("empty loop:                                    %8.3f ns\n", empty);
    std::printf("dropped call cost (goal under 2 ns):           %8.3f ns\n", dropped - empty);
    return 0;
}
