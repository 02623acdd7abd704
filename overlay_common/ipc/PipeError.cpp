#include "overlay_common/ipc/PipeError.h"

#include "log/Log.h"

namespace Overlay::Ipc {

using apache::thrift::transport::TTransportException;

TTransportException makePipeError(DWORD code, const char* owner)
{
    TTransportException::TTransportExceptionType type = TTransportException::INTERNAL_ERROR;
    const char* text = "Internal error";
    switch (code) {
    case ERROR_INVALID_HANDLE:
        type = TTransportException::NOT_OPEN;
        text = "Pipe is not open";
        break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        type = TTransportException::END_OF_FILE;
        text = "The other end of the pipe has been closed or disconnected";
        break;
    case WAIT_TIMEOUT:
    case ERROR_IO_INCOMPLETE:
        type = TTransportException::TIMED_OUT;
        text = "Wait timed out";
        break;
    default: break;
    }
    return TTransportException(type, Log::formatUtf8(L"%1: msg = '%2', errorCode = %3", std::string(owner),
                                                     std::string(text), static_cast<unsigned long>(code)));
}

void throwPipeError(DWORD code, const char* owner)
{
    throw makePipeError(code, owner);
}

} // namespace Overlay::Ipc
