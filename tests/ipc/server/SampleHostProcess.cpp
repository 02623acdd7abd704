#include "tests/ipc/server/SampleHostProcess.h"

#include "tests/ChildProcess.h"

#include <fstream>
#include <stdexcept>
#include <thread>

namespace Overlay::Ipc::ServerTests {

namespace {

// Built beside the tests: build/tools/sample_host/ and build/tests/<area>/<folder>/.
std::string sampleHostPath()
{
    return testProgramFolder() + "..\\..\\..\\tools\\sample_host\\sample_host.exe";
}

} // namespace

SampleHostProcess::SampleHostProcess(const std::string& pipeName, const std::vector<std::string>& options)
    : recordPath_(uniqueTempFile("hudlink_sample_host_"))
{
    ::DeleteFileA(recordPath_.c_str());
    process_ = startChildProcess(sampleHostPath(), " --pipe " + quoted(pipeName) + " --record " + quoted(recordPath_),
                                 options);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (allLines().empty()) {
        if (std::chrono::steady_clock::now() > end || ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
            throw std::runtime_error("the sample host did not start listening");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SampleHostProcess::~SampleHostProcess()
{
    ::TerminateProcess(process_, 0);
    ::WaitForSingleObject(process_, 5000);
    ::CloseHandle(process_);
    ::DeleteFileA(recordPath_.c_str());
}

std::vector<std::string> SampleHostProcess::allLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(recordPath_, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SampleHostProcess::records() const
{
    auto lines = allLines();
    if (!lines.empty() && lines.front() == "ready") {
        lines.erase(lines.begin());
    }
    return lines;
}

std::vector<std::string> SampleHostProcess::waitForRecords(std::size_t count, std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    auto lines = records();
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = records();
    }
    return lines;
}

bool SampleHostProcess::waitForLine(const std::string& line, bool prefix, std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const auto& recorded : records()) {
            if (prefix ? recorded.compare(0, line.size(), line) == 0 : recorded == line) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

long SampleHostProcess::waitForExit(std::chrono::milliseconds limit) const
{
    DWORD code = 0;
    if (::WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process_, &code)) {
        return -1;
    }
    return static_cast<long>(code);
}

} // namespace Overlay::Ipc::ServerTests
