#pragma once
// The sample host as a process of the run (tools/sample_host: its options and script steps),
// serving the run's pipe.

#include "tests/e2e/harness/ChildProcess.h"
#include "tests/e2e/harness/RecordFile.h"
#include "tests/e2e/harness/RunFolder.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace EndToEnd {

class HostProcess {
public:
    using Limit = std::chrono::milliseconds;
    static constexpr Limit defaultLimit = std::chrono::seconds(20);

    // Starts the host on "\\.\pipe\" + pipeName with its record "NAME.txt" in the folder and
    // waits until it listens; throws std::runtime_error when it does not.
    HostProcess(const RunFolder& folder, const std::string& pipeName, const std::vector<std::string>& options,
                const std::string& name = "host");
    // A host alone, its record in a folder of its own that goes with it.
    HostProcess(const std::string& pipeName, const std::vector<std::string>& options);

    const RecordFile& record() const { return record_; }
    bool running() const { return process_->running(); }
    void kill() { process_->kill(); }
    std::optional<DWORD> waitForExit(Limit limit = defaultLimit) const { return process_->waitForExit(limit); }

    // The index of the first line at `from` or later that begins with `prefix`; nothing when
    // none came within `limit` (or the host ended without it).
    std::optional<std::size_t> waitForLine(const std::string& prefix, std::size_t from = 0,
                                           Limit limit = defaultLimit) const;
    // The text of that line; empty when none came.
    std::string waitForText(const std::string& prefix, std::size_t from = 0, Limit limit = defaultLimit) const;
    // The lines so far that begin with `prefix`.
    std::vector<std::string> linesWith(const std::string& prefix) const;
    std::size_t lineCount() const { return record_.lines().size(); }

    // What the host recorded once it listened: the lines after its first, "ready".
    std::vector<std::string> records() const;
    // Waits until there are `count` of those, or `limit` has passed; returns them all.
    std::vector<std::string> waitForRecords(std::size_t count, Limit limit = defaultLimit) const;
    // Waits for a line equal to `line`; false when none came within `limit` (or the host ended).
    bool waitForRecord(const std::string& line, Limit limit = defaultLimit) const;

private:
    void start(const std::string& pipeName, const std::vector<std::string>& options, const std::string& name);

    std::unique_ptr<RunFolder> ownFolder_; // a host alone's
    RecordFile record_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace EndToEnd
