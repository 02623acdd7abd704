#pragma once
// Everything a log call site needs.
#include "log/Context.h"
#include "log/Format.h"
#include "log/Level.h"
#include "log/LogError.h"
#include "log/Logger.h"
#include "log/ProgramLogger.h"

// LOG_TO(logger, level, pattern, args...): the pattern is a wide literal or UTF-8 text.
// The level is tested first, so a dropped call neither takes the logger nor makes a context.
#define LOG_TO(logger, level, ...)                                                                                     \
    do {                                                                                                               \
        if (::Log::isEnabled(level)) {                                                                                 \
            if (const auto& hudlinkLogLogger_ = (logger)) {                                                            \
                hudlinkLogLogger_->log(::Log::Context(__FILE__, __LINE__), (level), __VA_ARGS__);                      \
            }                                                                                                          \
        }                                                                                                              \
    } while (false)

#define LOG_TRACE(...) LOG_TO(::getLogger(), ::Log::Level::Trace, __VA_ARGS__)
#define LOG_DEBUG(...) LOG_TO(::getLogger(), ::Log::Level::Debug, __VA_ARGS__)
#define LOG_INFO(...) LOG_TO(::getLogger(), ::Log::Level::Info, __VA_ARGS__)
#define LOG_WARN(...) LOG_TO(::getLogger(), ::Log::Level::Warn, __VA_ARGS__)
#define LOG_ERROR(...) LOG_TO(::getLogger(), ::Log::Level::Error, __VA_ARGS__)
#define LOG_FATAL(...) LOG_TO(::getLogger(), ::Log::Level::Fatal, __VA_ARGS__)
