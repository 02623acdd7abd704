#include "tools/sample_host/ClientCaller.h"

#include "overlay_common/ipc/stub/OverlayClient.h"
#include "tools/sample_host/CallRecorder.h"

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TPipe.h>

namespace SampleHost {

ClientCaller::ClientCaller(const HostScript& script, CallRecorder& recorder)
    : m_script(script), m_recorder(recorder)
{
}

ClientCaller::~ClientCaller()
{
    for (auto& thread : m_threads) {
        thread.join();
    }
}

void ClientCaller::callAfterRegistration(const std::string& clientPipeName)
{
    if (m_script.clientCalls.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.emplace_back([this, clientPipeName] { run(clientPipeName); });
}

void ClientCaller::run(const std::string& clientPipeName)
{
    try {
        auto pipe = std::make_shared<apache::thrift::transport::TPipe>("\\\\.\\pipe\\" + clientPipeName);
        auto protocol = std::make_shared<apache::thrift::protocol::TCompactProtocol>(pipe);
        Overlay::Ipc::Stub::OverlayClientClient client(protocol);
        pipe->open();
        for (const auto& method : m_script.clientCalls) {
            bool answer = false;
            if (method == "showOverlay") {
                answer = client.showOverlay();
            } else if (method == "hideOverlay") {
                answer = client.hideOverlay();
            } else if (method == "ping") {
                answer = client.ping();
            } else {
                m_recorder.record("client " + method + " unknown");
                continue;
            }
            m_recorder.record("client " + method + " = " + (answer ? "1" : "0"));
        }
        pipe->close();
    } catch (const std::exception& e) {
        m_recorder.record(std::string("client failed: ") + e.what());
    }
}

} // namespace SampleHost
