#include "log/Core.h"
#include "log/Log.h"
#include "log/sinks/FileSink.h"
#include "tests/log/TempFolder.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <vector>
#include <windows.h>

namespace {

// Declared first: the program logger must not exist yet when it runs.
TEST(ProgramLogger, ConcurrentFirstCallsMakeOneLogger)
{
    std::promise<void> start;
    auto started = start.get_future().share();
    std::vector<std::future<Log::Logger*>> calls;
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::async(std::launch::async, [started] {
            started.wait();
            return getLogger().get();
        }));
    start.set_value();
    std::set<Log::Logger*> loggers;
    for (auto& call : calls)
        loggers.insert(call.get());
    EXPECT_EQ(loggers.size(), 1u);
    EXPECT_EQ(*loggers.begin(), getLogger().get());
}

TEST(ProgramLogger, LogsNothingBeforeACoreThenReachesTheRootLoggersFileOnce)
{
    LOG_ERROR(L"before any core %1", 1);
    EXPECT_TRUE(getLogger()->sinks().empty());

    TempFolder folder;
    auto core = Log::Core::initialize(Log::Core::modeSynchronous);
    auto sink = std::make_shared<Log::FileSink>(folder.path);
    sink->open();
    core->rootLogger()->addSink(sink);
    sink.reset();
    LOG_TRACE(L"dropped");
    LOG_INFO(L"through the program logger %1", 2);
    EXPECT_TRUE(getLogger()->sinks().empty());
    Log::Core::shutdown();

    const auto names = folder.names();
    ASSERT_EQ(names.size(), 1u);
    const auto text = folder.read(names[0]);
    const std::string line = "through the program logger 2\r\n";
    const auto first = text.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "written twice";
    EXPECT_EQ(text.find("before any core"), std::string::npos);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("Log session " + std::to_string(GetCurrentProcessId()) + " finished\r\n\r\n"),
              std::string::npos);
}

// A program that leaves logging running at exit: the session must end in its static
// destruction, and a log call after that must do nothing.
TEST(SessionEnd, StaticDestructionFinishesTheLogAndLaterCallsDoNothing)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto program = std::filesystem::path(self).parent_path() / L"log_session_end_program.exe";
    TempFolder folder;
    std::wstring commandLine = L"\"" + program.wstring() + L"\" \"" + folder.path.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << GetLastError();
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    const DWORD childId = process.dwProcessId;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);

    const auto names = folder.names();
    ASSERT_EQ(names.size(), 1u);
    const auto text = folder.read(names[0]);
    const auto inMain = text.find("in main 1");
    const auto beforeEnd = text.find("static before the session end 2");
    const auto finished = text.find("Log session " + std::to_string(childId) + " finished\r\n\r\n");
    ASSERT_NE(inMain, std::string::npos) << text;
    ASSERT_NE(beforeEnd, std::string::npos) << text;
    ASSERT_NE(finished, std::string::npos) << text;
    EXPECT_LT(inMain, beforeEnd);
    EXPECT_LT(beforeEnd, finished);
    EXPECT_EQ(finished + std::string("Log session  finished\r\n\r\n").size() + std::to_string(childId).size(),
              text.size())
        << "something was written after the finishing line";
    EXPECT_EQ(text.find("after the session end"), std::string::npos);
}

} // namespace
