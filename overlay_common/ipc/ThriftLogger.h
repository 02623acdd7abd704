#pragma once

#include <memory>

#include "log/Logger.h"

namespace Overlay::Ipc {
// Routes the Thrift library's diagnostics into the log while the application runs. Not
// synchronised with Thrift's output: install before any Thrift thread starts, remove after.
void setThriftLogger(std::shared_ptr<Log::Logger> logger);
// Puts Thrift's default output (standard error) back and releases the logger.
void resetThriftLogger();
// Logs "Thrift: <message>" at DEBUG when a logger is set; otherwise drops the message.
void thriftOutput(const char* message);
} // namespace Overlay::Ipc
