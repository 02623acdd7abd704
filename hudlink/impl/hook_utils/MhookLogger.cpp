#include "hudlink/impl/hook_utils/MhookLogger.h"

#include "hudlink/impl/hook_utils/Printf.h"
#include "log/Log.h"
#include "platform/mhook/Mhook.h"

#include <algorithm>
#include <cstring>
#include <exception>

std::unique_ptr<MhookLogger> MhookLogger::instance_;

MhookLogger::MhookLogger() : used_(0)
{
    std::memset(buffer_, 0, sizeof buffer_);
}

void MhookLogger::create()
{
    try {
        if (instance_)
            return;
        instance_ = std::make_unique<MhookLogger>();
        Mhook_SetLogCallback(&MhookLogger::onLog);
    } catch (const std::exception& e) {
        LOG_ERROR(L"Failed to create MhookLogger: %1", e.what());
    }
}

void MhookLogger::destroy()
{
    Mhook_SetLogCallback(nullptr);
    instance_.reset();
}

MhookLogger* MhookLogger::instance()
{
    return instance_.get();
}

void MhookLogger::onLog(const char* format, ...)
{
    MhookLogger* logger = instance_.get();
    if (logger == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    logger->append(format, arguments);
    va_end(arguments);
}

void MhookLogger::append(const char* format, va_list arguments)
{
    const std::uint64_t free = bufferSize - used_;
    // No room for a character and its line feed.
    if (free < 2)
        return;
    const int length = Printf::vsnprintf(buffer_ + used_, static_cast<std::size_t>(free), format, arguments);
    const std::int64_t n = std::min<std::int64_t>(length, static_cast<std::int64_t>(bufferSize - 1 - used_));
    if (n <= 0)
        return;
    buffer_[used_ + static_cast<std::uint64_t>(n)] = '\n';
    used_ += static_cast<std::uint64_t>(n) + 1;
}

void MhookLogger::clear()
{
    used_ = 0;
}

std::string MhookLogger::text() const
{
    if (used_ == 0)
        return {};
    try {
        return std::string(buffer_, static_cast<std::size_t>(used_ - 1));
    } catch (...) {
        return {};
    }
}
