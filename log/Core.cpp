#include "log/Core.h"

#include "log/Gate.h"
#include "log/Logger.h"
#include "log/RecursiveMutex.h"
#include "log/Sink.h"

namespace Log {

namespace Private {
std::atomic<std::int64_t> enabledThreshold{closed};
} // namespace Private

namespace {

struct Singleton {
    Log::RecursiveMutex mutex;
    std::shared_ptr<Core> core;
};

// Never destroyed: hooks stay attached for the life of the process and may log while static
// objects are being destroyed.
Singleton& singleton()
{
    static Singleton* const instance = new Singleton;
    return *instance;
}

// Closes the gate of log calls when the given core is the current one.
void closeGateFor(const Core* core)
{
    auto& state = singleton();
    std::lock_guard<Log::RecursiveMutex> lock(state.mutex);
    if (state.core.get() == core)
        Private::enabledThreshold.store(Private::closed);
}

// Ends the log session when the program's static objects go: the file sink writes its last
// line, and log calls after this do nothing.
struct SessionEnd {
    SessionEnd() { singleton(); }
    ~SessionEnd() { Core::shutdown(); }
} sessionEnd;

} // namespace

std::shared_ptr<Core> Core::initialize(std::uint32_t mode)
{
    auto& state = singleton();
    std::lock_guard<Log::RecursiveMutex> lock(state.mutex);
    if (state.core)
        throw Errors::AlreadyInitialized();
    auto core = std::make_shared<Core>(mode);
    state.core = core;
    if (core->isEnabled())
        Private::enabledThreshold.store(static_cast<std::int64_t>(core->threshold()));
    return core;
}

std::shared_ptr<Core> Core::instance()
{
    auto& state = singleton();
    std::lock_guard<Log::RecursiveMutex> lock(state.mutex);
    return state.core;
}

void Core::shutdown()
{
    std::shared_ptr<Core> core;
    {
        auto& state = singleton();
        std::lock_guard<Log::RecursiveMutex> lock(state.mutex);
        Private::enabledThreshold.store(Private::closed);
        core.swap(state.core);
    }
    if (core)
        core->stop();
}

Core::Core(std::uint32_t mode) : root_(std::make_shared<Logger>("root"))
{
    if (mode != modeNone)
        mode_.store(mode);
    if (mode == modeAsynchronous)
        startWorker();
}

Core::~Core()
{
    // A core left running in asynchronous mode: end the worker before the members go.
    if (worker_.joinable()) {
        enabled_.store(false);
        mode_.store(modeNone);
        {
            std::lock_guard<Log::RecursiveMutex> lock(mutex_);
            wake_.notify_all();
        }
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

std::shared_ptr<Logger> Core::rootLogger()
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    return root_;
}

std::vector<std::uint64_t> Core::registerTags(const std::vector<std::string>& tags)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    std::vector<std::uint64_t> ids;
    ids.reserve(tags.size());
    for (const auto& tag : tags) {
        // 64-bit FNV-1a.
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : tag) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        tags_[hash] = tag;
        ids.push_back(hash);
    }
    return ids;
}

std::vector<std::string> Core::tagNames(const std::vector<std::uint64_t>& ids)
{
    std::vector<std::string> names;
    if (ids.empty())
        return names;
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    names.reserve(ids.size());
    for (const auto id : ids)
        names.push_back(tags_[id]);
    return names;
}

void Core::push(const std::shared_ptr<Logger>& logger, const Record& record, const std::vector<std::string>& tagNames)
{
    if (!enabled_.load())
        return;
    try {
        const auto mode = mode_.load();
        if (mode == modeAsynchronous) {
            Entry entry{logger, record, tagNames};
            if (isAccepted(entry.logger->sinks(), entry.record.level))
                enqueue(std::move(entry));
            return;
        }
        // Delivered at once: neither the record nor the sink list needs a copy. The logger's
        // lock (already held by its dispatch) keeps the list as it is; order logger, core, sink.
        std::lock_guard<Log::RecursiveMutex> loggerLock(logger->mutex_);
        const auto& sinks = logger->sinks_;
        if (isAccepted(sinks, record.level) && mode == modeSynchronous) {
            std::lock_guard<Log::RecursiveMutex> lock(mutex_);
            deliver(sinks, record, tagNames);
        }
    } catch (const Errors::Base& error) {
        reportError(error);
    } catch (const std::exception& error) {
        reportError(Errors::Failed(error.what()));
    }
}

bool Core::isAccepted(const std::vector<std::shared_ptr<Sink>>& sinks, Level level)
{
    for (const auto& sink : sinks) {
        if (static_cast<std::int32_t>(sink->level()) <= static_cast<std::int32_t>(level))
            return true;
    }
    return false;
}

void Core::deliver(const Entry& entry)
{
    deliver(entry.logger->sinks(), entry.record, entry.tagNames);
}

void Core::deliver(const std::vector<std::shared_ptr<Sink>>& sinks, const Record& record,
                   const std::vector<std::string>& tagNames)
{
    for (const auto& sink : sinks) {
        if (static_cast<std::int32_t>(sink->level()) <= static_cast<std::int32_t>(record.level))
            sink->write(record, tagNames);
    }
}

void Core::enqueue(Entry&& entry)
{
    std::unique_lock<Log::RecursiveMutex> lock(mutex_);
    if (queue_.size() >= queueCapacity)
        return;
    if (queue_.size() == queueCapacity - 1) {
        // The last place always tells the reader that records were lost.
        entry.record =
            Record(Context("core.cpp", 396), Level::Warn, L"Log buffer overflow: some messages may be lost!");
        entry.tagNames.clear();
    }
    queue_.push_back(std::move(entry));
    lock.unlock();
    wake_.notify_one();
}

std::deque<Core::Entry> Core::takeQueue()
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    std::deque<Entry> taken;
    taken.swap(queue_);
    return taken;
}

void Core::run()
{
    const auto running = [this] { return enabled_.load() && mode_.load() == modeAsynchronous; };
    while (running()) {
        std::deque<Entry> taken;
        {
            std::unique_lock<Log::RecursiveMutex> lock(mutex_);
            wake_.wait(lock, [&] { return !running() || !queue_.empty(); });
            taken = takeQueue();
        }
        for (const auto& entry : taken)
            deliver(entry);
    }
    for (const auto& entry : takeQueue())
        deliver(entry);
}

void Core::workerEntry()
{
    try {
        run();
    } catch (const Errors::Base& error) {
        reportError(error);
    } catch (const std::exception& error) {
        reportError(Errors::Failed(error.what()));
    }
}

void Core::startWorker()
{
    if (enabled_.load())
        worker_ = std::thread([this] { workerEntry(); });
}

void Core::stopWorker()
{
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        wake_.notify_all();
    }
    if (worker_.joinable())
        worker_.join();
}

void Core::reportError(const Errors::Base&)
{
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        enabled_.store(false);
    }
    closeGateFor(this);
}

void Core::stop()
{
    enabled_.store(false);
    closeGateFor(this);
    std::shared_ptr<Logger> root;
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        root = root_;
    }
    if (mode_.exchange(modeNone) == modeAsynchronous)
        stopWorker();
    root->flush();
    root->removeAllSinks();
}

} // namespace Log
