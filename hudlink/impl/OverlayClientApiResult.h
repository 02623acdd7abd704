#pragma once
// The result that the exported functions return to the host.

#include <cstdint>

namespace OverlayClientApi {

// Travels to the host as a 32-bit number; 3 and 8 to 10 are never produced.
enum class Result : std::int32_t {
    Success = 0,
    InvalidArgument = 1,  // null parameter block, null pipe host name, null out pointer
    StartupException = 2, // parsing the block or creating the application threw
    HostUnreachable = 4,  // transport failure towards the host, or the request was not sent
    MandatoryHookFailed = 5,
    BlacklistedModuleLoaded = 6,
    WindowNotHooked = 7, // no overlay client exists yet
    OtherError = 11,
    NotInitialized = 12, // no application exists
    Stopped = 13,        // the application or its overlay client has stopped
};

static_assert(sizeof(Result) == 4, "the host reads a 32-bit result");

} // namespace OverlayClientApi
