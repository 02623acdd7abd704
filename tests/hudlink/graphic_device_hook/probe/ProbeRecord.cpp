#include "tests/hudlink/graphic_device_hook/probe/ProbeRecord.h"

#include <cinttypes>
#include <cstdint>

namespace GraphicsHookProbe {

ProbeRecord::ProbeRecord(const std::string& path) : file(std::fopen(path.c_str(), "w")) {}

ProbeRecord::~ProbeRecord()
{
    if (file != nullptr)
        std::fclose(file);
}

void ProbeRecord::write(const std::string& line) noexcept
{
    std::lock_guard<std::mutex> lock(mutex);
    if (file == nullptr)
        return;
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
}

std::string pointerText(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64,
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    return text;
}

} // namespace GraphicsHookProbe
