#pragma once
// The host service of the sample host: records every call and answers as scripted.

#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tools/sample_host/HostScript.h"

#include <functional>
#include <mutex>

namespace SampleHost {

class CallRecorder;

class SampleHostHandler : public Overlay::Ipc::Stub::OverlayHostIf {
public:
    // Gets the registered client and the index of its record line.
    using RegisterCallback = std::function<void(const Overlay::Ipc::Stub::ClientInfo&, std::size_t)>;

    SampleHostHandler(const HostScript& script, CallRecorder& recorder, RegisterCallback onRegister);

    void onKeyEvent(const Overlay::Ipc::Stub::KeyEvent& event) override;
    void onMouseMoveEvent(const Overlay::Ipc::Stub::MouseMoveEvent& event) override;
    void onMouseClickEvent(const Overlay::Ipc::Stub::MouseClickEvent& event) override;
    void onMouseWheelEvent(const Overlay::Ipc::Stub::MouseWheelEvent& event) override;
    void onOverlayShown() override;
    void onOverlayHidden() override;
    void onSurfaceBoundsChanged(const Overlay::Ipc::Stub::RectI& surfaceBounds) override;
    void onClientStopped(std::int32_t stopCode) override;
    void requestShowOverlay() override;
    void requestShowTestOverlay(const Overlay::Ipc::Stub::TestOverlayInfo& info) override;
    void requestHideOverlay() override;
    void registerClient(Overlay::Ipc::Stub::HostInfo& result,
                        const Overlay::Ipc::Stub::ClientInfo& clientInfo) override;
    std::int64_t getId() override;
    bool ping() override;

private:
    void delayReply();

    const HostScript& script_;
    CallRecorder& recorder_;
    RegisterCallback onRegister_;
    std::mutex mutex_;
    int replies_ = 0;
};

} // namespace SampleHost
