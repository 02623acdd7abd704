#pragma once
#include "log/Errors.h"
#include "log/Level.h"
#include "log/Record.h"
#include "log/RecursiveMutex.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Log {

class Logger;
class Sink;

// The one log core of the process: owns the root logger, the threshold and the tag table,
// and delivers records to sinks, on the logging thread (mode 1) or a worker (mode 2).
// Any delivery failure switches it off for the rest of its life.
class Core {
public:
    static constexpr std::uint32_t modeNone = 0;
    static constexpr std::uint32_t modeSynchronous = 1;
    static constexpr std::uint32_t modeAsynchronous = 2;
    static constexpr std::size_t queueCapacity = 200;

    struct Entry {
        std::shared_ptr<Logger> logger;
        Record record;
        std::vector<std::string> tagNames;
    };

    // Throws Errors::AlreadyInitialized while a core exists.
    static std::shared_ptr<Core> initialize(std::uint32_t mode);
    static std::shared_ptr<Core> instance();
    static void shutdown();

    explicit Core(std::uint32_t mode);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    bool isEnabled() const noexcept { return enabled_.load(); }
    Level threshold() const noexcept { return threshold_; }

    std::shared_ptr<Logger> rootLogger();
    std::vector<std::uint64_t> registerTags(const std::vector<std::string>& tags);
    std::vector<std::string> tagNames(const std::vector<std::uint64_t>& ids);
    void push(const std::shared_ptr<Logger>& logger, const Record& record, const std::vector<std::string>& tagNames);
    void stop();

private:
    static bool isAccepted(const std::vector<std::shared_ptr<Sink>>& sinks, Level level);
    void deliver(const Entry& entry);
    void deliver(const std::vector<std::shared_ptr<Sink>>& sinks, const Record& record,
                 const std::vector<std::string>& tagNames);
    void enqueue(Entry&& entry);
    std::deque<Entry> takeQueue();
    void run();
    void workerEntry();
    void startWorker();
    void stopWorker();
    void reportError(const Errors::Base& error);

    Log::RecursiveMutex mutex_;
    std::atomic<bool> enabled_{true};
    std::atomic<std::uint32_t> mode_{modeNone};
    std::thread worker_;
    std::deque<Entry> queue_;
    std::condition_variable_any wake_;
    std::shared_ptr<Logger> root_;
    const Level threshold_ = Level::Debug;
    std::unordered_map<std::uint64_t, std::string> tags_;
};

} // namespace Log
