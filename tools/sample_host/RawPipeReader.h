#pragma once
// A pipe without any protocol, the baseline of a latency benchmark: whatever a writer sends to
// "\\.\pipe\NAME" is read and recorded as "raw-read bytes=N" (with the recorder's clock), one
// writer after the other, until the host ends.

#include "tools/sample_host/CallRecorder.h"

#include <string>
#include <thread>

namespace SampleHost {

class RawPipeReader {
public:
    // Creates the pipe before it returns, so a writer may open it at once; throws
    // std::runtime_error when it cannot.
    RawPipeReader(const std::string& name, CallRecorder& recorder);
    RawPipeReader(const RawPipeReader&) = delete;
    RawPipeReader& operator=(const RawPipeReader&) = delete;
    // The reader blocks in ReadFile until the host ends: its thread is left to the process's end.
    ~RawPipeReader();

private:
    std::thread reader_;
};

} // namespace SampleHost
