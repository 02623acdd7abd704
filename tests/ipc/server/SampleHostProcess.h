#pragma once
// The sample host (tools/sample_host) as a second process, with the calls it records.

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace Overlay::Ipc::ServerTests {

class SampleHostProcess {
public:
    // Starts the host on "\\.\pipe\" + pipeName with further options and waits until it listens.
    SampleHostProcess(const std::string& pipeName, const std::vector<std::string>& options);
    SampleHostProcess(const SampleHostProcess&) = delete;
    SampleHostProcess& operator=(const SampleHostProcess&) = delete;
    ~SampleHostProcess();

    // The recorded lines after "ready".
    std::vector<std::string> records() const;
    // Waits until `count` lines are recorded after "ready"; returns them all.
    std::vector<std::string> waitForRecords(std::size_t count,
                                            std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;
    // Waits for a recorded line equal to `line`, or beginning with it when `prefix` is set.
    bool waitForLine(const std::string& line, bool prefix = false,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;
    // The host's exit code once it has ended, or -1 when it still runs after `limit`.
    long waitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;

private:
    std::vector<std::string> allLines() const;

    std::string recordPath_;
    HANDLE process_ = nullptr;
};

} // namespace Overlay::Ipc::ServerTests
