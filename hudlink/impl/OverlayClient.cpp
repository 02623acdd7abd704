#include "hudlink/impl/OverlayClient.h"

#include "hudlink/impl/Application.h"
#include "hudlink/impl/HostCalls.h"
#include "hudlink/impl/MouseCursorHook.h"
#include "hudlink/impl/WindowHook.h"
#include "hudlink/impl/graphic_device_hook/GraphicApi.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHook.h"

#include "log/Log.h"
#include "log/ProgramLogger.h"
#include "overlay_common/ipc/HostConnection.h"
#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/SecurityAttributes.h"
#include "overlay_common/ipc/Server.h"
#include "overlay_common/ipc/SharedOverlay.h"
#include "overlay_common/ipc/stub/OverlayHost.h"

#include <chrono>
#include <future>
#include <optional>
#include <utility>

namespace Overlay {

namespace {

using Ipc::Stub::OverlayHostClient;
using OverlayClientApi::Result;

constexpr std::uint32_t serverClientTimeoutMs = 3000;
constexpr std::chrono::seconds serverStopWait{3};

Application& application()
{
    Application* const app = Application::instance();
    if (app == nullptr)
        throw std::logic_error("The overlay client needs the application");
    return *app;
}

SizeU sizeOf(const RectI& rect)
{
    return {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

bool isEmpty(const RectI& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

} // namespace

OverlayClient::OverlayClient()
    : pipeName_(Ipc::idToName(Ipc::randomId128())), applicationId_(application().getId()),
      windowHook_(application().getWindowHook()), graphicDeviceHook_(application().getGraphicDeviceHook()),
      cursorHook_(application().getMouseCursorHook()), sharedOverlay_(std::make_shared<Ipc::SharedOverlay>()),
      renderOverlay_(sharedOverlay_, sizeOf(windowHook_->getClientRect()), nullptr)
{
    const auto state = state_.lock();
    state->host = std::make_unique<Ipc::HostConnection>(application().getParams().pipeHostName);
    Ipc::Pipe& pipe = state->host->client().pipe();
    pipe.setConnectTimeout(HostCalls::callTimeoutMs);
    pipe.setReadTimeout(HostCalls::callTimeoutMs);
    pipe.setWriteTimeout(HostCalls::callTimeoutMs);
}

OverlayClient::~OverlayClient()
{
    stop(stopWindowDestroyed);
    destroyServer();
}

std::shared_ptr<OverlayClient> OverlayClient::create()
{
    const std::shared_ptr<OverlayClient> client(new OverlayClient());
    try {
        client->startServer();
        client->updateSurfaceBounds();
    } catch (...) {
        // The processor shares the client's ownership: dropping the client alone would leave
        // the server serving.
        client->stop(stopWindowDestroyed);
        client->destroyServer();
        throw;
    }
    client->windowHook_->setListener(client.get());
    client->graphicDeviceHook_->setListener(client.get());
    return client;
}

void OverlayClient::startServer()
{
    server_ =
        std::make_unique<Ipc::Server>(pipeName_,
                                      std::make_shared<Ipc::Stub::OverlayClientProcessor>(
                                          std::static_pointer_cast<Ipc::Stub::OverlayClientIf>(shared_from_this())),
                                      std::weak_ptr<Ipc::ServerListener>(shared_from_this()), true,
                                      Ipc::makeSecurityAttributes(), serverClientTimeoutMs, getLogger());
    server_->start();
}

void OverlayClient::stopServer() noexcept
{
    if (!server_)
        return;
    try {
        // Letting go of the result at the end waits for the serve task, however long it takes.
        const std::shared_future<void> served = server_->stop();
        const std::future_status status = served.wait_for(serverStopWait);
        if (status != std::future_status::ready)
            LOG_WARN(L"Failed to stop ipc server: status = %1", static_cast<int>(status));
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
}

void OverlayClient::destroyServer() noexcept
{
    try {
        server_.reset();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
}

Ipc::Stub::ClientInfo OverlayClient::clientInfo(const State& state) const
{
    return HostCalls::makeClientInfo(applicationId_, pipeName_, sharedOverlay_->name(), state.surfaceBounds);
}

Result OverlayClient::getState() noexcept
{
    return state_.lock()->stopped ? Result::Stopped : Result::Success;
}

Result OverlayClient::prepare() noexcept
{
    const auto state = state_.lock();
    if (state->stopped) {
        LOG_WARN(L"Failed to prepare ipc client, the client has been stopped");
        return Result::Stopped;
    }
    return HostCalls::prepare(*state->host, clientInfo(*state));
}

Result OverlayClient::requestShowOverlay(const TestParams* params) noexcept
{
    LOG_INFO(L"Request show overlay");
    const auto state = state_.lock();
    if (state->stopped)
        return Result::Stopped;
    return HostCalls::requestShowOverlay(*state->host, clientInfo(*state), params);
}

Result OverlayClient::requestHideOverlay() noexcept
{
    LOG_INFO(L"Request hide overlay");
    bool sent = false;
    {
        const auto state = state_.lock();
        if (state->stopped)
            return Result::Stopped;
        sent = HostCalls::send(*state->host, "requestHideOverlay", &OverlayHostClient::requestHideOverlay);
    }
    if (!sent)
        hideOverlayImpl();
    return Result::Success;
}

bool OverlayClient::invoke(std::function<void()> task) noexcept
{
    if (!task)
        return false;
    try {
        std::weak_ptr<OverlayClient> weak = weak_from_this();
        return application().invoke([weak = std::move(weak), task = std::move(task)] {
            const std::shared_ptr<OverlayClient> self = weak.lock();
            if (self && !self->state_.lock()->stopped)
                task();
        });
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
        return false;
    }
}

bool OverlayClient::showOverlay()
{
    return invoke([this] { showOverlayImpl(); });
}

bool OverlayClient::hideOverlay()
{
    return invoke([this] { hideOverlayImpl(); });
}

void OverlayClient::onClientConnected()
{
    LOG_INFO(L"Client connected");
}

void OverlayClient::onClientDisconnected()
{
    LOG_INFO(L"Client disconnected");
    invoke([this] {
        hideOverlayImpl();
        // A broken connection is closed by the failed ping, so the next prepare registers again.
        const auto state = state_.lock();
        HostCalls::send(*state->host, nullptr, &OverlayHostClient::ping);
    });
}

bool OverlayClient::showOverlayImpl() noexcept
{
    if (visible_.load())
        return true;
    bool captured = false;
    try {
        LOG_INFO(L"Show overlay");
        {
            // The host's current cursor kind is applied again after the next drawn frame.
            const auto guard = sharedOverlay_->lock();
            guard->cursor().setChanged(true);
        }
        renderOverlay_.setSize(sizeOf(windowHook_->getClientRect()));
        windowHook_->setCaptureInput(true);
        captured = true;
        if (cursorHook_)
            cursorHook_->activate();
        visible_.exchange(true);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(L"Failed to show overlay: %1", std::string(e.what()));
    }
    // The game gets its input and cursor back before the client gives up.
    try {
        if (cursorHook_ && cursorHook_->isActive())
            cursorHook_->deactivate();
        if (captured)
            windowHook_->setCaptureInput(false);
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
    stop(stopError);
    return false;
}

void OverlayClient::hideOverlayImpl() noexcept
{
    if (!visible_.load())
        return;
    // The cursor's display counter and the capture belong to the window thread: the hide runs
    // there, and in place only when it cannot be posted.
    std::weak_ptr<OverlayClient> weak = weak_from_this();
    bool posted = false;
    try {
        posted = application().invoke([weak = std::move(weak)] {
            if (const std::shared_ptr<OverlayClient> self = weak.lock())
                self->hideNow();
        });
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
    if (!posted)
        hideNow();
}

void OverlayClient::hideNow() noexcept
{
    if (!visible_.load())
        return;
    try {
        LOG_INFO(L"Hide overlay");
        windowHook_->setCaptureInput(false);
        if (cursorHook_)
            cursorHook_->deactivate();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
    visible_.exchange(false);
}

void OverlayClient::stop(std::int32_t code) noexcept
{
    {
        const auto state = state_.lock();
        if (state->stopped)
            return;
        state->stopped = true;
        HostCalls::send(*state->host, "onClientStopped", &OverlayHostClient::onClientStopped, code);
    }
    LOG_INFO(L"Stop overlay client: StopCode = %1", code);
    hideOverlayImpl();
    // What the draw objects made lives on the game's device and is released on the render
    // thread: here when this is it (the game may release its device without presenting again),
    // else at the next hooked call.
    graphicsStopPending_.store(true);
    if (GetCurrentThreadId() == renderThreadId_.load(std::memory_order_relaxed))
        finishGraphicsStop();
    if (windowHook_)
        windowHook_->setListener(nullptr);
    stopServer();
}

void OverlayClient::notifyVisibility(bool shown) noexcept
{
    bool sent = false;
    {
        const auto state = state_.lock();
        sent = shown ? HostCalls::send(*state->host, "onOverlayShown", &OverlayHostClient::onOverlayShown)
                     : HostCalls::send(*state->host, "onOverlayHidden", &OverlayHostClient::onOverlayHidden);
    }
    if (!sent)
        hideOverlayImpl();
}

void OverlayClient::checkCursor()
{
    if (!cursorHook_)
        return;
    bool changed = false;
    {
        const auto guard = sharedOverlay_->lock();
        changed = guard->cursor().isChanged();
    }
    // At most one update queued at a time; a failed post leaves room for the next frame's.
    if (changed && !cursorUpdatePending_.exchange(true) && !invoke([this] { updateCursor(); }))
        cursorUpdatePending_.store(false);
}

void OverlayClient::updateCursor() noexcept
{
    cursorUpdatePending_.exchange(false);
    try {
        if (!cursorHook_->isActive())
            return;
        std::optional<std::uint32_t> kind;
        {
            const auto guard = sharedOverlay_->lock();
            Ipc::SharedCursor& cursor = guard->cursor();
            if (cursor.isChanged()) {
                kind = cursor.kind();
                cursor.setChanged(false);
            }
        }
        if (kind)
            cursorHook_->setCursor(*kind);
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
}

void OverlayClient::onPresent(GraphicApi& api) noexcept
{
    renderThreadId_.store(GetCurrentThreadId(), std::memory_order_relaxed);
    graphicApi_ = &api;
    if (graphicsStopPending_.load()) {
        finishGraphicsStop();
        return;
    }
    if (visible_.load()) {
        drawFrame(api);
        return;
    }
    if (!renderReleased_) {
        // Nothing of ours holds the game's device while hidden; the next shown frame makes it.
        releaseRender();
        resetHookRenderer();
    }
    if (shownNotified_) {
        shownNotified_ = false;
        if (!invoke([this] { notifyVisibility(false); }))
            shownNotified_ = true;
    }
}

void OverlayClient::drawFrame(GraphicApi& api) noexcept
{
    try {
        const std::shared_ptr<Rendering::Renderer> renderer = api.getRenderer();
        renderReleased_ = false;
        renderOverlay_.setRenderer(renderer);
        renderOverlay_.draw();
        checkCursor();
        if (!shownNotified_) {
            shownNotified_ = true;
            if (!invoke([this] { notifyVisibility(true); }))
                shownNotified_ = false;
        }
    } catch (const std::exception& e) {
        onDrawError(api, e.what());
    }
}

void OverlayClient::onDrawError(GraphicApi& api, const char* error) noexcept
{
    LOG_ERROR(L"Failed to draw overlay : %1", std::string(error));
    api.dumpDevice();
    resetHookRenderer();
    releaseRender();
    graphicDeviceHook_->setListener(nullptr);
    graphicDeviceHook_->requestStop();
    if (!invoke([this] { stop(stopError); }))
        stop(stopError);
}

void OverlayClient::releaseRender() noexcept
{
    if (renderReleased_)
        return;
    renderReleased_ = true;
    try {
        renderOverlay_.reset();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
}

void OverlayClient::resetHookRenderer() noexcept
{
    if (graphicApi_ == nullptr)
        return;
    try {
        graphicApi_->resetRenderer();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
}

void OverlayClient::finishGraphicsStop() noexcept
{
    releaseRender();
    resetHookRenderer();
    graphicDeviceHook_->setListener(nullptr);
    graphicDeviceHook_->requestStop();
}

void OverlayClient::onResize(const SizeU& size, bool fullscreen) noexcept
{
    if (graphicsStopPending_.load()) {
        finishGraphicsStop();
        return;
    }
    if (fullscreen)
        updateSurfaceBoundsForSize(size);
}

void OverlayClient::releaseRenderResources() noexcept
{
    if (graphicsStopPending_.load()) {
        finishGraphicsStop();
        return;
    }
    releaseRender();
}

void OverlayClient::updateSurfaceBounds()
{
    const RectI client = windowHook_->getClientRect();
    if (!isEmpty(client))
        onSurfaceBoundsChanged(windowHook_->clientToScreen(client));
}

void OverlayClient::refreshSurfaceBounds() noexcept
{
    try {
        updateSurfaceBounds();
    } catch (const std::exception& e) {
        LOG_ERROR(L"Failed update surface bounds : %1", std::string(e.what()));
        stop(stopError);
    }
}

void OverlayClient::updateSurfaceBoundsForSize(const SizeU& size) noexcept
{
    try {
        const RectI screen = windowHook_->clientToScreen(windowHook_->getClientRect());
        onSurfaceBoundsChanged({screen.left, screen.top, screen.left + static_cast<std::int32_t>(size.width),
                                screen.top + static_cast<std::int32_t>(size.height)});
    } catch (const std::exception& e) {
        LOG_ERROR(L"Failed update surface bounds : %1", std::string(e.what()));
        stop(stopError);
    }
}

void OverlayClient::onSurfaceBoundsChanged(const RectI& bounds)
{
    renderOverlay_.setSize(sizeOf(bounds));
    bool failed = false;
    {
        const auto state = state_.lock();
        state->surfaceBounds = bounds;
        // While the connection is closed the bounds are only kept for the next registration.
        if (state->host->client().isOpen())
            failed = !HostCalls::send(*state->host, "onSurfaceBoundsChanged",
                                      &OverlayHostClient::onSurfaceBoundsChanged, HostCalls::toStubRect(bounds));
    }
    if (failed)
        hideOverlayImpl();
}

void OverlayClient::onHookError()
{
    stop(stopError);
}

void OverlayClient::toggle() noexcept
{
    if (visible_.load())
        requestHideOverlay();
    else
        requestShowOverlay(nullptr);
}

void OverlayClient::onShiftTab()
{
    toggle();
}

void OverlayClient::onCtrlSpace()
{
    toggle();
}

void OverlayClient::onEscape(const MSG&)
{
    requestHideOverlay();
}

void OverlayClient::onWindowMoved()
{
    refreshSurfaceBounds();
}

void OverlayClient::onWindowResized()
{
    refreshSurfaceBounds();
}

void OverlayClient::onWindowDestroyed()
{
    LOG_INFO(L"Destory main window");
    stop(stopWindowDestroyed);
}

template <class Method, class Event>
void OverlayClient::sendInput(const char* label, Method method, const Event& event) noexcept
{
    bool sent = false;
    {
        const auto state = state_.lock();
        sent = HostCalls::send(*state->host, label, method, event);
    }
    if (!sent)
        hideOverlayImpl();
}

void OverlayClient::onKeyEvent(const Ipc::Stub::KeyEvent& event)
{
    sendInput("KeyEvent", &OverlayHostClient::onKeyEvent, event);
}

void OverlayClient::onMouseMoveEvent(const Ipc::Stub::MouseMoveEvent& event)
{
    sendInput("MouseMoveEvent", &OverlayHostClient::onMouseMoveEvent, event);
}

void OverlayClient::onMouseClickEvent(const Ipc::Stub::MouseClickEvent& event)
{
    sendInput("MouseClickEvent", &OverlayHostClient::onMouseClickEvent, event);
}

void OverlayClient::onMouseWheelEvent(const Ipc::Stub::MouseWheelEvent& event)
{
    sendInput("MouseWheelEvent", &OverlayHostClient::onMouseWheelEvent, event);
}

} // namespace Overlay
