#pragma once
// The parsed start-up parameters, kept by the application for the life of the process.

#include <cstdint>
#include <string>

namespace Overlay {

struct StartParams {
    std::string pipeHostName; // bytes as the host gave them
    std::wstring logFolder;   // empty when the host gave none
    std::uint32_t graphicsApi = 0;
    bool noCursorHook = false;
    bool hotkeysEnabled = false;
    bool thriftLog = true; // not taken from the block: the library's diagnostics are always logged
};

} // namespace Overlay
