#include "tests/e2e/harness/Run.h"

#include "tests/e2e/harness/Paths.h"

namespace EndToEnd {

const char* apiName(Api api)
{
    return api == Api::D3D9 ? "d3d9" : "d3d11";
}

std::vector<std::string> apiOptions(Api api)
{
    if (api == Api::D3D9) {
        return {"--api", "d3d9", "--swap-effect", "copy"};
    }
    return {"--api", "d3d11", "--swap-effect", "sequential"};
}

Run::Run(const std::string& name, const std::string& folderPath)
    : folder_(name, folderPath), pipeName_(uniqueName("hudlink_e2e_host"))
{
}

std::string Run::startArgument(Api api, const std::string& more) const
{
    return "pipe=" + pipeName_ + ",log=" + folder_.logFolder() + ",api=" + (api == Api::D3D9 ? "1" : "0") + more;
}

GameProcess& Run::startGame(Api api, const std::vector<std::string>& options, const std::string& currentFolder)
{
    std::vector<std::string> all = apiOptions(api);
    all.insert(all.end(), options.begin(), options.end());
    game_ = std::make_unique<GameProcess>(folder_, all, "game", GameProcess::Setup::hudlink, currentFolder);
    return *game_;
}

HostProcess& Run::startHost(const std::vector<std::string>& options)
{
    hosts_.push_back(
        std::make_unique<HostProcess>(folder_, pipeName_, options, "host" + std::to_string(hosts_.size() + 1)));
    return *hosts_.back();
}

} // namespace EndToEnd
