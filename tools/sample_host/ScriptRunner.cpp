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
        : m_recorder(recorder), m_window(window), m_client(client), m_nextLine(registrationLine)
    {
    }

    void step(const ScriptStep& step)
    {
        using Kind = ScriptStep::Kind;
        switch (step.kind) {
        case Kind::Window:
            overlay().nameWindow(m_window->id());
            m_recorder.record("window " + Overlay::Ipc::idToName(m_window->id()));
            break;
        case Kind::Frame:
            m_window->showFrame(step.number);
            m_recorder.record(step.text);
            break;
        case Kind::Cursor:
            overlay().setCursor(step.number);
            m_recorder.record(step.text);
            break;
        case Kind::HoldOverlayMutex:
            overlay().holdMutex();
            m_recorder.record(step.text);
            break;
        case Kind::ShowOverlay:
            recordAnswer(step.text, service().showOverlay());
            break;
        case Kind::HideOverlay:
            recordAnswer(step.text, service().hideOverlay());
            break;
        case Kind::Ping:
            recordAnswer(step.text, service().ping());
            break;
        case Kind::Sleep:
            ::Sleep(step.number);
            break;
        case Kind::Await:
            if (!m_recorder.waitFor(step.line, m_nextLine, std::chrono::milliseconds(step.number))) {
                throw std::runtime_error("nothing came");
            }
            m_recorder.record("awaited " + step.line);
            break;
        case Kind::Exit:
            m_recorder.record("exit");
            // As abrupt for the library as a host that dies, but with a clean exit code.
            ::ExitProcess(0);
        }
    }

private:
    void recordAnswer(const std::string& method, bool answer)
    {
        m_recorder.record("client " + method + " = " + (answer ? "1" : "0"));
    }

    LibraryOverlay& overlay()
    {
        if (!m_overlay) {
            m_overlay.emplace(m_client.shmemName);
        }
        return *m_overlay;
    }

    LibraryService& service()
    {
        if (!m_service) {
            m_service.emplace(m_client.pipeName);
        }
        return *m_service;
    }

    CallRecorder& m_recorder;
    HostWindow* m_window;
    const Overlay::Ipc::Stub::ClientInfo m_client;
    std::size_t m_nextLine;
    std::optional<LibraryOverlay> m_overlay;
    std::optional<LibraryService> m_service;
};

ScriptRunner::ScriptRunner(const HostScript& script, CallRecorder& recorder, HostWindow* window)
    : m_script(script), m_recorder(recorder), m_window(window)
{
}

ScriptRunner::~ScriptRunner()
{
    for (auto& thread : m_threads) {
        thread.join();
    }
}

void ScriptRunner::start(const Overlay::Ipc::Stub::ClientInfo& client, std::size_t registrationLine)
{
    if (m_script.steps.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.emplace_back([this, client, registrationLine] {
        Run run(m_recorder, m_window, client, registrationLine);
        for (const auto& step : m_script.steps) {
            try {
                run.step(step);
            } catch (const std::exception& e) {
                m_recorder.record("step failed: " + step.text + ": " + e.what());
                return;
            }
        }
    });
}

} // namespace SampleHost
