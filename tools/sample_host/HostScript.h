#pragma once
// What the sample host is told to do, from its command line.

#include "overlay_common/ipc/SharedWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SampleHost {

// One step of the script that runs after each registration, in order, on a thread of its own.
struct ScriptStep {
    enum class Kind {
        Window,           // "window": names the host window in the library's overlay block
        Frame,            // "frame N": the window shows frame buffer N
        Cursor,           // "cursor N": asks the library for cursor kind N
        HoldOverlayMutex, // "holdOverlayMutex": takes the overlay block's mutex, never to release it
        ShowOverlay,      // "showOverlay", "hideOverlay", "ping": calls the library's service
        HideOverlay,
        Ping,
        Sleep, // "sleep MS"
        Await, // "await LINE [MS]": waits for a record line beginning with LINE (default 10 s)
        Exit,  // "exit": ends the host at once
    };
    Kind kind;
    std::string text;         // the step as written
    std::uint32_t number = 0; // frame index, cursor kind, milliseconds
    std::string line;         // await: the beginning of the awaited record line
};

struct HostScript {
    std::string pipeName;                    // --pipe NAME: serves "\\.\pipe\NAME"
    std::string recordPath;                  // --record FILE: one line per call received
    bool registerResult = true;              // --register-result 0|1
    std::int64_t hostId = 1;                 // --host-id N: HostInfo.id and the answer of getId
    std::string hostVersion = "sample-host"; // --host-version TEXT
    std::uint32_t replyDelay = 0;            // --reply-delay MS: before each answer of a call
    int delayedReplies = -1;                 // --delayed-replies N: only the first N answers (-1: all)
    int dropAfter = 0;                       // --drop-after N: close a connection after N calls (0: never)
    std::uint32_t pictureWidth = 0;          // --picture WxH: creates the window and frame-buffer blocks
    std::uint32_t pictureHeight = 0;
    std::uint32_t frames = 1;                  // --frames N: frame buffers, each with its own border colour
    Overlay::Ipc::WindowPlacement placement{}; // --placement L,T,R,B (default: the picture at 32,32)
    bool brokenWindow = false;     // --broken-window 1: a wrong magic number, so the library refuses the window block
    bool clock = false;            // --clock 1: each record line ends in " qpc=T" (CallRecorder.h)
    std::string rawPipeName;       // --raw-pipe NAME: records what arrives on "\\.\pipe\NAME" (RawPipeReader.h)
    std::vector<ScriptStep> steps; // --script "step; step" and --call-client method,method
};

// Raises std::invalid_argument on an unknown or incomplete option or step.
HostScript parseHostScript(int argc, char** argv);

} // namespace SampleHost
