#pragma once
// What the render loop asks of a graphics API: make the devices and swap chains, clear and
// present a frame, resize or reset, read a pixel back and release everything. Target 0 is the
// first window's; target 1 (--second) is a second swap chain of the same device or a second
// device, on the second window. Every call writes its own record lines and failures.

#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/Picture.h"

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>

namespace SampleGame {

class Presenter {
public:
    virtual ~Presenter() = default;

    // Target 0; throws GameCallFailed when a device or swap chain cannot be made.
    virtual void create() = 0;
    // Target 1 (--second), at start or at a later frame; throws as create.
    virtual void createSecond() = 0;
    // Clears the target to the clear colour and presents it as frame `frame`; returns the
    // performance-counter ticks spent inside the Present call itself.
    virtual std::int64_t present(unsigned frame, unsigned target) = 0;
    // ResizeBuffers (Direct3D 11) or Reset (Direct3D 9) of target 0 to `size`.
    virtual void resize(unsigned frame, Size size) = 0;
    // SetFullscreenState (Direct3D 11) or a Reset with Windowed FALSE/TRUE (Direct3D 9).
    virtual void setFullscreen(unsigned frame, bool fullscreen) = 0;
    // ResizeTarget of target 0 (Direct3D 11 only).
    virtual void resizeTarget(unsigned frame, Size size) = 0;
    // Copies target 0's back buffer; false (with a failure in the record) when it cannot.
    virtual bool readBackBuffer(Picture& picture) = 0;
    // Releases everything; with --final-release, records the counts that the last Release of
    // the swap chain and the device returned.
    virtual void finalRelease() = 0;
};

// Lets go of the game's reference and gives the count that its Release returned (0: the last).
template <class T>
ULONG releaseLast(Microsoft::WRL::ComPtr<T>& object)
{
    return object ? object.Detach()->Release() : 0;
}

} // namespace SampleGame
