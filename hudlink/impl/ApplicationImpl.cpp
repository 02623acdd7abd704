#include "hudlink/impl/ApplicationImpl.h"

#include "hudlink/impl/Blacklist.h"
#include "hudlink/impl/ClientVersion.h"
#include "hudlink/impl/Errors.h"
#include "hudlink/impl/Invoker.h"
#include "hudlink/impl/LoadLibraryHook.h"
#include "hudlink/impl/MouseCursorHook.h"
#include "hudlink/impl/OverlayClient.h"
#include "hudlink/impl/ProcessModules.h"
#include "hudlink/impl/WindowHook.h"
#include "hudlink/impl/diagnostic/LogModules.h"
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"

#include "log/Core.h"
#include "log/Log.h"
#include "log/Logger.h"
#include "log/ProgramLogger.h"
#include "log/sinks/FileSink.h"
#include "overlay_common/ipc/RandomId.h"
#include "overlay_common/ipc/ThriftLogger.h"

#include <stdexcept>
#include <utility>

namespace Overlay {

namespace {

using OverlayClientApi::Result;

constexpr std::uint32_t maxLogFiles = 15;
constexpr std::uint64_t maxLogFileSize = 0x200000; // UTF-16 characters of text, not bytes of the file

void append(HookList& list, const HookList& more)
{
    list.insert(list.end(), more.begin(), more.end());
}

} // namespace

ApplicationImpl::ApplicationImpl(StartParams params, HookAttacher& attacher)
    : params_(std::move(params)), attacher_(attacher), id_(Ipc::randomId())
{
}

ApplicationImpl::~ApplicationImpl()
{
    {
        const auto state = state_.lock();
        if (state->client) {
            state->client->destroyServer();
            state->client.reset();
        }
    }
    stop();
    detachHooks(allHooks());
    hooksAttached_ = false;
    if (params_.thriftLog)
        Ipc::resetThriftLogger();
    deinitHooking();
    Log::Core::shutdown();
}

OverlayClientApi::Result ApplicationImpl::run() noexcept
{
    if (started_) {
        LOG_WARN(L"Overlay already running");
        return result_;
    }
    started_ = true;
    try {
        startUp();
        result_ = Result::Success;
    } catch (const Errors::FailedEx& e) {
        result_ = e.result();
        failInit(e.what());
    } catch (const std::exception& e) {
        result_ = Result::StartupException;
        failInit(e.what());
    } catch (...) {
        result_ = Result::OtherError;
        failInit("Unknown exception");
    }
    return result_;
}

void ApplicationImpl::startUp()
{
    initLog();
    initHooking();
    if (params_.thriftLog)
        Ipc::setThriftLogger(getLogger());
    LOG_INFO(L"Run overlay client: id = %1, version = %2, pipeHostName = %3", id_, std::string(clientVersion),
             params_.pipeHostName);

    loadLibraryHook_.reset();
    loadLibraryHook_ = std::make_unique<LoadLibraryHook>();
    attacher_.attach(loadLibraryHook_->getHooks());
    if (!allAttached(loadLibraryHook_->getHooks()))
        LOG_ERROR(L"Failed to attach load library hooks");

    checkBlacklist();

    graphicDeviceHook_ = std::make_unique<GraphicDeviceHook>(params_.graphicsApi);
    if (!params_.noCursorHook)
        cursorHook_ = std::make_unique<MouseCursorHook>();
    attacher_.attach(allHooks());
    if (!allAttached(mandatoryHooks()))
        throw Errors::FailedEx("mandatory hooks were not attached", Result::MandatoryHookFailed);
    hooksAttached_ = true;
    // Last: the hook counts frames only while someone listens, so the game window is reported
    // once everything the window thread will check is in place, and never after a failure.
    graphicDeviceHook_->setListener(this);
}

void ApplicationImpl::initLog() noexcept
{
    try {
        const std::shared_ptr<Log::Core> core = Log::Core::initialize(Log::Core::modeSynchronous);
        const auto sink = std::make_shared<Log::FileSink>(params_.logFolder);
        sink->setPrefix(L"hudlink_");
        sink->setExtension(L".log");
        sink->setMaxFiles(maxLogFiles);
        sink->setMaxFileSize(maxLogFileSize);
        sink->setAutoFlush(true);
        sink->open();
        core->rootLogger()->addSink(sink);
    } catch (...) {
        // The overlay runs without a file log.
    }
}

void ApplicationImpl::checkBlacklist()
{
    const std::vector<ModuleInfo> modules = getProcessModules();
    LOG_INFO(L"Process modules:");
    logModules(modules, true, Log::Level::Info);
    const std::vector<ModuleInfo> blacklisted = getBlacklistedModules(modules);
    if (blacklisted.empty())
        return;
    LOG_INFO(L"Blacklisted dlls:");
    logModules(blacklisted, false, Log::Level::Info);
    throw Errors::FailedEx("blacklisted dll(s) loaded in process", Result::BlacklistedModuleLoaded);
}

void ApplicationImpl::failInit(const std::string& message) noexcept
{
    LOG_ERROR(L"Failed to initialize overlay: %1", message);
    // A frame that is being presented must not reach us once the hooks are gone.
    if (graphicDeviceHook_) {
        graphicDeviceHook_->setListener(nullptr);
        graphicDeviceHook_->requestStop();
    }
    try {
        detachHooks(allHooks());
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
    }
    hooksAttached_ = false;
    stop();
}

bool ApplicationImpl::isStopped() const
{
    return state_.lock()->stopped;
}

void ApplicationImpl::onDeviceWindow(HWND window) noexcept
{
    try {
        if (isStopped())
            return;
        graphicDeviceHook_->setListener(nullptr);
        if (windowHook_)
            return;
        windowHook_ = std::make_unique<WindowHook>(window, params_.hotkeysEnabled);
        windowHook_->setListener(this);
        windowHook_->installHook();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
        stop();
    }
}

void ApplicationImpl::onSubclassed(bool subclassed)
{
    try {
        windowHook_->setListener(nullptr);
        if (!subclassed)
            throw std::runtime_error("Failed to hook window");
        if (cursorHook_)
            cursorHook_->setWindowThread(GetCurrentThreadId());
        invoker_ = Invoker::create();
        startClient();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
        stop();
    }
}

void ApplicationImpl::startClient() noexcept
{
    try {
        const auto state = state_.lock();
        if (state->stopped)
            return;
        if (!hooksAttached_ || !windowHook_ || !windowHook_->isSubclassed() || !graphicDeviceHook_ || !invoker_)
            throw std::runtime_error("Failed to hook game");
        if (!state->client)
            state->client = OverlayClient::create();
    } catch (const std::exception& e) {
        LOG_ERROR(e.what());
        stop();
    }
}

void ApplicationImpl::stop() noexcept
{
    {
        const auto state = state_.lock();
        if (state->stopped)
            return;
        state->stopped = true;
    }
    LOG_INFO(L"Stop overlay client");
    if (graphicDeviceHook_) {
        graphicDeviceHook_->setListener(nullptr);
        graphicDeviceHook_->requestStop();
    }
    if (windowHook_)
        windowHook_->setListener(nullptr);
}

ApplicationImpl::ClientSnapshot ApplicationImpl::clientSnapshot() const
{
    const auto state = state_.lock();
    return {state->stopped, state->client};
}

bool ApplicationImpl::invoke(std::function<void()> task) noexcept
{
    const std::shared_ptr<Invoker> invoker = invoker_;
    return invoker && invoker->invoke(std::move(task));
}

HookList ApplicationImpl::allHooks() const
{
    HookList hooks;
    if (cursorHook_)
        append(hooks, cursorHook_->getHooks());
    if (graphicDeviceHook_)
        append(hooks, graphicDeviceHook_->getHooks());
    if (loadLibraryHook_)
        append(hooks, loadLibraryHook_->getHooks());
    return hooks;
}

HookList ApplicationImpl::mandatoryHooks() const
{
    HookList hooks;
    if (cursorHook_)
        append(hooks, cursorHook_->getMandatoryHooks());
    if (graphicDeviceHook_)
        append(hooks, graphicDeviceHook_->getMandatoryHooks());
    return hooks;
}

} // namespace Overlay
