#pragma once
#include "log/Context.h"
#include "log/Format.h"
#include "log/Gate.h"
#include "log/Level.h"
#include "log/Record.h"
#include "log/RecursiveMutex.h"

#include "text/TextConversion.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Log {

class Core;
class Sink;

// A named node of the loggers' tree; records go to its sinks, then up to the root logger's.
// A logger made before a core exists attaches to the core's root logger at its first use.
class Logger : public std::enable_shared_from_this<Logger> {
public:
    // count tags follow as zero-terminated narrow strings.
    static std::shared_ptr<Logger> create(const std::string& name, std::shared_ptr<Logger> parent, int count, ...);
    static std::shared_ptr<Logger> make(const std::string& name, std::shared_ptr<Logger> parent,
                                        std::vector<std::string> tags);

    Logger(const std::string& name, std::shared_ptr<Logger> parent, std::vector<std::string> tags);
    // The root logger, made only by the core.
    explicit Logger(const std::string& name);
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const std::string& name() const noexcept { return name_; }

    bool ensureInitialized();
    void init(const std::shared_ptr<Core>& core);
    void addSink(std::shared_ptr<Sink> sink);
    std::vector<std::shared_ptr<Sink>> sinks();
    void flush();
    void removeAllSinks();
    void dispatch(Record& record);
    void addChild(std::weak_ptr<Logger> child);
    void pruneChildren();

    // Never throws: the level is tested first, everything after it is caught and dropped.
    template <typename... Args>
    void log(const Context& context, Level level, std::wstring_view pattern, const Args&... args) noexcept
    {
        if (!isEnabled(level))
            return;
        try {
            std::lock_guard<Log::RecursiveMutex> lock(mutex_);
            if (!ensureInitialized())
                return;
            write(context, level, pattern, args...);
        } catch (...) {
        }
    }

    // Narrow patterns hold UTF-8 and are decoded; invalid UTF-8 gives an empty message.
    template <typename... Args>
    void log(const Context& context, Level level, std::string_view pattern, const Args&... args) noexcept
    {
        if (!isEnabled(level))
            return;
        try {
            const std::wstring wide = utf8ToWide(pattern);
            log(context, level, std::wstring_view(wide), args...);
        } catch (...) {
        }
    }

    // Called by log with the lock held and the logger initialised; lets exceptions through.
    template <typename... Args>
    void write(const Context& context, Level level, std::wstring_view pattern, const Args&... args)
    {
        // Taken again (at no cost from log) because the spare buffers live under it.
        std::lock_guard<Log::RecursiveMutex> lock(mutex_);
        CallBuffers buffers = takeBuffers();
        formatTo(buffers.message, buffers.arguments, pattern, args...);
        Record record(context, level, std::move(buffers.message));
        dispatch(record);
        buffers.message = std::move(record.message);
        keepBuffers(std::move(buffers));
    }

private:
    friend class Core;

    // The text buffers of one log call. The logger keeps them between calls, under its lock,
    // so that a steady stream of calls formats without allocating: after a write to a file,
    // the heap costs a log call more than all of its formatting.
    struct CallBuffers {
        std::wstring message;
        std::vector<std::wstring> arguments;
    };

    // A log call made from inside another (by a sink) finds them taken and starts empty.
    CallBuffers takeBuffers() noexcept;
    void keepBuffers(CallBuffers&& buffers) noexcept;

    Log::RecursiveMutex mutex_;
    const std::string name_;
    // Set once under the lock; read without it on every log call.
    std::atomic<bool> initialized_{false};
    const bool isRoot_;
    std::shared_ptr<Logger> parent_;
    std::vector<std::weak_ptr<Logger>> children_;
    const std::vector<std::string> tags_;
    std::vector<std::uint64_t> tagIds_;
    std::vector<std::shared_ptr<Sink>> sinks_;
    CallBuffers spareBuffers_;
};

} // namespace Log
