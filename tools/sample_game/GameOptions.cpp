#include "tools/sample_game/GameOptions.h"

#include <algorithm>
#include <stdexcept>

namespace SampleGame {

Size parseSize(const std::string& text, const std::string& what)
{
    const auto x = text.find('x');
    try {
        std::size_t usedWidth = 0;
        std::size_t usedHeight = 0;
        const Size result{static_cast<unsigned>(std::stoul(text.substr(0, x), &usedWidth)),
                          static_cast<unsigned>(std::stoul(text.substr(x + 1), &usedHeight))};
        if (x != std::string::npos && usedWidth == x && usedHeight == text.size() - x - 1 && result.width > 0 &&
            result.height > 0) {
            return result;
        }
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(what + " wants WIDTHxHEIGHT, not " + text);
}

namespace {

class Arguments {
public:
    Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

    bool more() const { return next_ < argc_; }
    std::string option() { return argv_[next_++]; }

    std::string value(const std::string& option)
    {
        if (next_ >= argc_) {
            throw std::invalid_argument("missing value of " + option);
        }
        return argv_[next_++];
    }

    unsigned number(const std::string& option)
    {
        const std::string text = value(option);
        std::size_t used = 0;
        unsigned long parsed = 0;
        try {
            parsed = std::stoul(text, &used, 0);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != text.size() || text.empty() || text[0] == '-' || parsed > 0xFFFFFFFFul) {
            throw std::invalid_argument(option + " wants a number, not " + text);
        }
        return static_cast<unsigned>(parsed);
    }

    Size size(const std::string& option) { return parseSize(value(option), option); }

private:
    int argc_;
    char** argv_;
    int next_ = 1;
};

// "before-device:EXPORT[:ARGUMENT]" or "N:EXPORT[:ARGUMENT]"; the argument is all after the
// second colon, so that it may hold colons itself.
ExportCall parseCall(const std::string& text)
{
    const auto first = text.find(':');
    if (first == std::string::npos || first == 0) {
        throw std::invalid_argument("--call wants WHEN:EXPORT[:ARGUMENT], not " + text);
    }
    ExportCall call;
    const std::string when = text.substr(0, first);
    if (when == "before-device") {
        call.beforeDevice = true;
    } else if (when.find_first_not_of("0123456789") == std::string::npos && when.size() < 10) {
        call.afterFrame = static_cast<unsigned>(std::stoul(when));
    } else {
        throw std::invalid_argument("--call: WHEN is before-device or a frame number, not " + when);
    }
    const auto second = text.find(':', first + 1);
    call.exportName = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) {
        call.argument = text.substr(second + 1);
    }
    if (call.exportName.empty()) {
        throw std::invalid_argument("--call names no export: " + text);
    }
    return call;
}

Api parseApi(const std::string& text)
{
    if (text == "d3d9") {
        return Api::D3D9;
    }
    if (text == "d3d11") {
        return Api::D3D11;
    }
    throw std::invalid_argument("--api is d3d9 or d3d11, not " + text);
}

Second parseSecond(const std::string& text)
{
    if (text == "swap-chain") {
        return Second::SwapChain;
    }
    if (text == "device") {
        return Second::Device;
    }
    throw std::invalid_argument("--second is swap-chain or device, not " + text);
}

void requireOneOf(const std::string& option, const std::string& value, const std::vector<std::string>& allowed)
{
    if (!value.empty() && std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        throw std::invalid_argument(option + " " + value + " is not known for this API");
    }
}

void checkConsistency(const GameOptions& options)
{
    const bool d3d9 = options.api == Api::D3D9;
    requireOneOf("--swap-effect", options.swapEffect,
                 d3d9 ? std::vector<std::string>{"discard", "flip", "copy"}
                      : std::vector<std::string>{"discard", "sequential", "flip-sequential", "flip-discard"});
    requireOneOf("--format", options.format,
                 d3d9 ? std::vector<std::string>{"xrgb", "argb"} : std::vector<std::string>{"rgba", "bgra"});
    const bool d3d9Only = options.d3d9Ex || options.noDeviceWindow || options.defaultPoolResource;
    const bool d3d11Only = options.bgraSupport || options.createDeviceThenSwapChain || options.testPresent ||
                           !options.targetResizes.empty() || options.resizeTargetOnWindowThread;
    if ((d3d9 && d3d11Only) || (!d3d9 && d3d9Only)) {
        throw std::invalid_argument("an option of the other API was given");
    }
    const bool callsExports = !options.calls.empty() || !options.commandsPath.empty();
    if (!options.calls.empty() && options.libraryPaths.empty()) {
        throw std::invalid_argument("--call needs --load");
    }
    if (!options.libraryPaths.empty() && !callsExports) {
        throw std::invalid_argument("--load needs --call or --commands");
    }
    if ((options.switchEvery != 0 || options.secondAt != 0) && options.second == Second::None) {
        throw std::invalid_argument("--switch-every and --second-at need --second");
    }
}

} // namespace

GameOptions parseGameOptions(int argc, char** argv)
{
    GameOptions options;
    Arguments arguments(argc, argv);
    while (arguments.more()) {
        const std::string option = arguments.option();
        if (option == "--api") {
            options.api = parseApi(arguments.value(option));
        } else if (option == "--record") {
            options.recordPath = arguments.value(option);
        } else if (option == "--frames") {
            options.frames = arguments.number(option);
        } else if (option == "--seconds") {
            options.seconds = arguments.number(option);
        } else if (option == "--fps") {
            options.framesPerSecond = arguments.number(option);
        } else if (option == "--size") {
            options.size = arguments.size(option);
        } else if (option == "--clear") {
            const std::string text = arguments.value(option);
            if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                throw std::invalid_argument("--clear wants RRGGBB in hexadecimal, not " + text);
            }
            options.clearColour = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
        } else if (option == "--sync-interval") {
            options.syncInterval = arguments.number(option);
        } else if (option == "--report-every") {
            options.reportEvery = arguments.number(option);
        } else if (option == "--foreground") {
            options.foreground = true;
        } else if (option == "--record-mouse-moves") {
            options.recordMouseMoves = true;
        } else if (option == "--render-thread") {
            options.renderThread = true;
        } else if (option == "--swap-effect") {
            options.swapEffect = arguments.value(option);
        } else if (option == "--buffers") {
            options.bufferCount = arguments.number(option);
        } else if (option == "--format") {
            options.format = arguments.value(option);
        } else if (option == "--bgra") {
            options.bgraSupport = true;
        } else if (option == "--create-device-then-swap-chain") {
            options.createDeviceThenSwapChain = true;
        } else if (option == "--d3d9ex") {
            options.d3d9Ex = true;
        } else if (option == "--no-device-window") {
            options.noDeviceWindow = true;
        } else if (option == "--default-pool-resource") {
            options.defaultPoolResource = true;
        } else if (option == "--test-present") {
            options.testPresent = true;
        } else if (option == "--final-release") {
            options.finalRelease = true;
        } else if (option == "--second") {
            options.second = parseSecond(arguments.value(option));
        } else if (option == "--second-at") {
            options.secondAt = arguments.number(option);
        } else if (option == "--switch-every") {
            options.switchEvery = arguments.number(option);
        } else if (option == "--commands") {
            options.commandsPath = arguments.value(option);
        } else if (option == "--timer") {
            options.timerMs = arguments.number(option);
        } else if (option == "--watch-cursor") {
            options.watchCursor = true;
        } else if (option == "--load") {
            options.libraryPaths.push_back(arguments.value(option));
        } else if (option == "--call") {
            options.calls.push_back(parseCall(arguments.value(option)));
        } else if (option == "--calls-on-own-thread") {
            options.callsOnOwnThread = true;
        } else if (option == "--resize-target-on-window-thread") {
            options.resizeTargetOnWindowThread = true;
        } else if (option == "--resize-at") {
            const unsigned frame = arguments.number(option);
            options.resizes.push_back({frame, arguments.size(option)});
        } else if (option == "--resize-target-at") {
            const unsigned frame = arguments.number(option);
            options.targetResizes.push_back({frame, arguments.size(option)});
        } else if (option == "--fullscreen-at" || option == "--windowed-at") {
            const bool fullscreen = option == "--fullscreen-at";
            options.fullscreenChanges.push_back({arguments.number(option), fullscreen});
        } else if (option == "--destroy-window-at") {
            options.destroyWindowAt = arguments.number(option);
        } else if (option == "--readback-at") {
            const unsigned frame = arguments.number(option);
            const unsigned x = arguments.number(option);
            options.readbacks.push_back({frame, x, arguments.number(option)});
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    checkConsistency(options);
    return options;
}

} // namespace SampleGame
