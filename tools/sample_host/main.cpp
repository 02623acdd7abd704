// Sample host: what a launcher does to show its pictures over a game. It serves the host
// service on "\\.\pipe\" + a name (Thrift's own pipe transport), creates a window block and
// frame buffers holding its picture, and after each registration runs a script: naming its
// window in the library's overlay block, choosing cursors, calling the library's service. It
// records everything it receives, so that tests and the demo can read what happened.
//
//   sample_host --pipe NAME [--record FILE]
//     [--picture WxH [--frames N] [--placement L,T,R,B] [--broken-window 1]]
//     [--script "STEP; STEP; ..."] [--call-client METHOD,METHOD]
//     [--register-result 0|1] [--host-id N] [--host-version TEXT]
//     [--reply-delay MS] [--delayed-replies N] [--drop-after N] [--clock 1] [--raw-pipe NAME]
//
// Steps, run in order after each accepted registration, on a thread of their own:
//   window          name the host's window in the overlay block (ClientInfo.shmemName)
//   frame N         the window shows frame buffer N (0 is shown first)
//   cursor N        ask for cursor kind N (7: none)
//   holdOverlayMutex   take the overlay block's mutex and never release it: it is abandoned
//                   when this run ends or the host exits, as by a host that dies holding it
//   showOverlay | hideOverlay | ping    call the library's service on ClientInfo.pipeName; the
//                   connection stays open until the script ends (the library hides the
//                   overlay when the host leaves)
//   sleep MS        wait
//   await LINE [MS] wait (10 s unless given) for a record line beginning with LINE, e.g.
//                   "await onOverlayShown"; only lines since this registration count
//   exit            end the host at once
// e.g. --picture 320x200 --script "window; showOverlay; await onOverlayShown; sleep 500;
//      cursor 3; await onKeyEvent; hideOverlay; await onOverlayHidden"
//
// The record file gets "ready" once the pipe exists, then, with a picture, "window NAME at
// L,T,R,B" and "frame I NAME WxH"; then one line per call (method and its arguments' text
// form), "connected"/"disconnected" per connection, one line per step done ("window NAME",
// "frame N", "cursor N", "holdOverlayMutex", "client METHOD = ANSWER", "awaited LINE", "exit")
// and "step failed: STEP: WHY" when a step fails, which ends that run.

#include "overlay_common/ipc/Id128.h"
#include "tools/sample_host/CallRecorder.h"
#include "tools/sample_host/CountingProcessor.h"
#include "tools/sample_host/HostScript.h"
#include "tools/sample_host/HostWindow.h"
#include "tools/sample_host/RawPipeReader.h"
#include "tools/sample_host/SampleHostHandler.h"
#include "tools/sample_host/ScriptRunner.h"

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
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size) ||
        !::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &rawSid)) {
        throw std::runtime_error("cannot read the user's SID");
    }
    const std::unique_ptr<char, decltype(&::LocalFree)> sid(rawSid, &::LocalFree);
    return std::string("D:(A;;FA;;;") + sid.get() + ")";
}

// What the host made before it listens, for the record after "ready".
std::vector<std::string> describeWindow(const SampleHost::HostWindow* window, const SampleHost::HostScript& script)
{
    if (window == nullptr) {
        return {};
    }
    const auto& p = script.placement;
    std::vector<std::string> lines = {"window " + Overlay::Ipc::idToName(window->id()) + " at " +
                                      std::to_string(p.left) + "," + std::to_string(p.top) + "," +
                                      std::to_string(p.right) + "," + std::to_string(p.bottom)};
    for (std::size_t i = 0; i < window->frameCount(); ++i) {
        lines.push_back("frame " + std::to_string(i) + " " + Overlay::Ipc::idToName(window->frameId(i)) + " " +
                        std::to_string(script.pictureWidth) + "x" + std::to_string(script.pictureHeight));
    }
    return lines;
}

// Writes "ready" once the server listens and starts each connection's count afresh.
class ServerEvents : public apache::thrift::server::TServerEventHandler {
public:
    ServerEvents(SampleHost::CallRecorder& recorder, SampleHost::CountingProcessor& processor,
                 std::vector<std::string> readyLines)
        : recorder_(recorder), processor_(processor), readyLines_(std::move(readyLines))
    {
    }

    void preServe() override
    {
        recorder_.record("ready");
        for (const auto& line : readyLines_) {
            recorder_.record(line);
        }
    }

    void* createContext(std::shared_ptr<apache::thrift::protocol::TProtocol>,
                        std::shared_ptr<apache::thrift::protocol::TProtocol>) override
    {
        processor_.connectionStarted();
        recorder_.record("connected");
        return nullptr;
    }

    // Thrift closes the pipe only after this returns: close it first, so that a test which has
    // read "disconnected" finds the connection really gone.
    void deleteContext(void*, std::shared_ptr<apache::thrift::protocol::TProtocol> input,
                       std::shared_ptr<apache::thrift::protocol::TProtocol> output) override
    {
        input->getTransport()->close();
        output->getTransport()->close();
        recorder_.record("disconnected");
    }

private:
    SampleHost::CallRecorder& recorder_;
    SampleHost::CountingProcessor& processor_;
    std::vector<std::string> readyLines_;
};

} // namespace

int main(int argc, char** argv)
{
    try {
        const SampleHost::HostScript script = SampleHost::parseHostScript(argc, argv);
        SampleHost::CallRecorder recorder(script.recordPath, script.clock);
        std::unique_ptr<SampleHost::RawPipeReader> rawPipe;
        if (!script.rawPipeName.empty()) {
            rawPipe = std::make_unique<SampleHost::RawPipeReader>(script.rawPipeName, recorder);
        }
        std::unique_ptr<SampleHost::HostWindow> window;
        if (script.pictureWidth != 0) {
            window = std::make_unique<SampleHost::HostWindow>(script.pictureWidth, script.pictureHeight, script.frames,
                                                              script.placement, script.brokenWindow);
        }
        SampleHost::ScriptRunner runner(script, recorder, window.get());
        auto handler = std::make_shared<SampleHost::SampleHostHandler>(
            script, recorder,
            [&runner](const Overlay::Ipc::Stub::ClientInfo& info, std::size_t line) { runner.start(info, line); });
        auto processor = std::make_shared<SampleHost::CountingProcessor>(
            std::make_shared<Overlay::Ipc::Stub::OverlayHostProcessor>(handler), script.dropAfter);
        auto transport = std::make_shared<apache::thrift::transport::TPipeServer>("\\\\.\\pipe\\" + script.pipeName);
        transport->setSecurityDescriptor(currentUserOnlySecurity());
        apache::thrift::server::TSimpleServer server(
            processor, transport, std::make_shared<apache::thrift::transport::TTransportFactory>(),
            std::make_shared<apache::thrift::protocol::TCompactProtocolFactory>(64 * 1024, 4096));
        server.setServerEventHandler(
            std::make_shared<ServerEvents>(recorder, *processor, describeWindow(window.get(), script)));
        server.serve();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_host: %s\n", e.what());
        return 1;
    }
}
