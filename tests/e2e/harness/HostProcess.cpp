#include "tests/e2e/harness/HostProcess.h"

#include "tests/e2e/harness/Paths.h"

#include <windows.h>

#include <stdexcept>

namespace EndToEnd {

HostProcess::HostProcess(const RunFolder& folder, const std::string& pipeName, const std::vector<std::string>& options,
                         const std::string& name)
    : record_(folder.file(name + ".txt"))
{
    start(pipeName, options, name);
}

HostProcess::HostProcess(const std::string& pipeName, const std::vector<std::string>& options)
    : ownFolder_(std::make_unique<RunFolder>("host")), record_(ownFolder_->file("host.txt"))
{
    start(pipeName, options, "host");
}

void HostProcess::start(const std::string& pipeName, const std::vector<std::string>& options, const std::string& name)
{
    ::DeleteFileA(record_.path().c_str());
    std::vector<std::string> arguments{"--pipe", pipeName, "--record", record_.path()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(sampleHostPath(), arguments);
    if (!waitForLine("ready", 0, std::chrono::seconds(15))) {
        throw std::runtime_error("the sample host " + name + " did not start listening");
    }
}

std::optional<std::size_t> HostProcess::waitForLine(const std::string& prefix, std::size_t from, Limit limit) const
{
    return record_.waitFor([&](const std::string& line) { return startsWith(line, prefix); }, from, limit,
                           [this] { return process_->running(); });
}

std::string HostProcess::waitForText(const std::string& prefix, std::size_t from, Limit limit) const
{
    const auto index = waitForLine(prefix, from, limit);
    return index ? record_.lines()[*index] : std::string();
}

std::vector<std::string> HostProcess::linesWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const auto& line : record_.lines()) {
        if (startsWith(line, prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

std::vector<std::string> HostProcess::records() const
{
    auto lines = record_.lines();
    if (!lines.empty() && lines.front() == "ready") {
        lines.erase(lines.begin());
    }
    return lines;
}

std::vector<std::string> HostProcess::waitForRecords(std::size_t count, Limit limit) const
{
    // The count-th record is the line at index `count` (after "ready").
    record_.waitFor([](const std::string&) { return true; }, count, limit, [this] { return process_->running(); });
    return records();
}

bool HostProcess::waitForRecord(const std::string& line, Limit limit) const
{
    return record_
        .waitFor([&](const std::string& recorded) { return recorded == line; }, 0, limit,
                 [this] { return process_->running(); })
        .has_value();
}

} // namespace EndToEnd
