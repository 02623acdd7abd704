#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace GraphicsHookTest {

// One run of the sample game with the probe DLL loaded: the game's exit code (nothing when it
// still ran after 90 s and was ended) and both records.
struct GameRun {
    std::optional<DWORD> exitCode;
    std::vector<std::string> game;
    std::vector<std::string> probe;

    // Lines of the record that begin with the prefix.
    static std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& prefix);
    std::size_t probeCount(const std::string& prefix) const { return linesWith(probe, prefix).size(); }
    // Index of the first probe line beginning with the prefix; probe.size() when none.
    std::size_t probeIndex(const std::string& prefix, std::size_t from = 0) const;
    // Both records, for a failure message.
    std::string text() const;
};

// Runs tools/sample_game (through the end-to-end harness, with its record alone) with the
// arguments, then --load the probe and --call each call ("WHEN:EXPORT[:ARGUMENT]"); the probe's
// start call comes first. Waits up to 90 s.
GameRun runGame(const std::vector<std::string>& arguments, const std::string& startArgument,
                const std::vector<std::string>& calls, const std::string& startWhen = "before-device");

} // namespace GraphicsHookTest
