#include "tools/sample_game/CursorWatcher.h"

namespace SampleGame {

CursorWatcher::CursorWatcher(GameRecord& record) : record_(record)
{
    const std::pair<unsigned, const char*> systemCursors[] = {
        {32512, "arrow"},     {32650, "app-starting"}, {32515, "cross"},    {32649, "hand"},      {32651, "help"},
        {32513, "ibeam"},     {32648, "no"},           {32646, "size-all"}, {32643, "size-nesw"}, {32645, "size-ns"},
        {32642, "size-nwse"}, {32644, "size-we"},      {32516, "up-arrow"}, {32514, "wait"}};
    for (const auto& [id, name] : systemCursors) {
        shapes_.emplace_back(::LoadCursorW(nullptr, MAKEINTRESOURCEW(id)), name);
    }
}

std::string CursorWatcher::shapeName(HCURSOR cursor) const
{
    if (cursor == nullptr) {
        return "none";
    }
    for (const auto& [handle, name] : shapes_) {
        if (handle == cursor) {
            return name;
        }
    }
    return handleText(cursor);
}

void CursorWatcher::check(unsigned frame)
{
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetCursorInfo(&info)) {
        return;
    }
    const bool shown = (info.flags & CURSOR_SHOWING) != 0;
    if (known_ && info.hCursor == cursor_ && shown == shown_) {
        return;
    }
    known_ = true;
    cursor_ = info.hCursor;
    shown_ = shown;
    // The cursor is the foreground thread's: the window says whose it is.
    record_.write("cursor frame=" + std::to_string(frame) + " shown=" + std::to_string(shown) +
                  " shape=" + shapeName(info.hCursor) + " foreground=" + handleText(::GetForegroundWindow()));
}

} // namespace SampleGame
