#pragma once
// Records the cursor that the player sees whenever it changes, from GetCursorInfo (which the
// library does not hook): "cursor frame=N shown=0|1 shape=NAME foreground=HWND". The shape is
// the system cursor's name (arrow, hand, ibeam, ...), or the handle when it is none of them.

#include "tools/sample_game/GameRecord.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace SampleGame {

class CursorWatcher {
public:
    explicit CursorWatcher(GameRecord& record);

    void check(unsigned frame);

private:
    std::string shapeName(HCURSOR cursor) const;

    GameRecord& record_;
    std::vector<std::pair<HCURSOR, const char*>> shapes_;
    bool known_ = false;
    HCURSOR cursor_ = nullptr;
    bool shown_ = false;
};

} // namespace SampleGame
