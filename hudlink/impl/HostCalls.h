#pragma once
// The overlay client's calls to the host, on its one host connection. The caller holds the
// client's state lock across each of them, which serialises every use of the pipe.

#include "hudlink/impl/OverlayClientApiResult.h"
#include "hudlink/impl/RectI.h"

#include "log/Log.h"
#include "overlay_common/ipc/Client.h"
#include "overlay_common/ipc/HostConnection.h"
#include "overlay_common/ipc/stub/OverlayHost.h"

#include <hudlink/hudlink.h>

#include <cstdint>
#include <exception>
#include <string>

namespace Overlay::HostCalls {

// The pipe's time-outs for every call, and for the registration, whose host may take longer.
constexpr std::uint32_t callTimeoutMs = 5000;
constexpr std::uint32_t registrationTimeoutMs = 10000;

// A surface rectangle as the host receives it, every side copied unchanged.
Ipc::Stub::RectI toStubRect(const RectI& rect);

// What the library tells the host about itself when it registers.
Ipc::Stub::ClientInfo makeClientInfo(std::int64_t applicationId, const std::string& pipeName,
                                     const std::string& shmemName, const RectI& surfaceBounds);

// The test overlay a TestParams block asks the host for, its values passed on unchanged.
Ipc::Stub::TestOverlayInfo makeTestOverlayInfo(const TestParams& params);

// Calls `method` of the host service. False when the connection is not open (nothing is
// logged) or the call failed: then the connection is closed and, when `label` is given,
// "Failed to send <label>: <error>" logged at WARN.
template <class Method, class... Args>
bool send(Ipc::HostConnection& host, const char* label, Method method, const Args&... args) noexcept
{
    if (!host.client().isOpen())
        return false;
    std::string error;
    try {
        (host.host().*method)(args...);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown exception";
    }
    host.client().close();
    if (label != nullptr)
        LOG_WARN(L"Failed to send %1: %2", std::string(label), error);
    return false;
}

// Registers on the open connection with the registration's time-outs, which are back at the
// call time-out afterwards. Throws the transport's errors, and std::runtime_error "Failed to
// register client" when the host refuses.
void registerClient(Ipc::HostConnection& host, const Ipc::Stub::ClientInfo& info);

// Makes sure the connection is open and the library registered: a ping when the connection is
// open; when that does not complete, opens it and registers with `info`. 0; 4 after a transport
// failure; 11 after any other (a refused registration). A failure is logged at ERROR with the
// error's own text and closes the connection.
OverlayClientApi::Result prepare(Ipc::HostConnection& host, const Ipc::Stub::ClientInfo& info) noexcept;

// prepare, then asks the host to show the overlay (null block) or the test overlay the block
// describes: 0 when the request was sent, prepare's failure, or 4 when the request failed.
OverlayClientApi::Result requestShowOverlay(Ipc::HostConnection& host, const Ipc::Stub::ClientInfo& info,
                                            const TestParams* params) noexcept;

} // namespace Overlay::HostCalls
