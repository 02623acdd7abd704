#pragma once
// One end-to-end run: its folder, the pipe its hosts serve, the sample game and the sample hosts
// it starts, and what a failure prints. The harness of the end-to-end tests, the demo and the
// end-to-end benchmarks. A run goes:
//   Run run("name");                       // or Run run("demo", outputFolder); run.folder().keep();
//   run.startHost({"--picture", "160x100", "--script", "window; showOverlay; await onOverlayShown"});
//   GameProcess& game = run.startGame(Api::D3D11, {"--call",
//       "before-device:initializeOverlayEx:" + run.startArgument(Api::D3D11)});
//   game.call("prepareOverlay");           // "call ... result=0" once the window is hooked (7 before)
//   run.host().waitForLine("onOverlayShown");
//   Picture frame = game.capture();        // also left in the folder as game-frame-N.ppm
//   game.command("quit"); game.waitForExit();
// and on failure prints run.tails().

#include "tests/e2e/harness/GameProcess.h"
#include "tests/e2e/harness/HostProcess.h"
#include "tests/e2e/harness/RunFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace EndToEnd {

enum class Api { D3D9, D3D11 };

// "d3d9" or "d3d11".
const char* apiName(Api api);
// The sample game's options for the API: --api, and a swap effect whose back buffer still
// holds the frame after Present, so that captures show what was presented.
std::vector<std::string> apiOptions(Api api);

class Run {
public:
    // `name` names the folder; `folderPath`, when given, is used instead of a temp folder.
    explicit Run(const std::string& name, const std::string& folderPath = {});

    RunFolder& folder() { return folder_; }
    const std::string& pipeName() const { return pipeName_; }

    // The argument of the game's initializeOverlayEx (tools/sample_game/HudlinkCaller.h): this
    // run's pipe and log folder, the API, and `more` (",hotkeys,no-cursor-hook").
    std::string startArgument(Api api, const std::string& more = {}) const;

    // Starts the game with the API's options and `options`, in `currentFolder` (this process's
    // own when empty), the folder a relative log folder of the library is taken from.
    GameProcess& startGame(Api api, const std::vector<std::string>& options, const std::string& currentFolder = {});
    // Starts a host on the run's pipe; its record is host1.txt, host2.txt, ...
    HostProcess& startHost(const std::vector<std::string>& options);

    GameProcess& game() { return *game_; }
    HostProcess& host() { return *hosts_.back(); }

    // The tails of every record and of the library's log, for a failure message.
    std::string tails() const { return folder_.tails(); }

private:
    RunFolder folder_;
    std::string pipeName_;
    std::vector<std::unique_ptr<HostProcess>> hosts_;
    std::unique_ptr<GameProcess> game_; // ends before the hosts
};

} // namespace EndToEnd
