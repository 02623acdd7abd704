// Sample game: a window and a render loop that clears to a known colour and presents through
// Direct3D 9 or Direct3D 11 (DXGI), for running the library inside a game under test.
//
// Frames count from 1. A resize, reset, full-screen change or window destruction "at" a frame
// runs before that frame is drawn; a readback or call "at" a frame runs right after it was
// presented.
//
//   --api d3d9|d3d11            the API (d3d11)
//   --record FILE               the record (standard output)
//   --frames N                  present N frames, then exit (0: until the window is closed)
//   --seconds N, --fps N        end after N seconds; keep to N frames a second
//   --size WxH, --clear RRGGBB  back-buffer size (320x240) and clear colour (c08040)
//   --sync-interval N           Present's sync interval (0)
//   --report-every N            a "frames" line every N frames (10; 0: never)
//   --foreground                activate the window (else it is shown without the foreground)
//   --record-mouse-moves        "input" lines for the mouse's moves too
//   --render-thread             render on a thread of its own; the main thread serves the windows
//   --swap-effect E             d3d11: discard, sequential, flip-sequential, flip-discard;
//                               d3d9: discard, flip, copy (discard)
//   --buffers N                 back-buffer count (the effect's smallest)
//   --format F                  d3d11: rgba, bgra (rgba); d3d9: xrgb, argb (xrgb)
//   --bgra                      d3d11: create the device with D3D11_CREATE_DEVICE_BGRA_SUPPORT
//   --create-device-then-swap-chain  d3d11: D3D11CreateDevice and CreateSwapChain, not
//                               D3D11CreateDeviceAndSwapChain
//   --test-present              d3d11: a Present with DXGI_PRESENT_TEST before each frame's
//   --d3d9ex                    d3d9: Direct3DCreate9Ex and CreateDeviceEx
//   --no-device-window          d3d9: no hDeviceWindow; Present names the window
//   --default-pool-resource     d3d9: a default-pool texture bound at Present, released before
//                               every Reset and made again after it
//   --second swap-chain|device  a second swap chain of the device, or a second device, on a
//                               second window; presented after the first every frame, or
//   --switch-every N            N frames the first, N frames the second, in turn
//   --second-at FRAME           the second is made before FRAME, not with the first
//   --resize-at FRAME WxH       ResizeBuffers (d3d11) or Reset (d3d9) of the first target
//   --resize-target-at FRAME WxH  d3d11: ResizeTarget, on the render thread or with
//   --resize-target-on-window-thread  on the window thread, while the render thread goes on
//   --fullscreen-at FRAME, --windowed-at FRAME  SetFullscreenState (d3d11) or Reset (d3d9)
//   --readback-at FRAME X Y     a pixel of the first target's back buffer
//   --destroy-window-at FRAME   the window thread destroys the window; frames go on unpresented
//   --final-release             record what the last Release of the swap chain and device
//                               returned; anything but 0 fails the game
//   --load DLL --call WHEN:EXPORT[:ARGUMENT]  call an export of DLL (both repeatable; the DLLs
//                               are loaded in their order at the first call, and an export is
//                               taken from the first that has it); WHEN is before-device, 0
//                               (after the device was made) or a frame number; an export is
//                               `int EXPORT(const char*)` (ExportCaller.h)
//   --calls-on-own-thread       each call on a thread of its own, as a launcher's thread would
//                               (hudlink's own exports are called as a host calls them, with
//                               their parameter blocks: HudlinkCaller.h)
//   --commands FILE             run the commands a test appends to FILE while the game runs,
//                               after each frame's calls (Game::runCommand lists them)
//   --timer MS                  a WM_TIMER to the first window every MS ms, the steady flow
//                               of messages a game's window has; 0 (the last --timer counts):
//                               none, so that without input and --render-thread the loop is
//                               PeekMessage(PM_REMOVE) on an idle queue, then Present
//   --watch-cursor              record the visible cursor whenever it changes
//
// The record gets one line per event: the event, then key=value fields (the last field of a
// "call" line, argument, and of a "loaded" line, library, takes the rest of its line).
// Events: start, window, second-window, render-thread, device, swap-chain, loaded, call,
// resize, reset, fullscreen, resize-target, switch, readback, frames (with the nanoseconds spent
// in Present over the interval), input (a key, mouse button or wheel message that the window
// procedure received, with its thread and performance counter), device-lost, device-restored,
// window-destroyed, closed, time-up, final-release, failed (a call of the game that failed, with
// its HRESULT), exit; with --commands also command (each one received), mark, capture and
// quit; with --watch-cursor, cursor.
// Direct3D 11 "device" lines carry requested-flags (what the game passed) and flags (what
// GetCreationFlags answers: always 0 under Wine, whose GetCreationFlags is a stub). After a
// discarding Present Wine hands back a cleared back buffer: read back with a sequential, copy or
// flip swap effect.
//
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
