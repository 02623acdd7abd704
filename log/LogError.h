#pragma once
#include "log/Context.h"
#include "log/Logger.h"

#include <memory>
#include <string_view>

namespace Log {

// Logs the error's what() at ERROR and returns the same object, for code that throws a copy.
template <typename E>
const E& logError(std::shared_ptr<Logger> logger, const E& error, const Context& context) noexcept
{
    if (logger)
        logger->log(context, Level::Error, std::string_view(error.what()));
    logger.reset();
    return error;
}

} // namespace Log
