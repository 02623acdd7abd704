#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Overlay::Ipc::TestHost {
// Runs ipc_test_host.exe (built beside the tests, in ../test_host/) as a second process and
// sends it one command at a time; see IpcTestHost.cpp for the commands.
class HostProcess {
public:
    HostProcess();
    // Ends the host: closing its stdin lets it leave normally.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // The reply line; "" when the host has gone.
    std::string send(const std::string& command);
    // Sends and requires the reply "ok" (or one beginning with "ok "); throws otherwise.
    std::string must(const std::string& command);
    // Makes the host exit at once, holding whatever it holds; waits until it has gone.
    void die();

    void writeBytes(const std::string& mapping, std::size_t offset, const void* bytes, std::size_t length);
    void writeU32(const std::string& mapping, std::size_t offset, std::uint32_t value);

private:
    HANDLE process_ = nullptr;
    HANDLE toHost_ = nullptr;
    HANDLE fromHost_ = nullptr;
    std::string pending_;
};
} // namespace Overlay::Ipc::TestHost
