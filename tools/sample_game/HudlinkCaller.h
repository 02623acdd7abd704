#pragma once
// Calls the eight exports of hudlink.dll with their own signatures (include/hudlink/hudlink.h),
// as a host does, with the parameter blocks that the text of a --call or a "call" command
// describes:
//   initializeOverlayEx  "null" (no block), or a comma list of:
//       version=N  pipe=TEXT  null-pipe  unterminated-pipe[=N]  log=FOLDER  no-cursor-hook
//       api=N  hotkeys  page-end
//     (version 4 unless given; unterminated-pipe: N bytes of 'p' (248 unless given) without a
//     zero, ending at a no-access page; page-end: the block, as long as its version makes it,
//     ends at a no-access page)
//   initializeOverlay    "null", or pipe=TEXT, log=FOLDER (made UTF-16)
//   getOverlayClientId   "null" passes a null pointer; otherwise the id goes into the record
//   showTestOverlay      empty: no block; else width=W,height=H,color=N,cef=0|1
//   the others           no argument
// In TEXT and FOLDER "%XX" stands for the byte of hexadecimal value XX, so that a test can pass
// commas, slashes and bytes that are not printable.

#include "tools/sample_game/PageEdge.h"

#include <windows.h>

#include <string>

namespace SampleGame {

class HudlinkCaller {
public:
    static bool knows(const std::string& exportName);

    struct Outcome {
        int result = 0;     // a bool export gives 1 or 0, a void one 0
        std::string fields; // further " key=value" fields for the record, e.g. " id=N"
    };

    // Throws std::invalid_argument for an argument it cannot read, std::runtime_error when the
    // export is missing.
    Outcome call(HMODULE library, const std::string& exportName, const std::string& argument);

private:
    PageEdge blockEdge_;
    PageEdge pipeEdge_;
};

} // namespace SampleGame
