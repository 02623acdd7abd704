#pragma once
// The sample game as a process of the run, with hudlink.dll to load and a command file to drive
// it while it runs (tools/sample_game: Game::runCommand), or with its record alone.

#include "tests/e2e/harness/ChildProcess.h"
#include "tests/e2e/harness/RecordFile.h"
#include "tests/e2e/harness/RunFolder.h"
#include "tools/sample_game/Picture.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EndToEnd {

class GameProcess {
public:
    using Limit = std::chrono::milliseconds;
    static constexpr Limit defaultLimit = std::chrono::seconds(20);

    // What the game is given before the caller's options.
    enum class Setup {
        // Its command file, hudlink.dll to load, a 20 ms timer and no "frames" lines (a later
        // --report-every wins).
        hudlink,
        // Its record alone: the game exactly as the caller's options make it; it takes no commands.
        recordOnly,
    };

    // Starts the game with its record "NAME.txt" in the folder and `options` (frames, API,
    // --call ...), in `currentFolder` (this process's own when empty); it runs until the window
    // closes, its frames are done or "quit".
    GameProcess(const RunFolder& folder, const std::vector<std::string>& options, const std::string& name = "game",
                Setup setup = Setup::hudlink, const std::string& currentFolder = {});

    const RecordFile& record() const { return record_; }
    bool running() const { return process_->running(); }
    void kill() { process_->kill(); }
    std::optional<DWORD> waitForExit(Limit limit = defaultLimit) const { return process_->waitForExit(limit); }

    // Appends a command; the game runs it after its next frame. Throws std::logic_error for a
    // game started with its record alone.
    void command(const std::string& line);

    // The first line of `event` at index `from` or later that `matches` (any, when empty);
    // an empty line when none came within `limit` or the game ended without it.
    RecordLine waitForEvent(const std::string& event, std::size_t from = 0,
                            const std::function<bool(const RecordLine&)>& matches = {},
                            Limit limit = defaultLimit) const;
    // Every line so far, and every line of `event` so far.
    std::vector<RecordLine> lines() const;
    std::vector<RecordLine> events(const std::string& event) const;
    std::size_t lineCount() const { return record_.lines().size(); }

    // Calls one of hudlink's exports on the render thread after the next frame and waits for its
    // record line ("call ... result=N"); an empty line when it did not come.
    RecordLine call(const std::string& exportName, const std::string& argument = {});
    // The number of a frame presented after this call; 0 when the game did not answer.
    unsigned frameNow();
    // Waits until the game has presented `count` more frames; false when it stopped presenting.
    bool waitFrames(unsigned count, Limit limit = defaultLimit);
    // The back buffer after the next frame; throws std::runtime_error when no capture came.
    SampleGame::Picture capture();

    // The game's first window as its "window" line gives it (hwnd, client-x, client-y, width,
    // height, thread); waits for the line.
    RecordLine window() const;
    HWND windowHandle() const;

private:
    const RunFolder& folder_;
    std::string name_;
    RecordFile record_;
    std::string commandsPath_;
    std::unique_ptr<ChildProcess> process_;
    unsigned captures_ = 0;
};

} // namespace EndToEnd
