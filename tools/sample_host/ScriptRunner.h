#pragma once
// Runs the host's script after each registration, on a thread of its own, so that the host's
// reply to registerClient is not held up and the host keeps serving while the script waits.

#include "overlay_common/ipc/stub/Overlay_types.h"
#include "tools/sample_host/HostScript.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SampleHost {

class CallRecorder;
class HostWindow;

class ScriptRunner {
public:
    // `window` is null when the host has no picture.
    ScriptRunner(const HostScript& script, CallRecorder& recorder, HostWindow* window);
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    ~ScriptRunner();

    // Starts a run for the client that registered; its awaits look at the record lines from
    // `registrationLine` on.
    void start(const Overlay::Ipc::Stub::ClientInfo& client, std::size_t registrationLine);

private:
    class Run;

    const HostScript& script_;
    CallRecorder& recorder_;
    HostWindow* window_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

} // namespace SampleHost
