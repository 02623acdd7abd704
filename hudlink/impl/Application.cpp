#include "hudlink/impl/Application.h"

#include "hudlink/impl/ApplicationImpl.h"
#include "hudlink/impl/OverlayClient.h"

#include <utility>

namespace Overlay {

using OverlayClientApi::Result;

Application::Application(const StartParams& params, HookAttacher& attacher)
    : SingleInstance<Application>(this), impl_(std::make_shared<ApplicationImpl>(params, attacher))
{
}

Application::~Application() = default;

Result Application::run() noexcept
{
    return impl_->run();
}

std::int64_t Application::getId() const
{
    return impl_->getId();
}

const StartParams& Application::getParams() const
{
    return impl_->getParams();
}

WindowHook* Application::getWindowHook() const
{
    return impl_->getWindowHook();
}

GraphicDeviceHook* Application::getGraphicDeviceHook() const
{
    return impl_->getGraphicDeviceHook();
}

MouseCursorHook* Application::getMouseCursorHook() const
{
    return impl_->getMouseCursorHook();
}

namespace {

// The answer of a request export: the application's state decides, or else the client.
template <class Request>
Result askClient(const ApplicationImpl& impl, Request request) noexcept
{
    const ApplicationImpl::ClientSnapshot snapshot = impl.clientSnapshot();
    if (snapshot.stopped)
        return Result::Stopped;
    if (!snapshot.client)
        return Result::WindowNotHooked;
    return request(*snapshot.client);
}

} // namespace

Result Application::getState() noexcept
{
    return askClient(*impl_, [](OverlayClient& client) { return client.getState(); });
}

Result Application::prepareOverlay() noexcept
{
    return askClient(*impl_, [](OverlayClient& client) { return client.prepare(); });
}

Result Application::hideOverlay() noexcept
{
    return askClient(*impl_, [](OverlayClient& client) { return client.requestHideOverlay(); });
}

Result Application::showTestOverlay(const TestParams* params) noexcept
{
    return askClient(*impl_, [params](OverlayClient& client) { return client.requestShowOverlay(params); });
}

bool Application::invoke(std::function<void()> task) noexcept
{
    return impl_->invoke(std::move(task));
}

} // namespace Overlay
