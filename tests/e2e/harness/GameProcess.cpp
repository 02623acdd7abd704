#include "tests/e2e/harness/GameProcess.h"

#include "tests/e2e/harness/Paths.h"

#include <fstream>
#include <stdexcept>

namespace EndToEnd {

GameProcess::GameProcess(const RunFolder& folder, const std::vector<std::string>& options, const std::string& name,
                         Setup setup, const std::string& currentFolder)
    : folder_(folder), name_(name), record_(folder.file(name + ".txt")),
      commandsPath_(setup == Setup::hudlink ? folder.file(name + "-commands.in") : std::string())
{
    // A record of an earlier run would be read until the game truncates it.
    ::DeleteFileA(record_.path().c_str());
    std::vector<std::string> arguments{"--record", record_.path()};
    if (setup == Setup::hudlink) {
        std::ofstream(commandsPath_, std::ios::binary | std::ios::trunc);
        // The timer gives the window thread the flow of messages that a game's window has: the
        // library hooks the window when its thread next takes a message from its queue. No
        // "frames" lines unless asked for: they would fill the tails.
        arguments.insert(arguments.end(), {"--commands", commandsPath_, "--load", hudlinkDllPath(), "--timer", "20",
                                           "--report-every", "0"});
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(sampleGamePath(), arguments, currentFolder);
}

void GameProcess::command(const std::string& line)
{
    if (commandsPath_.empty()) {
        throw std::logic_error("the game " + name_ + " was started with its record alone: it takes no commands");
    }
    // One write of the whole line at the end, so that the game never reads half of it as complete.
    const HANDLE file =
        ::CreateFileA(commandsPath_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open the game's command file " + commandsPath_);
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!wrote || written != text.size()) {
        throw std::runtime_error("cannot write the game's command file " + commandsPath_);
    }
}

RecordLine GameProcess::waitForEvent(const std::string& event, std::size_t from,
                                     const std::function<bool(const RecordLine&)>& matches, Limit limit) const
{
    const auto index = record_.waitFor(
        [&](const std::string& text) {
            const RecordLine line = parseRecordLine(text);
            return line.event == event && (!matches || matches(line));
        },
        from, limit, [this] { return process_->running(); });
    return index ? parseRecordLine(record_.lines()[*index]) : RecordLine{};
}

std::vector<RecordLine> GameProcess::lines() const
{
    std::vector<RecordLine> parsed;
    for (const auto& text : record_.lines()) {
        parsed.push_back(parseRecordLine(text));
    }
    return parsed;
}

std::vector<RecordLine> GameProcess::events(const std::string& event) const
{
    std::vector<RecordLine> found;
    for (auto& line : lines()) {
        if (line.event == event) {
            found.push_back(std::move(line));
        }
    }
    return found;
}

RecordLine GameProcess::call(const std::string& exportName, const std::string& argument)
{
    const std::size_t from = lineCount();
    const std::string text = "call " + exportName + (argument.empty() ? "" : ":" + argument);
    command(text);
    // The game echoes the command, then calls: the first call line after the echo is this one,
    // whatever calls of its own schedule the game made before.
    const auto echo = record_.waitFor(
        [&](const std::string& line) {
            const RecordLine parsed = parseRecordLine(line);
            return parsed.event == "command" && parsed["argument"] == text;
        },
        from, defaultLimit, [this] { return process_->running(); });
    if (!echo) {
        return {};
    }
    return waitForEvent("call", *echo, [&](const RecordLine& line) { return line["export"] == exportName; });
}

unsigned GameProcess::frameNow()
{
    const std::size_t from = lineCount();
    command("mark now");
    const RecordLine mark = waitForEvent("mark", from);
    return mark ? static_cast<unsigned>(mark.number("frame", 0)) : 0;
}

bool GameProcess::waitFrames(unsigned count, Limit limit)
{
    const unsigned start = frameNow();
    if (start == 0) {
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const unsigned now = frameNow();
        if (now == 0) {
            return false;
        }
        if (now >= start + count) {
            return true;
        }
    }
    return false;
}

SampleGame::Picture GameProcess::capture()
{
    const std::string path = folder_.file(name_ + "-frame-" + std::to_string(++captures_) + ".ppm");
    const std::size_t from = lineCount();
    command("capture " + path);
    if (!waitForEvent("capture", from)) {
        throw std::runtime_error("the game did not capture its back buffer");
    }
    return SampleGame::readPpm(path);
}

RecordLine GameProcess::window() const
{
    return waitForEvent("window");
}

HWND GameProcess::windowHandle() const
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window().number("hwnd", 0)));
}

} // namespace EndToEnd
