#include "hudlink/impl/MouseCursorHook.h"

#include "hudlink/impl/RealFunction.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "log/Log.h"

namespace Overlay {

namespace {

// The system cursor of each kind; 0 marks the kinds that have none (7 hides the cursor).
constexpr WORD systemCursorIds[MouseCursorHook::kindCount] = {
    32512, // 0 IDC_ARROW
    32650, // 1 IDC_APPSTARTING
    32515, // 2 IDC_CROSS
    32649, // 3 IDC_HAND
    32651, // 4 IDC_HELP
    32513, // 5 IDC_IBEAM
    32648, // 6 IDC_NO
    0,     // 7 hidden
    32646, // 8 IDC_SIZEALL
    32643, // 9 IDC_SIZENESW
    32645, // 10 IDC_SIZENS
    32642, // 11 IDC_SIZENWSE
    32644, // 12 IDC_SIZEWE
    32516, // 13 IDC_UPARROW
    32514, // 14 IDC_WAIT
    0,     // 15 none
};

} // namespace

MouseCursorHook::MouseCursorHook(std::uint32_t windowThreadId, const CursorFunctions& targets)
    : SingleInstance<MouseCursorHook>(this), windowThreadId_(windowThreadId),
      getCursorPosHook_(targets.getCursorPos, &hookGetCursorPos, "GetCursorPos"),
      setCursorPosHook_(targets.setCursorPos, &hookSetCursorPos, "SetCursorPos"),
      showCursorHook_(targets.showCursor, &hookShowCursor, "ShowCursor"),
      setCursorHook_(targets.setCursor, &hookSetCursor, "SetCursor"),
      getCursorHook_(targets.getCursor, &hookGetCursor, "GetCursor")
{
    LOG_INFO(L"Hooking MouseCursor");
    loadCursors();
}

MouseCursorHook::~MouseCursorHook()
{
    try {
        deactivate();
        detachHooks(getHooks());
    } catch (...) {
    }
}

HookList MouseCursorHook::getHooks()
{
    return {&getCursorPosHook_, &setCursorPosHook_, &showCursorHook_, &setCursorHook_, &getCursorHook_};
}

HookList MouseCursorHook::getMandatoryHooks()
{
    return {&setCursorPosHook_, &showCursorHook_};
}

void MouseCursorHook::setWindowThread(std::uint32_t id)
{
    windowThreadId_ = id;
}

bool MouseCursorHook::isActive() const
{
    return active_;
}

void MouseCursorHook::activate()
{
    if (active_)
        return;
    const int counter = realShowCursor(TRUE) - 1;
    savedCursor_ = realGetCursor();
    emulatedShowCounter_ = counter;

    // The position is read and active_ set in one hold of the mutex, so no game SetCursorPos
    // falls between them and is lost.
    std::lock_guard<std::recursive_mutex> lock(positionMutex_);
    POINT position = {};
    positionSaved_ = realGetCursorPos(&position) != FALSE;
    savedPosition_ = position;
    while (realShowCursor(TRUE) < 0) {
    }
    active_ = true;
}

void MouseCursorHook::deactivate()
{
    if (!active_)
        return;
    const int target = emulatedShowCounter_;
    const int current = realShowCursor(TRUE);
    for (int n = current; n > target; --n)
        realShowCursor(FALSE);
    for (int n = current; n < target; ++n)
        realShowCursor(TRUE);
    realSetCursor(savedCursor_);

    std::lock_guard<std::recursive_mutex> lock(positionMutex_);
    if (positionSaved_)
        realSetCursorPos(savedPosition_.x, savedPosition_.y);
    kindApplied_ = false;
    active_ = false;
}

void MouseCursorHook::setCursor(std::uint32_t kind)
{
    if (!active_)
        return;
    if (kindApplied_ && kind_ == kind)
        return;
    const bool wasHidden = kindApplied_ && kind_ == kindHidden;
    kindApplied_ = true;
    kind_ = kind;

    if (kind == kindHidden) {
        while (realShowCursor(FALSE) >= 0) {
        }
        return;
    }
    HCURSOR cursor = kind < kindCount ? cursors_[kind] : nullptr;
    if (cursor == nullptr)
        cursor = cursors_[kindArrow];
    if (cursor != nullptr)
        realSetCursor(cursor);
    if (wasHidden) {
        while (realShowCursor(TRUE) < 0) {
        }
    }
}

void MouseCursorHook::loadCursors()
{
    for (std::uint32_t kind = 0; kind < kindCount; ++kind) {
        if (systemCursorIds[kind] == 0)
            continue;
        cursors_[kind] = LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursorIds[kind]));
        if (cursors_[kind] == nullptr) {
            LOG_WARN(L"Failed to load cursor icon, type = %0, error: %1", kind, GetLastError());
            cursors_[kind] = LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursorIds[kindArrow]));
        }
    }
}

