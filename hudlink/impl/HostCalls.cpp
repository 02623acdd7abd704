#include "hudlink/impl/HostCalls.h"

#include "hudlink/impl/ClientVersion.h"

#include "overlay_common/ipc/Pipe.h"

#include <thrift/transport/TTransportException.h>

#include <stdexcept>

namespace Overlay::HostCalls {

namespace {

using OverlayClientApi::Result;

void setTimeouts(Ipc::Pipe& pipe, std::uint32_t milliseconds)
{
    pipe.setReadTimeout(milliseconds);
    pipe.setWriteTimeout(milliseconds);
}

// Puts the call time-outs back on every way out of the registration.
class RegistrationTimeouts {
public:
    explicit RegistrationTimeouts(Ipc::Pipe& pipe) : pipe(pipe) { setTimeouts(pipe, registrationTimeoutMs); }
    ~RegistrationTimeouts() { setTimeouts(pipe, callTimeoutMs); }
    RegistrationTimeouts(const RegistrationTimeouts&) = delete;
    RegistrationTimeouts& operator=(const RegistrationTimeouts&) = delete;

private:
    Ipc::Pipe& pipe;
};

Result failed(Ipc::HostConnection& host, const char* error, Result result)
{
    LOG_ERROR(error);
    host.client().close();
    return result;
}

} // namespace

Ipc::Stub::RectI toStubRect(const RectI& rect)
{
    Ipc::Stub::RectI stub;
    stub.__set_left(rect.left);
    stub.__set_top(rect.top);
    stub.__set_right(rect.right);
    stub.__set_bottom(rect.bottom);
    return stub;
}

Ipc::Stub::ClientInfo makeClientInfo(std::int64_t applicationId, const std::string& pipeName,
                                     const std::string& shmemName, const RectI& surfaceBounds)
{
    Ipc::Stub::ClientInfo info;
    info.__set_id(applicationId);
    info.__set_version(clientVersion);
    info.__set_pipeName(pipeName);
    info.__set_shmemName(shmemName);
    info.__set_scurfaceBounds(toStubRect(surfaceBounds));
    return info;
}

Ipc::Stub::TestOverlayInfo makeTestOverlayInfo(const TestParams& params)
{
    Ipc::Stub::TestOverlayInfo info;
    Ipc::Stub::SizeD size;
    size.__set_width(params.relativeSize.width);
    size.__set_height(params.relativeSize.height);
    info.__set_relativeSize(size);
    info.__set_color(params.color);
    info.__set_useCef(params.useCef != 0);
    return info;
}

void registerClient(Ipc::HostConnection& host, const Ipc::Stub::ClientInfo& info)
{
    LOG_INFO(L"Register client...");
    const RegistrationTimeouts timeouts(host.client().pipe());
    // Fresh for every registration, so nothing of an earlier answer is taken for this one's.
    Ipc::Stub::HostInfo answer;
    host.host().registerClient(answer, info);
    if (!answer.result)
        throw std::runtime_error("Failed to register client");
    LOG_INFO(L"Client was successfully registered: HostId = %1, HostVersion = %2", answer.id, answer.version);
}

OverlayClientApi::Result prepare(Ipc::HostConnection& host, const Ipc::Stub::ClientInfo& info) noexcept
{
    try {
        // Only whether the ping completed matters: a dead connection is closed by it.
        if (!send(host, nullptr, &Ipc::Stub::OverlayHostClient::ping)) {
            host.client().open();
            registerClient(host, info);
        }
        return Result::Success;
    } catch (const apache::thrift::transport::TTransportException& e) {
        return failed(host, e.what(), Result::HostUnreachable);
    } catch (const std::exception& e) {
        return failed(host, e.what(), Result::OtherError);
    } catch (...) {
        return failed(host, "Unknown exception", Result::OtherError);
    }
}

OverlayClientApi::Result requestShowOverlay(Ipc::HostConnection& host, const Ipc::Stub::ClientInfo& info,
                                            const TestParams* params) noexcept
{
    const Result prepared = prepare(host, info);
    if (prepared != Result::Success)
        return prepared;
    bool sent = false;
    if (params == nullptr) {
        sent = send(host, "requestShowOverlay", &Ipc::Stub::OverlayHostClient::requestShowOverlay);
    } else {
        sent = send(host, "requestShowTestOverlay", &Ipc::Stub::OverlayHostClient::requestShowTestOverlay,
                    makeTestOverlayInfo(*params));
    }
    return sent ? Result::Success : Result::HostUnreachable;
}

} // namespace Overlay::HostCalls
