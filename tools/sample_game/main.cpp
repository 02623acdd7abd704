// Sample game: a window and a render loop that clears to a known colour and presents through
// Direct3D 9 or Direct3D 11 (DXGI), for running the library inside a game under test.
//
//   sample_game [--api d3d9|d3d11] [--record FILE] [--frames N] [--size WxH] [--clear RRGGBB]
//     [--sync-interval N] [--report-every N] [--render-thread]
//     [--swap-effect discard|sequential|flip-sequential|flip-discard (d3d11) | discard|flip|copy (d3d9)]
//     [--buffers N] [--format rgba|bgra (d3d11) | xrgb|argb (d3d9)]
//     [--bgra] [--create-device-then-swap-chain] [--test-present]          (d3d11)
//     [--d3d9ex] [--no-device-window] [--default-pool-resource]           (d3d9)
//     [--second swap-chain|device] [--switch-every N]
//     [--resize-at FRAME WxH] [--resize-target-at FRAME WxH] [--fullscreen-at FRAME]
//     [--windowed-at FRAME] [--readback-at FRAME X Y] [--final-release]
//     [--watch-cursor] [--timer MS] [--commands FILE]
//     [--load DLL [--call WHEN:EXPORT[:ARGUMENT]...]]
//
// Frames count from 1; a resize, reset or full-screen change "at" a frame runs before that
// frame is drawn, a readback or call "at" a frame right after it was presented (call WHEN 0:
// after the device was made; before-device: before it; end: after the render loop ended). An
// export is `int EXPORT(const char*)` (ExportCaller.h), except hudlink's own, which are called
// as a host calls them (HudlinkCaller.h). --commands names a file that a test appends commands
// to while the game runs (Game::runCommand lists them); they run after each frame, after the
// scheduled calls. The record (FILE, or standard output) gets one line per event, first word
// the event, then key=value fields:
//   start, window, second-window, render-thread, device, loaded, call, resize, reset,
//   fullscreen, resize-target, switch, readback, frames (every --report-every frames, with the
//   time spent in Present), input (a key or button message the window procedure received),
//   cursor (--watch-cursor: the visible cursor changed), command (one received), capture,
//   destroyed, closed, quit, final-release, failed (a call that failed, with its HRESULT),
//   exit.
// Direct3D 11 "device" lines carry requested-flags (what the game passed) and flags (what
// GetCreationFlags answers: always 0 under Wine, whose GetCreationFlags is a stub). After a
// discarding Present Wine hands back a cleared back buffer: read back with a sequential, copy or
// flip swap effect.
// Exit code: 0 when every call of the game succeeded, 1 when one failed, 2 for a wrong command
// line.

#include "tools/sample_game/Game.h"
#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/GameRecord.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char** argv)
{
    SampleGame::GameOptions options;
    try {
        options = SampleGame::parseGameOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "sample_game: %s\n", error.what());
        return 2;
    }
    try {
        SampleGame::GameRecord record(options.recordPath);
        SampleGame::Game game(options, record);
        return game.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sample_game: %s\n", error.what());
        return 1;
    }
}
