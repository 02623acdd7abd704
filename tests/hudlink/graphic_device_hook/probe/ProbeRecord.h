#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace GraphicsHookProbe {

// The probe's own record beside the game's: one line per event, flushed at once.
class ProbeRecord {
public:
    explicit ProbeRecord(const std::string& path);
    ~ProbeRecord();
    ProbeRecord(const ProbeRecord&) = delete;
    ProbeRecord& operator=(const ProbeRecord&) = delete;

    void write(const std::string& line) noexcept;

private:
    std::mutex mutex;
    std::FILE* file;
};

std::string pointerText(const void* pointer);

} // namespace GraphicsHookProbe
