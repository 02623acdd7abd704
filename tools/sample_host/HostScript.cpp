#include "tools/sample_host/HostScript.h"

#include <sstream>
#include <stdexcept>

namespace SampleHost {

namespace {

std::vector<std::string> splitList(const std::string& list, char separator)
{
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, separator);) {
        const auto first = item.find_first_not_of(' ');
        if (first != std::string::npos) {
            items.push_back(item.substr(first, item.find_last_not_of(' ') - first + 1));
        }
    }
    return items;
}

std::uint32_t number(const std::string& text, const std::string& what)
{
    std::size_t used = 0;
    const unsigned long value = text.empty() ? 0 : std::stoul(text, &used);
    if (text.empty() || used != text.size() || value > 0xFFFFFFFFul) {
        throw std::invalid_argument("bad number in " + what + ": " + text);
    }
    return static_cast<std::uint32_t>(value);
}

ScriptStep parseStep(const std::string& text)
{
    std::istringstream in(text);
    std::string name;
    std::string argument;
    std::string extra;
    in >> name >> argument >> extra;
    using Kind = ScriptStep::Kind;
    const struct {
        const char* name;
        Kind kind;
        int arguments; // -1: one or two
    } known[] = {
        {"window", Kind::Window, 0},
        {"frame", Kind::Frame, 1},
        {"cursor", Kind::Cursor, 1},
        {"holdOverlayMutex", Kind::HoldOverlayMutex, 0},
        {"showOverlay", Kind::ShowOverlay, 0},
        {"hideOverlay", Kind::HideOverlay, 0},
        {"ping", Kind::Ping, 0},
        {"sleep", Kind::Sleep, 1},
        {"await", Kind::Await, -1},
        {"exit", Kind::Exit, 0},
    };
    for (const auto& k : known) {
        if (name != k.name) {
            continue;
        }
        const int given = argument.empty() ? 0 : extra.empty() ? 1 : 2;
        if (k.arguments >= 0 ? given != k.arguments : given == 0) {
            throw std::invalid_argument("wrong arguments of step: " + text);
        }
        ScriptStep step{k.kind, text, 0, {}};
        if (k.kind == Kind::Await) {
            step.line = argument;
            step.number = extra.empty() ? 10000 : number(extra, text);
        } else if (given == 1) {
            step.number = number(argument, text);
        }
        return step;
    }
    throw std::invalid_argument("unknown step: " + text);
}

void parsePicture(const std::string& value, HostScript& script)
{
    const auto x = value.find('x');
    if (x == std::string::npos) {
        throw std::invalid_argument("--picture wants WxH: " + value);
    }
    script.pictureWidth = number(value.substr(0, x), "--picture");
    script.pictureHeight = number(value.substr(x + 1), "--picture");
    if (script.pictureWidth == 0 || script.pictureHeight == 0) {
        throw std::invalid_argument("--picture wants a picture: " + value);
    }
}

Overlay::Ipc::WindowPlacement parsePlacement(const std::string& value)
{
    std::vector<std::int32_t> sides;
    for (const auto& side : splitList(value, ',')) {
        sides.push_back(std::stoi(side));
    }
    if (sides.size() != 4) {
        throw std::invalid_argument("--placement wants L,T,R,B: " + value);
    }
    return {sides[0], sides[1], sides[2], sides[3]};
}

void checkSteps(const HostScript& script)
{
    for (const auto& step : script.steps) {
        const bool needsWindow = step.kind == ScriptStep::Kind::Window || step.kind == ScriptStep::Kind::Frame;
        if (needsWindow && script.pictureWidth == 0) {
            throw std::invalid_argument("the step " + step.text + " needs --picture");
        }
        if (step.kind == ScriptStep::Kind::Frame && step.number >= script.frames) {
            throw std::invalid_argument("no such frame buffer: " + step.text);
        }
    }
}

} // namespace

HostScript parseHostScript(int argc, char** argv)
{
    HostScript script;
    bool placementGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            throw std::invalid_argument("missing value of " + option);
        }
        const std::string value = argv[++i];
        if (option == "--pipe") {
            script.pipeName = value;
        } else if (option == "--record") {
            script.recordPath = value;
        } else if (option == "--register-result") {
            script.registerResult = value != "0";
        } else if (option == "--host-id") {
            script.hostId = std::stoll(value);
        } else if (option == "--host-version") {
            script.hostVersion = value;
        } else if (option == "--reply-delay") {
            script.replyDelay = number(value, option);
        } else if (option == "--delayed-replies") {
            script.delayedReplies = std::stoi(value);
        } else if (option == "--drop-after") {
            script.dropAfter = std::stoi(value);
        } else if (option == "--picture") {
            parsePicture(value, script);
        } else if (option == "--frames") {
            script.frames = number(value, option);
        } else if (option == "--placement") {
            script.placement = parsePlacement(value);
            placementGiven = true;
        } else if (option == "--broken-window") {
            script.brokenWindow = value != "0";
        } else if (option == "--clock") {
            script.clock = value != "0";
        } else if (option == "--raw-pipe") {
            script.rawPipeName = value;
        } else if (option == "--script") {
            for (const auto& step : splitList(value, ';')) {
                script.steps.push_back(parseStep(step));
            }
        } else if (option == "--call-client") {
            for (const auto& method : splitList(value, ',')) {
                script.steps.push_back(parseStep(method));
            }
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (script.pipeName.empty()) {
        throw std::invalid_argument("--pipe is required");
    }
    if (script.frames == 0) {
        throw std::invalid_argument("--frames wants at least one");
    }
    if (!placementGiven) {
        const auto width = static_cast<std::int32_t>(script.pictureWidth);
        const auto height = static_cast<std::int32_t>(script.pictureHeight);
        script.placement = {32, 32, 32 + width, 32 + height};
    }
    checkSteps(script);
    return script;
}

} // namespace SampleHost
