#pragma once
// What the sample game is told to do, from its command line (main.cpp lists the options).

#include <cstdint>
#include <string>
#include <vector>

namespace SampleGame {

enum class Api { D3D9, D3D11 };

struct Size {
    unsigned width = 0;
    unsigned height = 0;
};

// A second presentation target on a second window.
enum class Second { None, SwapChain, Device };

// An export of the loaded DLL, called on the render thread before the first device is made
// (frame 0) or right after frame N was presented.
struct ExportCall {
    unsigned afterFrame = 0;
    bool beforeDevice = false;
    std::string exportName;
    std::string argument;
};

struct FrameResize {
    unsigned frame = 0; // before this frame is drawn
    Size size;
};

struct FrameFullscreen {
    unsigned frame = 0; // before this frame is drawn
    bool fullscreen = false;
};

struct FrameReadback {
    unsigned frame = 0; // after this frame was presented
    unsigned x = 0;
    unsigned y = 0;
};

struct GameOptions {
    Api api = Api::D3D11;
    std::string recordPath;       // empty: standard output
    unsigned frames = 0;          // 0: until the window is closed (or --seconds)
    unsigned seconds = 0;         // 0: no time limit
    unsigned framesPerSecond = 0; // 0: as fast as Present returns
    Size size{320, 240};
    std::uint32_t clearColour = 0xC08040; // 0xRRGGBB
    unsigned syncInterval = 0;
    unsigned reportEvery = 10;              // a "frames" line every N frames (0: never)
    bool foreground = false;                // activate the window; otherwise it is shown inactive
    bool recordMouseMoves = false;          // "input" lines for WM_MOUSEMOVE and WM_NCMOUSEMOVE too
    bool renderThread = false;              // render on a thread of its own, not the window thread
    std::string swapEffect;                 // empty: the API's plain discard effect
    unsigned bufferCount = 0;               // 0: the effect's smallest count
    std::string format;                     // empty: rgba (Direct3D 11), xrgb (Direct3D 9)
    bool bgraSupport = false;               // Direct3D 11: create the device with the BGRA flag
    bool createDeviceThenSwapChain = false; // Direct3D 11: D3D11CreateDevice + CreateSwapChain
    bool d3d9Ex = false;                    // Direct3D 9: Direct3DCreate9Ex and CreateDeviceEx
    bool noDeviceWindow = false;            // Direct3D 9: no device window; Present names the window
    bool defaultPoolResource = false;       // Direct3D 9: a default-pool texture bound at Present
    bool testPresent = false;               // Direct3D 11: a DXGI_PRESENT_TEST Present before each frame
    bool finalRelease = false;              // record the counts of the last Releases; non-zero fails
    Second second = Second::None;
    unsigned secondAt = 0;                 // 0: made with the first; N: made before frame N
    unsigned switchEvery = 0;              // 0: both targets every frame; N: N frames each in turn
    std::string commandsPath;              // --commands: lines a test appends while the game runs
    bool watchCursor = false;              // --watch-cursor: record each change of the visible cursor
    unsigned timerMs = 0;                  // --timer MS: a WM_TIMER to the first window every MS ms (0: none)
    std::vector<std::string> libraryPaths; // --load: the DLLs whose exports --call names
    std::vector<ExportCall> calls;
    bool callsOnOwnThread = false; // each call on a new thread, as a launcher's thread would
    std::vector<FrameResize> resizes;
    std::vector<FrameFullscreen> fullscreenChanges;
    std::vector<FrameResize> targetResizes; // Direct3D 11 ResizeTarget
    bool resizeTargetOnWindowThread = false;
    std::vector<FrameReadback> readbacks;
    unsigned destroyWindowAt = 0; // 0: never; N: the window thread destroys the window before
                                  // frame N, and the frames go on without presenting
};

// "WIDTHxHEIGHT"; raises std::invalid_argument naming `what` otherwise.
Size parseSize(const std::string& text, const std::string& what);

// Raises std::invalid_argument on an unknown, incomplete or inconsistent option.
GameOptions parseGameOptions(int argc, char** argv);

} // namespace SampleGame