bool MouseCursorHook::emulatesThisThread() const
{
    return active_ && windowThreadId_ == GetCurrentThreadId();
}

BOOL MouseCursorHook::realGetCursorPos(LPPOINT point) const
{
    return realFunction<decltype(&::GetCursorPos)>(getCursorPosHook_)(point);
}

BOOL MouseCursorHook::realSetCursorPos(int x, int y) const
{
    return realFunction<decltype(&::SetCursorPos)>(setCursorPosHook_)(x, y);
}

int MouseCursorHook::realShowCursor(BOOL show) const
{
    return realFunction<decltype(&::ShowCursor)>(showCursorHook_)(show);
}

HCURSOR MouseCursorHook::realSetCursor(HCURSOR cursor) const
{
    return realFunction<decltype(&::SetCursor)>(setCursorHook_)(cursor);
}

HCURSOR MouseCursorHook::realGetCursor() const
{
    return realFunction<decltype(&::GetCursor)>(getCursorHook_)();
}

// The position replacements decide under the mutex, so that activation and deactivation, which
// change active_ under it, never see half of a call. A null point is the real function's to refuse.
BOOL WINAPI MouseCursorHook::hookGetCursorPos(LPPOINT point)
{
    MouseCursorHook& hook = *instance();
    try {
        std::lock_guard<std::recursive_mutex> lock(hook.positionMutex_);
        if (hook.active_ && hook.positionSaved_ && point != nullptr) {
            *point = hook.savedPosition_;
            return TRUE;
        }
    } catch (...) {
    }
    return hook.realGetCursorPos(point);
}

BOOL WINAPI MouseCursorHook::hookSetCursorPos(int x, int y)
{
    MouseCursorHook& hook = *instance();
    try {
        std::lock_guard<std::recursive_mutex> lock(hook.positionMutex_);
        if (!hook.active_)
            return hook.realSetCursorPos(x, y);
        hook.savedPosition_ = {x, y};
        hook.positionSaved_ = true;
        return TRUE;
    } catch (...) {
    }
    return hook.realSetCursorPos(x, y);
}

int WINAPI MouseCursorHook::hookShowCursor(BOOL show)
{
    MouseCursorHook& hook = *instance();
    if (!hook.emulatesThisThread())
        return hook.realShowCursor(show);
    hook.emulatedShowCounter_ += show ? 1 : -1;
    return hook.emulatedShowCounter_;
}

HCURSOR WINAPI MouseCursorHook::hookSetCursor(HCURSOR cursor)
{
    MouseCursorHook& hook = *instance();
    if (!hook.emulatesThisThread())
        return hook.realSetCursor(cursor);
    const HCURSOR previous = hook.savedCursor_;
    hook.savedCursor_ = cursor;
    return previous;
}

HCURSOR WINAPI MouseCursorHook::hookGetCursor()
{
    MouseCursorHook& hook = *instance();
    if (!hook.emulatesThisThread())
        return hook.realGetCursor();
    return hook.savedCursor_;
}

} // namespace Overlay
