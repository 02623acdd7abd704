#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Collects mhook's diagnostic lines of one batch in a fixed buffer, without allocating per line:
// mhook calls it while hooking, with the game's other threads about to be suspended.
class MhookLogger {
public:
    static constexpr std::size_t bufferSize = 32768;

    // The one instance of the process, made by create (failure logged and tolerated).
    static void create();
    static void destroy();
    static MhookLogger* instance();

    // mhook's diagnostics callback: one printf-style line.
    static void onLog(const char* format, ...);

    MhookLogger();
    MhookLogger(const MhookLogger&) = delete;
    MhookLogger& operator=(const MhookLogger&) = delete;

    // Adds one line ending in a line feed; a line that does not fit is cut, and once fewer than
    // two bytes are free, lines are dropped until the next clear.
    void append(const char* format, va_list arguments);
    void clear();
    // The lines without the last line feed.
    std::string text() const;

private:
    static std::unique_ptr<MhookLogger> instance_;

    char buffer_[bufferSize];
    std::uint64_t used_;
};
