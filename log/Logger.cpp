#include "log/Logger.h"

#include "log/Core.h"
#include "log/Sink.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

namespace Log {
namespace {

// Buffers grown past this by one long message are given back rather than kept.
constexpr std::size_t keptBufferCapacity = 16 * 1024;

bool isOversized(const std::wstring& text) noexcept
{
    return text.capacity() > keptBufferCapacity;
}

} // namespace

std::shared_ptr<Logger> Logger::create(const std::string& name, std::shared_ptr<Logger> parent, int count, ...)
{
    std::vector<std::string> tags;
    va_list list;
    va_start(list, count);
    for (int i = 0; i < count; ++i)
        tags.emplace_back(va_arg(list, const char*));
    va_end(list);
    return make(name, std::move(parent), std::move(tags));
}

std::shared_ptr<Logger> Logger::make(const std::string& name, std::shared_ptr<Logger> parent,
                                     std::vector<std::string> tags)
{
    return std::make_shared<Logger>(name, std::move(parent), std::move(tags));
}

Logger::Logger(const std::string& name, std::shared_ptr<Logger> parent, std::vector<std::string> tags)
    : name_(name), isRoot_(false), parent_(std::move(parent)), tags_(std::move(tags))
{
}

Logger::Logger(const std::string& name) : name_(name), isRoot_(true) {}

Logger::~Logger()
{
    if (parent_)
        parent_->pruneChildren();
}

bool Logger::ensureInitialized()
{
    if (initialized_.load(std::memory_order_acquire))
        return true;
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    if (initialized_.load())
        return true;
    const auto core = Core::instance();
    if (!core)
        return false;
    init(core);
    return true;
}

void Logger::init(const std::shared_ptr<Core>& core)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    initialized_ = true;
    tagIds_ = core->registerTags(tags_);
    if (!parent_ && !isRoot_)
        parent_ = core->rootLogger();
    if (parent_) {
        parent_->ensureInitialized();
        parent_->addChild(weak_from_this());
    }
    log(Context("logger.cpp", 177), Level::Trace, L"Logger created (%0)", name_);
}

void Logger::addSink(std::shared_ptr<Sink> sink)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    if (ensureInitialized())
        sinks_.push_back(std::move(sink));
}

std::vector<std::shared_ptr<Sink>> Logger::sinks()
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    return sinks_;
}

void Logger::flush()
{
    std::vector<std::shared_ptr<Sink>> sinks;
    std::vector<std::weak_ptr<Logger>> children;
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        sinks = sinks_;
        children = children_;
    }
    for (const auto& sink : sinks)
        sink->flush();
    for (const auto& weakChild : children) {
        if (const auto child = weakChild.lock())
            child->flush();
    }
}

void Logger::removeAllSinks()
{
    std::vector<std::shared_ptr<Sink>> removed;
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        removed.swap(sinks_);
    }
    // A sink that only this list held ends here, outside the lock.
    removed.clear();
    std::vector<std::weak_ptr<Logger>> children;
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        children = children_;
    }
    for (const auto& weakChild : children) {
        if (const auto child = weakChild.lock())
            child->removeAllSinks();
    }
}

void Logger::dispatch(Record& record)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    if (!ensureInitialized())
        return;
    record.addTags(tagIds_);
    if (!sinks_.empty()) {
        if (const auto core = Core::instance()) {
            const auto self = shared_from_this();
            if (core->isEnabled())
                core->push(self, record, core->tagNames(record.tagIds));
        }
    }
    if (parent_)
        parent_->dispatch(record);
}

Logger::CallBuffers Logger::takeBuffers() noexcept
{
    return std::exchange(spareBuffers_, CallBuffers{});
}

void Logger::keepBuffers(CallBuffers&& buffers) noexcept
{
    if (isOversized(buffers.message))
        buffers.message = std::wstring();
    for (auto& argument : buffers.arguments) {
        if (isOversized(argument))
            argument = std::wstring();
    }
    spareBuffers_ = std::move(buffers);
}

void Logger::addChild(std::weak_ptr<Logger> child)
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    pruneChildren();
    children_.push_back(std::move(child));
}

void Logger::pruneChildren()
{
    std::lock_guard<Log::RecursiveMutex> lock(mutex_);
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](const std::weak_ptr<Logger>& child) { return child.expired(); }),
                    children_.end());
}

} // namespace Log
