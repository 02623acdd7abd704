#pragma once
#include "log/Sink.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Keeps what it is given; an optional hook runs inside write (to block or throw).
class RecordingSink : public Log::Sink {
public:
    explicit RecordingSink(Log::Level level = Log::Level::Debug) : Log::Sink(level) {}

    const std::wstring& name() const override { return name_; }

    void write(const Log::Record& record, const std::vector<std::string>& tagNames) override
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex());
        if (onWrite)
            onWrite(record);
        records.push_back(record);
        tags.push_back(tagNames);
    }

    std::vector<std::wstring> messages()
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex());
        std::vector<std::wstring> result;
        for (const auto& record : records)
            result.push_back(record.message);
        return result;
    }

    void clear()
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex());
        records.clear();
        tags.clear();
    }

    // A copy of the records so far, taken under the sink's lock.
    std::vector<Log::Record> snapshot()
    {
        std::lock_guard<Log::RecursiveMutex> lock(mutex());
        return records;
    }

    std::function<void(const Log::Record&)> onWrite;
    std::vector<Log::Record> records;
    std::vector<std::vector<std::string>> tags;

private:
    std::wstring name_ = L"Recording";
};
