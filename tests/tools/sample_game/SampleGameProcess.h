#pragma once
// The sample game (tools/sample_game) as a second process, and the lines of its record.

#include "tools/sample_game/RecordLine.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace SampleGameTests {

using SampleGame::parseRecordLine;
using SampleGame::RecordLine;

class SampleGameProcess {
public:
    // Starts the game with a record file of its own and these options.
    explicit SampleGameProcess(const std::vector<std::string>& options);
    SampleGameProcess(const SampleGameProcess&) = delete;
    SampleGameProcess& operator=(const SampleGameProcess&) = delete;
    ~SampleGameProcess(); // ends the game if it still runs

    std::vector<RecordLine> records() const;
    // Waits until a line matches; returns it, or an empty line after `limit` or when the game
    // ended without it.
    RecordLine waitForLine(const std::function<bool(const RecordLine&)>& matches,
                           std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Waits for the game to end; returns its exit code, or STILL_ACTIVE after `limit`.
    DWORD waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The whole record as text, for failure messages.
    std::string recordText() const;

private:
    std::string recordPath_;
    HANDLE process_ = nullptr;
};

// Runs the game to its end: its exit code and record.
struct GameRun {
    DWORD exitCode = STILL_ACTIVE;
    std::vector<RecordLine> lines;
    std::string text;

    std::vector<RecordLine> events(const std::string& event) const;
    // The only line of the event; an empty line when there is none or more than one.
    RecordLine single(const std::string& event) const;
};

GameRun runSampleGame(const std::vector<std::string>& options);

// The probe DLL built beside the tests.
std::string probeDllPath();

} // namespace SampleGameTests
