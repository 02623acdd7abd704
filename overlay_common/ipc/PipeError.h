#pragma once
// Windows failures of the pipe transports as Thrift transport errors.

#include <thrift/transport/TTransportException.h>

#include <windows.h>

namespace Overlay::Ipc {

// The error for a Windows code, reading "<owner>: msg = '<text>', errorCode = <code>".
apache::thrift::transport::TTransportException makePipeError(DWORD code, const char* owner);

[[noreturn]] void throwPipeError(DWORD code, const char* owner);

} // namespace Overlay::Ipc
