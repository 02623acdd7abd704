#pragma once
// The sample game (tools/sample_game) run to its end as a process of its own, through the
// end-to-end harness, with its record alone: the game exactly as the options make it.

#include "tests/e2e/harness/RecordFile.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace SampleGameTests {

using SampleGame::parseRecordLine;
using SampleGame::RecordLine;

// The game's exit code (nothing when it still ran after 30 s and was ended) and its record.
struct GameRun {
    std::optional<DWORD> exitCode;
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
