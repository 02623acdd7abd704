// Sample host: serves the host service on "\\.\pipe\" + a name over Thrift's own pipe
// transport, records every call it receives and calls the library's service when scripted.
//   sample_host --pipe NAME [--record FILE] [--register-result 0|1] [--host-id N]
//     [--host-version TEXT] [--reply-delay MS] [--delayed-replies N] [--drop-after N]
//     [--call-client showOverlay,hideOverlay,ping]
// The record file gets "ready" once the pipe exists, then one line per call (method and its
// arguments' text form), and "client <method> = <answer>" for each call made to the library.

#include "tools/sample_host/CallRecorder.h"
#include "tools/sample_host/ClientCaller.h"
#include "tools/sample_host/CountingProcessor.h"
#include "tools/sample_host/HostScript.h"
#include "tools/sample_host/SampleHostHandler.h"

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/server/TSimpleServer.h>
#include <thrift/transport/TPipeServer.h>

#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Thrift's default lets everyone in; the sample host admits the current user only.
std::string currentUserOnlySecurity()
{
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        throw std::runtime_error("cannot open the process token");
    }
    const std::unique_ptr<void, decltype(&::CloseHandle)> token(rawToken, &::CloseHandle);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    LPSTR rawSid = nullptr;
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)
        || !::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &rawSid)) {
        throw std::runtime_error("cannot read the user's SID");
    }
    const std::unique_ptr<char, decltype(&::LocalFree)> sid(rawSid, &::LocalFree);
    return std::string("D:(A;;FA;;;") + sid.get() + ")";
}

// Writes "ready" once the server listens and starts each connection's count afresh.
class ServerEvents : public apache::thrift::server::TServerEventHandler {
public:
    ServerEvents(SampleHost::CallRecorder& recorder, SampleHost::CountingProcessor& processor)
        : m_recorder(recorder), m_processor(processor)
    {
    }

    void preServe() override { m_recorder.record("ready"); }

    void* createContext(std::shared_ptr<apache::thrift::protocol::TProtocol>,
        std::shared_ptr<apache::thrift::protocol::TProtocol>) override
    {
        m_processor.connectionStarted();
        m_recorder.record("connected");
        return nullptr;
    }

    void deleteContext(void*, std::shared_ptr<apache::thrift::protocol::TProtocol>,
        std::shared_ptr<apache::thrift::protocol::TProtocol>) override
    {
        m_recorder.record("disconnected");
    }

private:
    SampleHost::CallRecorder& m_recorder;
    SampleHost::CountingProcessor& m_processor;
};

} // namespace

int main(int argc, char** argv)
{
    try {
        const SampleHost::HostScript script = SampleHost::parseHostScript(argc, argv);
        SampleHost::CallRecorder recorder(script.recordPath);
        SampleHost::ClientCaller caller(script, recorder);
        auto handler = std::make_shared<SampleHost::SampleHostHandler>(script, recorder,
            [&caller](const Overlay::Ipc::Stub::ClientInfo& info) {
                caller.callAfterRegistration(info.pipeName);
            });
        auto processor = std::make_shared<SampleHost::CountingProcessor>(
            std::make_shared<Overlay::Ipc::Stub::OverlayHostProcessor>(handler), script.dropAfter);
        auto transport = std::make_shared<apache::thrift::transport::TPipeServer>(
            "\\\\.\\pipe\\" + script.pipeName);
        transport->setSecurityDescriptor(currentUserOnlySecurity());
        apache::thrift::server::TSimpleServer server(processor, transport,
            std::make_shared<apache::thrift::transport::TTransportFactory>(),
            std::make_shared<apache::thrift::protocol::TCompactProtocolFactory>(64 * 1024, 4096));
        server.setServerEventHandler(std::make_shared<ServerEvents>(recorder, *processor));
        server.serve();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_host: %s\n", e.what());
        return 1;
    }
}
