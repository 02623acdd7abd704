#pragma once

#include "hudlink/impl/CursorFunctions.h"
#include "hudlink/impl/graphic_device_hook/SingleInstance.h"
#include "hudlink/impl/hook_utils/Hook.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Overlay {

// While active (the overlay is shown) the game's cursor calls are answered from a saved copy of its
// cursor state and the real cursor shows the host's cursor kind; deactivation gives the game's
// state, as the game last asked for it, back to the real cursor.
class MouseCursorHook : public SingleInstance<MouseCursorHook> {
public:
    static constexpr std::uint32_t kindArrow = 0;
    static constexpr std::uint32_t kindHidden = 7;
    static constexpr std::uint32_t kindCount = 16;

    explicit MouseCursorHook(std::uint32_t windowThreadId = 0,
                             const CursorFunctions& targets = CursorFunctions::system());
    ~MouseCursorHook();

    HookList getHooks();
    // The hooks start-up cannot go without.
    HookList getMandatoryHooks();

    // Only this thread's ShowCursor, SetCursor and GetCursor calls are emulated.
    void setWindowThread(std::uint32_t id);
    bool isActive() const;

    // On the game window's thread.
    void activate();
    void deactivate();
    void setCursor(std::uint32_t kind);

private:
    static BOOL WINAPI hookGetCursorPos(LPPOINT point);
    static BOOL WINAPI hookSetCursorPos(int x, int y);
    static int WINAPI hookShowCursor(BOOL show);
    static HCURSOR WINAPI hookSetCursor(HCURSOR cursor);
    static HCURSOR WINAPI hookGetCursor();

    BOOL realGetCursorPos(LPPOINT point) const;
    BOOL realSetCursorPos(int x, int y) const;
    int realShowCursor(BOOL show) const;
    HCURSOR realSetCursor(HCURSOR cursor) const;
    HCURSOR realGetCursor() const;
    bool emulatesThisThread() const;
    void loadCursors();

    std::atomic<std::uint32_t> windowThreadId_;
    std::atomic<bool> active_{false};
    // Window thread only.
    HCURSOR savedCursor_ = nullptr;
    int emulatedShowCounter_ = 0;
    // Guards the saved position and every change of active_: the position replacements run on
    // any thread and must not store a position that deactivation has already applied.
    std::recursive_mutex positionMutex_;
    POINT savedPosition_ = {};
    // False when the real position could not be read at activation and the game set none since.
    bool positionSaved_ = false;
    bool kindApplied_ = false;
    std::uint32_t kind_ = 0;
    std::array<HCURSOR, kindCount> cursors_ = {};
    Hook getCursorPosHook_;
    Hook setCursorPosHook_;
    Hook showCursorHook_;
    Hook setCursorHook_;
    Hook getCursorHook_;
};

} // namespace Overlay
