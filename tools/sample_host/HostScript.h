#pragma once
// What the sample host is told to do, from its command line.

#include <cstdint>
#include <string>
#include <vector>

namespace SampleHost {

struct HostScript {
    std::string pipeName;            // --pipe NAME: serves "\\.\pipe\NAME"
    std::string recordPath;          // --record FILE: one line per call received
    bool registerResult = true;      // --register-result 0|1
    std::int64_t hostId = 1;         // --host-id N: HostInfo.id and the answer of getId
    std::string hostVersion = "sample-host"; // --host-version TEXT
    std::uint32_t replyDelay = 0;    // --reply-delay MS: before each answer of a call
    int delayedReplies = -1;         // --delayed-replies N: only the first N answers (-1: all)
    int dropAfter = 0;               // --drop-after N: close a connection after N calls (0: never)
    std::vector<std::string> clientCalls; // --call-client a,b: library methods called after registerClient
};

// Raises std::invalid_argument on an unknown or incomplete option.
HostScript parseHostScript(int argc, char** argv);

} // namespace SampleHost
