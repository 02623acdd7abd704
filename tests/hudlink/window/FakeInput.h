#pragma once
// An input system whose key state and geometry the test sets, recording what it is asked to do.

#include "hudlink/impl/InputSystem.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace WindowTest {

class FakeInput : public Overlay::InputSystem {
public:
    FakeInput() = default;
    // The keys held down and the keys toggled on.
    FakeInput(std::initializer_list<int> pressed, std::initializer_list<int> toggled)
    {
        for (int key : pressed)
            press(key);
        for (int key : toggled)
            toggle(key);
    }

    SHORT keyState(int virtualKey) const override
    {
        const auto found = keys.find(virtualKey);
        return found == keys.end() ? 0 : found->second;
    }
    HWND windowFromPoint(POINT) const override { return windowUnderPointer; }
    // The client area starts at clientOrigin on the screen.
    POINT screenToClient(HWND, POINT point) const override
    {
        return POINT{point.x - clientOrigin.x, point.y - clientOrigin.y};
    }
    void trackMouseLeave(HWND, bool cancel) override { actions.push_back(cancel ? "cancelLeave" : "trackLeave"); }
    void captureAndFocus(HWND) override { actions.push_back("captureAndFocus"); }
    void releaseCapture(HWND) override { actions.push_back("releaseCapture"); }

    void press(int virtualKey) { keys[virtualKey] = static_cast<SHORT>(0x8000); }
    void toggle(int virtualKey) { keys[virtualKey] = 1; }

    std::map<int, SHORT> keys;
    HWND windowUnderPointer = nullptr;
    POINT clientOrigin{0, 0};
    std::vector<std::string> actions;
};

} // namespace WindowTest
