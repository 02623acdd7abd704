#include "tools/sample_game/HudlinkCaller.h"

#include <hudlink/hudlink.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace SampleGame {

namespace {

constexpr const char* exportNames[] = {"initializeOverlayEx", "initializeOverlay",     "deinitializeOverlay",
                                       "getOverlayClientId",  "getOverlayClientState", "prepareOverlay",
                                       "hideOverlay",         "showTestOverlay"};

// "key=value,flag,...": a flag maps to an empty value.
std::map<std::string, std::string> parseList(const std::string& text)
{
    std::map<std::string, std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t equals = item.find('=');
        items[item.substr(0, equals)] = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        start = comma == std::string::npos ? text.size() : comma + 1;
    }
    return items;
}

std::string unescape(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            throw std::invalid_argument("a % without two hexadecimal digits: " + text);
        }
        bytes += static_cast<char>(std::stoul(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}

unsigned long numberOf(const std::map<std::string, std::string>& items, const std::string& key, unsigned long absent)
{
    const auto found = items.find(key);
    return found == items.end() || found->second.empty() ? absent : std::stoul(found->second, nullptr, 0);
}

bool has(const std::map<std::string, std::string>& items, const std::string& key)
{
    return items.count(key) != 0;
}

// The length of a block of this version: versions 1 to 4 end after the field they added.
std::size_t blockSize(std::uint32_t version)
{
    if (version <= 1) {
        return offsetof(InitParams, noCursorHook);
    }
    if (version == 2) {
        return offsetof(InitParams, graphicsApi);
    }
    if (version == 3) {
        return offsetof(InitParams, hotkeysEnabled);
    }
    return sizeof(InitParams);
}

template <class Function>
Function exportOf(HMODULE library, const char* name)
{
    const auto address = ::GetProcAddress(library, name);
    if (address == nullptr) {
        throw std::runtime_error(std::string("no export ") + name);
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

} // namespace

bool HudlinkCaller::knows(const std::string& exportName)
{
    for (const char* name : exportNames) {
        if (exportName == name) {
            return true;
        }
    }
    return false;
}

HudlinkCaller::Outcome HudlinkCaller::call(HMODULE library, const std::string& exportName, const std::string& argument)
{
    const auto items = parseList(argument);
    const bool nullBlock = argument == "null";
    if (exportName == "initializeOverlayEx") {
        const std::string pipe = unescape(has(items, "pipe") ? items.at("pipe") : "");
        const std::string log = unescape(has(items, "log") ? items.at("log") : "");
        InitParams block{};
        block.version = static_cast<std::uint32_t>(numberOf(items, "version", HUDLINK_INIT_PARAMS_VERSION));
        block.pipeHostName = has(items, "null-pipe") ? nullptr : pipe.c_str();
        if (has(items, "unterminated-pipe")) {
            const std::vector<char> bytes(numberOf(items, "unterminated-pipe", 248), 'p');
            block.pipeHostName = static_cast<const char*>(pipeEdge_.place(bytes.data(), bytes.size()));
        }
        block.logFolder = has(items, "log") ? log.c_str() : nullptr;
        block.noCursorHook = has(items, "no-cursor-hook") ? 1 : 0;
        block.graphicsApi = static_cast<std::uint32_t>(numberOf(items, "api", HUDLINK_GRAPHICS_API_DXGI));
        block.hotkeysEnabled = has(items, "hotkeys") ? 1 : 0;
        const InitParams* passed = nullBlock ? nullptr : &block;
        if (has(items, "page-end")) {
            passed = static_cast<const InitParams*>(blockEdge_.place(&block, blockSize(block.version)));
        }
        return {exportOf<InitializeOverlayExFunction>(library, "initializeOverlayEx")(passed), {}};
    }
    if (exportName == "initializeOverlay") {
        const std::string pipe = unescape(has(items, "pipe") ? items.at("pipe") : "");
        const std::string log = unescape(has(items, "log") ? items.at("log") : "");
        const std::wstring wideLog(log.begin(), log.end());
        const LegacyParams block{pipe.c_str(), nullptr, has(items, "log") ? wideLog.c_str() : nullptr};
        const bool started =
            exportOf<InitializeOverlayFunction>(library, "initializeOverlay")(nullBlock ? nullptr : &block);
        return {started ? 1 : 0, {}};
    }
    if (exportName == "deinitializeOverlay") {
        exportOf<DeinitializeOverlayFunction>(library, "deinitializeOverlay")();
        return {0, {}};
    }
    if (exportName == "getOverlayClientId") {
        std::int64_t id = 0;
        const int result =
            exportOf<GetOverlayClientIdFunction>(library, "getOverlayClientId")(nullBlock ? nullptr : &id);
        return {result, " id=" + std::to_string(id)};
    }
    if (exportName == "getOverlayClientState") {
        return {exportOf<GetOverlayClientStateFunction>(library, "getOverlayClientState")(), {}};
    }
    if (exportName == "prepareOverlay") {
        return {exportOf<PrepareOverlayFunction>(library, "prepareOverlay")(), {}};
    }
    if (exportName == "hideOverlay") {
        return {exportOf<HideOverlayFunction>(library, "hideOverlay")(), {}};
    }
    if (exportName == "showTestOverlay") {
        TestParams block{};
        block.relativeSize.width = has(items, "width") ? std::stod(items.at("width")) : 0.0;
        block.relativeSize.height = has(items, "height") ? std::stod(items.at("height")) : 0.0;
        block.color = static_cast<std::int32_t>(std::stol(has(items, "color") ? items.at("color") : "0", nullptr, 0));
        block.useCef = numberOf(items, "cef", 0) != 0 ? 1 : 0;
        return {exportOf<ShowTestOverlayFunction>(library, "showTestOverlay")(argument.empty() ? nullptr : &block), {}};
    }
    throw std::invalid_argument("not an export of hudlink: " + exportName);
}

} // namespace SampleGame
