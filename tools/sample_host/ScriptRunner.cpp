#include "tools/sample_host/ScriptRunner.h"

#include "overlay_common/ipc/Id128.h"
#include "tools/sample_host/CallRecorder.h"
#include "tools/sample_host/HostWindow.h"
#include "tools/sample_host/LibraryOverlay.h"
#include "tools/sample_host/LibraryService.h"

#include <windows.h>

#include <chrono>
#include <optional>

namespace SampleHost {

// One run of the script for one registered client. The library's blocks and pipe are opened
// when a step first needs them.
class ScriptRunner::Run {
public:
    Run(CallRecorder& recorder, HostWindow* window, const Overlay::Ipc::Stub::ClientInfo& client,
        std::size_t registrationLine)
        : recorder_(recorder), window_(window), client_(client), nextLine_(registrationLine)
    {
    }

    void step(const ScriptStep& step)
    {
        using Kind = ScriptStep::Kind;
        switch (step.kind) {
        case Kind::Window:
            overlay().nameWindow(window_->id());
            recorder_.record("window " + Overlay::Ipc::idToName(window_->id()));
            break;
        case Kind::Frame:
            window_->showFrame(step.number);
            recorder_.record(step.text);
            break;
        case Kind::Cursor:
            overlay().setCursor(step.number);
            recorder_.record(step.text);
            break;
        case Kind::HoldOverlayMutex:
            overlay().holdMutex();
            recorder_.record(step.text);
            break;
        case Kind::ShowOverlay: recordAnswer(step.text, service().showOverlay()); break;
        case Kind::HideOverlay: recordAnswer(step.text, service().hideOverlay()); break;
        case Kind::Ping: recordAnswer(step.text, service().ping()); break;
        case Kind::Sleep: ::Sleep(step.number); break;
        case Kind::Await:
            if (!recorder_.waitFor(step.line, nextLine_, std::chrono::milliseconds(step.number))) {
                throw std::runtime_error("nothing came");
            }
            recorder_.record("awaited " + step.line);
            break;
        case Kind::Exit:
            recorder_.record("exit");
            // As abrupt for the library as a host that dies, but with a clean exit code.
            ::ExitProcess(0);
        }
    }

private:
    void recordAnswer(const std::string& method, bool answer)
    {
        recorder_.record("client " + method + " = " + (answer ? "1" : "0"));
    }

    LibraryOverlay& overlay()
    {
        if (!overlay_) {
            overlay_.emplace(client_.shmemName);
        }
        return *overlay_;
    }

    LibraryService& service()
    {
        if (!service_) {
            service_.emplace(client_.pipeName);
        }
        return *service_;
    }

    CallRecorder& recorder_;
    HostWindow* window_;
    const Overlay::Ipc::Stub::ClientInfo client_;
    std::size_t nextLine_;
    std::optional<LibraryOverlay> overlay_;
    std::optional<LibraryService> service_;
};

ScriptRunner::ScriptRunner(const HostScript& script, CallRecorder& recorder, HostWindow* window)
    : script_(script), recorder_(recorder), window_(window)
{
}

ScriptRunner::~ScriptRunner()
{
    for (auto& thread : threads_) {
        thread.join();
    }
}

void ScriptRunner::start(const Overlay::Ipc::Stub::ClientInfo& client, std::size_t registrationLine)
{
    if (script_.steps.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.emplace_back([this, client, registrationLine] {
        Run run(recorder_, window_, client, registrationLine);
        for (const auto& step : script_.steps) {
            try {
                run.step(step);
            } catch (const std::exception& e) {
                recorder_.record("step failed: " + step.text + ": " + e.what());
                return;
            }
        }
    });
}

} // namespace SampleHost
