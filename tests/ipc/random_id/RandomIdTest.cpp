// The application id: never 0, and different in every process even where the runtime's
// random_device repeats itself.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "overlay_common/ipc/RandomId.h"

namespace {

constexpr const char* kPrintIdFlag = "--print-random-id";

// Runs this program with kPrintIdFlag and returns what it prints.
std::string idOfAnotherProcess()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" --print-random-id";

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return "CreatePipe failed";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[256];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
            output.append(buffer, read);
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return started ? output : "CreateProcess failed";
}

} // namespace

TEST(RandomId, CallsInOneProcessDifferAndAreNeverZero)
{
    std::set<std::int64_t> ids;
    for (int i = 0; i < 1000; ++i)
        ids.insert(Overlay::Ipc::randomId());
    EXPECT_EQ(1000u, ids.size());
    EXPECT_EQ(0u, ids.count(0));
    EXPECT_LT(*ids.begin(), 0) << "the ids cover the signed range";
    EXPECT_GT(*ids.rbegin(), 0);
}

TEST(RandomId, TwoProcessesDrawDifferentIds)
{
    const std::string first = idOfAnotherProcess();
    const std::string second = idOfAnotherProcess();
    ASSERT_FALSE(first.empty());
    ASSERT_NE(std::string::npos, first.find_first_of("0123456789")) << first;
    EXPECT_NE(first, second);
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == kPrintIdFlag) {
        std::printf("%lld\n", static_cast<long long>(Overlay::Ipc::randomId()));
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
