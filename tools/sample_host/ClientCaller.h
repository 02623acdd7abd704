#pragma once
// Calls the library's own service after a registration, on a thread of its own, so that the
// host's reply to registerClient is not held up.

#include "tools/sample_host/HostScript.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SampleHost {

class CallRecorder;

class ClientCaller {
public:
    ClientCaller(const HostScript& script, CallRecorder& recorder);
    ClientCaller(const ClientCaller&) = delete;
    ClientCaller& operator=(const ClientCaller&) = delete;
    ~ClientCaller();

    // Starts the scripted calls on the pipe "\\.\pipe\" + clientPipeName.
    void callAfterRegistration(const std::string& clientPipeName);

private:
    void run(const std::string& clientPipeName);

    const HostScript& m_script;
    CallRecorder& m_recorder;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

} // namespace SampleHost
