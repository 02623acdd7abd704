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

SampleHostHandler::SampleHostHandler(const HostScript& script, CallRecorder& recorder,
    RegisterCallback onRegister)
    : m_script(script), m_recorder(recorder), m_onRegister(std::move(onRegister))
{
}

void SampleHostHandler::onKeyEvent(const Overlay::Ipc::Stub::KeyEvent& event)
{
    m_recorder.record(line("onKeyEvent", event));
}

void SampleHostHandler::onMouseMoveEvent(const Overlay::Ipc::Stub::MouseMoveEvent& event)
{
    m_recorder.record(line("onMouseMoveEvent", event));
}

void SampleHostHandler::onMouseClickEvent(const Overlay::Ipc::Stub::MouseClickEvent& event)
{
    m_recorder.record(line("onMouseClickEvent", event));
}

void SampleHostHandler::onMouseWheelEvent(const Overlay::Ipc::Stub::MouseWheelEvent& event)
{
    m_recorder.record(line("onMouseWheelEvent", event));
}

void SampleHostHandler::onOverlayShown()
{
    m_recorder.record("onOverlayShown");
}

void SampleHostHandler::onOverlayHidden()
{
    m_recorder.record("onOverlayHidden");
}

void SampleHostHandler::onSurfaceBoundsChanged(const Overlay::Ipc::Stub::RectI& surfaceBounds)
{
    m_recorder.record(line("onSurfaceBoundsChanged", surfaceBounds));
}

void SampleHostHandler::onClientStopped(std::int32_t stopCode)
{
    m_recorder.record(line("onClientStopped", stopCode));
}

void SampleHostHandler::requestShowOverlay()
{
    m_recorder.record("requestShowOverlay");
}

void SampleHostHandler::requestShowTestOverlay(const Overlay::Ipc::Stub::TestOverlayInfo& info)
{
    m_recorder.record(line("requestShowTestOverlay", info));
}

void SampleHostHandler::requestHideOverlay()
{
    m_recorder.record("requestHideOverlay");
}

void SampleHostHandler::registerClient(Overlay::Ipc::Stub::HostInfo& result,
    const Overlay::Ipc::Stub::ClientInfo& clientInfo)
{
    const std::size_t recorded = m_recorder.record(line("registerClient", clientInfo));
    result.__set_result(m_script.registerResult);
    result.__set_id(m_script.hostId);
    result.__set_version(m_script.hostVersion);
    delayReply();
    // A host that refuses the registration has nothing more to say to that client.
    if (m_onRegister && m_script.registerResult) {
        m_onRegister(clientInfo, recorded);
    }
}

std::int64_t SampleHostHandler::getId()
{
    m_recorder.record("getId");
    delayReply();
    return m_script.hostId;
}

bool SampleHostHandler::ping()
{
    m_recorder.record("ping");
    delayReply();
    return true;
}

void SampleHostHandler::delayReply()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_script.delayedReplies >= 0 && m_replies >= m_script.delayedReplies) {
            return;
        }
        ++m_replies;
    }
    if (m_script.replyDelay != 0) {
        ::Sleep(m_script.replyDelay);
    }
}

} // namespace SampleHost
