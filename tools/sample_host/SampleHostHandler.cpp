#include "tools/sample_host/SampleHostHandler.h"

#include "tools/sample_host/CallRecorder.h"

#include <windows.h>

#include <sstream>

namespace SampleHost {

namespace {

template <typename T>
std::string line(const char* method, const T& value)
{
    std::ostringstream out;
    out << method << ' ' << value;
    return out.str();
}

} // namespace

SampleHostHandler::SampleHostHandler(const HostScript& script, CallRecorder& recorder, RegisterCallback onRegister)
    : script_(script), recorder_(recorder), onRegister_(std::move(onRegister))
{
}

void SampleHostHandler::onKeyEvent(const Overlay::Ipc::Stub::KeyEvent& event)
{
    recorder_.record(line("onKeyEvent", event));
}

void SampleHostHandler::onMouseMoveEvent(const Overlay::Ipc::Stub::MouseMoveEvent& event)
{
    recorder_.record(line("onMouseMoveEvent", event));
}

void SampleHostHandler::onMouseClickEvent(const Overlay::Ipc::Stub::MouseClickEvent& event)
{
    recorder_.record(line("onMouseClickEvent", event));
}

void SampleHostHandler::onMouseWheelEvent(const Overlay::Ipc::Stub::MouseWheelEvent& event)
{
    recorder_.record(line("onMouseWheelEvent", event));
}

void SampleHostHandler::onOverlayShown()
{
    recorder_.record("onOverlayShown");
}

void SampleHostHandler::onOverlayHidden()
{
    recorder_.record("onOverlayHidden");
}

void SampleHostHandler::onSurfaceBoundsChanged(const Overlay::Ipc::Stub::RectI& surfaceBounds)
{
    recorder_.record(line("onSurfaceBoundsChanged", surfaceBounds));
}

void SampleHostHandler::onClientStopped(std::int32_t stopCode)
{
    recorder_.record(line("onClientStopped", stopCode));
}

void SampleHostHandler::requestShowOverlay()
{
    recorder_.record("requestShowOverlay");
}

void SampleHostHandler::requestShowTestOverlay(const Overlay::Ipc::Stub::TestOverlayInfo& info)
{
    recorder_.record(line("requestShowTestOverlay", info));
}

void SampleHostHandler::requestHideOverlay()
{
    recorder_.record("requestHideOverlay");
}

void SampleHostHandler::registerClient(Overlay::Ipc::Stub::HostInfo& result,
                                       const Overlay::Ipc::Stub::ClientInfo& clientInfo)
{
    const std::size_t recorded = recorder_.record(line("registerClient", clientInfo));
    result.__set_result(script_.registerResult);
    result.__set_id(script_.hostId);
    result.__set_version(script_.hostVersion);
    delayReply();
    // A host that refuses the registration has nothing more to say to that client.
    if (onRegister_ && script_.registerResult) {
        onRegister_(clientInfo, recorded);
    }
}

std::int64_t SampleHostHandler::getId()
{
    recorder_.record("getId");
    delayReply();
    return script_.hostId;
}

bool SampleHostHandler::ping()
{
    recorder_.record("ping");
    delayReply();
    return true;
}

void SampleHostHandler::delayReply()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (script_.delayedReplies >= 0 && replies_ >= script_.delayedReplies) {
            return;
        }
        ++replies_;
    }
    if (script_.replyDelay != 0) {
        ::Sleep(script_.replyDelay);
    }
}

} // namespace SampleHost
