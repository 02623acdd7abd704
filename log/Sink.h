#pragma once
#include "log/Level.h"
#include "log/Record.h"
#include "log/RecursiveMutex.h"

#include <mutex>
#include <string>
#include <vector>

namespace Log {

// Where records leave the library. The core gives a sink only records of at least its level.
class Sink {
public:
    explicit Sink(Level level);
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    virtual ~Sink();

    virtual const std::wstring& name() const = 0;
    virtual void flush();
    virtual void write(const Record& record, const std::vector<std::string>& tagNames) = 0;

    // Fixed at construction, so the core reads it without the sink's lock.
    Level level() const noexcept { return level_; }

protected:
    Log::RecursiveMutex& mutex() noexcept { return mutex_; }

private:
    Log::RecursiveMutex mutex_;
    const Level level_;
};

} // namespace Log
