#pragma once
// A program of the run started as a process of its own; ended when the object goes.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace EndToEnd {

class ChildProcess {
public:
    // Each argument is passed quoted; the process starts in `currentFolder` (this process's own
    // when empty). Throws std::runtime_error when the program cannot start.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& currentFolder = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess(); // kills the process if it still runs

    DWORD id() const { return id_; }
    bool running() const;
    // Ends the process at once, as a crash or the task manager would, and waits until it is gone.
    void kill();
    // The exit code once the process has ended; nothing when it still runs after `limit`.
    std::optional<DWORD> waitForExit(std::chrono::milliseconds limit) const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

} // namespace EndToEnd
