#pragma once
// The record file a program of the run writes line by line while it runs (the sample game's,
// the sample host's), read by the test at any moment, and the two forms of its lines: the
// game's (tools/sample_game/RecordLine.h) and the host's structs.

#include "tools/sample_game/RecordLine.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace EndToEnd {

using SampleGame::parseRecordLine;
using SampleGame::RecordLine;

// In a sample host line that prints a struct, "registerClient ClientInfo(id=5, version=...)",
// the value of `key` up to the next ',' or ')'; nothing when the key is not there. A nested
// struct's fields are found by their own names ("left" in "scurfaceBounds=RectI(left=...").
std::optional<std::string> structField(const std::string& line, const std::string& key);

bool startsWith(const std::string& text, const std::string& prefix);

class RecordFile {
public:
    explicit RecordFile(std::string path);

    const std::string& path() const { return path_; }
    // Every complete line written so far.
    std::vector<std::string> lines() const;
    // Waits until a line at index `from` or later matches; returns its index. Gives up after
    // `limit`, or once `writerRunning` says the writer has ended and its last lines were read.
    std::optional<std::size_t> waitFor(const std::function<bool(const std::string&)>& matches, std::size_t from,
                                       std::chrono::milliseconds limit,
                                       const std::function<bool()>& writerRunning) const;
    // The last `count` lines, one a line, for a failure message.
    std::string tail(std::size_t count) const;

private:
    std::string path_;
};

} // namespace EndToEnd
