#include "tools/sample_host/HostScript.h"

#include <sstream>
#include <stdexcept>

namespace SampleHost {

namespace {

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

} // namespace

HostScript parseHostScript(int argc, char** argv)
{
    HostScript script;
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
            script.replyDelay = static_cast<std::uint32_t>(std::stoul(value));
        } else if (option == "--delayed-replies") {
            script.delayedReplies = std::stoi(value);
        } else if (option == "--drop-after") {
            script.dropAfter = std::stoi(value);
        } else if (option == "--call-client") {
            script.clientCalls = splitList(value);
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (script.pipeName.empty()) {
        throw std::invalid_argument("--pipe is required");
    }
    return script;
}

} // namespace SampleHost
