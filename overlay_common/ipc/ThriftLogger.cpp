#include "overlay_common/ipc/ThriftLogger.h"

#include <string>

#include <thrift/Thrift.h>

#include "log/Log.h"

namespace Overlay::Ipc {

namespace {

std::shared_ptr<Log::Logger>& thriftLogger()
{
    static std::shared_ptr<Log::Logger> logger;
    return logger;
}

} // namespace

void setThriftLogger(std::shared_ptr<Log::Logger> logger)
{
    thriftLogger() = std::move(logger);
    apache::thrift::GlobalOutput.setOutputFunction(&thriftOutput);
}

void resetThriftLogger()
{
    apache::thrift::GlobalOutput.setOutputFunction(&apache::thrift::TOutput::errorTimeWrapper);
    thriftLogger().reset();
}

void thriftOutput(const char* message)
{
    if (!message)
        return;
    LOG_TO(thriftLogger(), Log::Level::Debug, L"Thrift: %1", std::string(message));
}

} // namespace Overlay::Ipc
