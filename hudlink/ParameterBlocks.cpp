#include "hudlink/ParameterBlocks.h"

#include "text/TextConversion.h"

#include <cstddef>
#include <cstring>

namespace Overlay {

namespace {

using OverlayClientApi::Result;

constexpr std::size_t maxPipeHostNameBytes = 248; // 247 characters and the terminating zero

// One field copied from its offset, so nothing beyond it is read: a block of an older version
// is shorter than InitParams and may end at an unreadable page.
template <class T>
T readField(const InitParams* block, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(block) + offset, sizeof(T));
    return value;
}

// Stops at the terminating zero, so a name ending just before an unreadable page is fine.
bool readPipeHostName(const char* name, std::string& out)
{
    std::size_t length = 0;
    while (length < maxPipeHostNameBytes && name[length] != '\0') {
        const unsigned char c = static_cast<unsigned char>(name[length]);
        if (c < 0x20 || c > 0x7E || c == '\\' || c == '/')
            return false;
        ++length;
    }
    if (length == 0 || length == maxPipeHostNameBytes)
        return false;
    out.assign(name, length);
    return true;
}

// Version 0 reads like 1, versions above 4 like 4.
std::uint32_t effectiveVersion(std::uint32_t version)
{
    if (version < 1)
        return 1;
    return version > 4 ? 4 : version;
}

} // namespace

OverlayClientApi::Result parseInitParams(const InitParams* block, StartParams& params) noexcept
{
    try {
        if (block == nullptr)
            return Result::InvalidArgument;
        const auto pipeHostName = readField<const char*>(block, offsetof(InitParams, pipeHostName));
        if (pipeHostName == nullptr || !readPipeHostName(pipeHostName, params.pipeHostName))
            return Result::InvalidArgument;

        const auto logFolder = readField<const char*>(block, offsetof(InitParams, logFolder));
        if (logFolder != nullptr)
            params.logFolder = fromUtf8(logFolder);

        const std::uint32_t version = effectiveVersion(readField<std::uint32_t>(block, offsetof(InitParams, version)));
        if (version >= 2)
            params.noCursorHook = readField<std::uint8_t>(block, offsetof(InitParams, noCursorHook)) != 0;
        if (version >= 3)
            params.graphicsApi = readField<std::uint32_t>(block, offsetof(InitParams, graphicsApi));
        if (version >= 4)
            params.hotkeysEnabled = readField<std::uint8_t>(block, offsetof(InitParams, hotkeysEnabled)) != 0;
        return Result::Success;
    } catch (...) {
        return Result::StartupException;
    }
}

LegacyInitParams::LegacyInitParams(const LegacyParams& legacy)
    : logFolder(legacy.logFolder != nullptr ? toUtf8(legacy.logFolder) : std::string()), block{}
{
    block.version = HUDLINK_INIT_PARAMS_VERSION;
    block.pipeHostName = legacy.pipeHostName;
    block.logFolder = logFolder.c_str();
}

} // namespace Overlay
