#include "hudlink/impl/graphic_device_hook/DummyWindow.h"

#include "hudlink/impl/graphic_device_hook/ThrowSystemError.h"

namespace Overlay {

DummyWindow::DummyWindow()
{
    moduleHandle = ::GetModuleHandleW(nullptr);
    if (moduleHandle == nullptr)
        throwSystemError("Failed to get current module handle", ::GetLastError());
    // Never shown: WS_OVERLAPPEDWINDOW without WS_VISIBLE.
    windowHandle_ = ::CreateWindowExW(0, L"STATIC", L"Dummy Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, moduleHandle, nullptr);
    if (windowHandle_ == nullptr)
        throwSystemError("Failed to create Dummy Window", ::GetLastError());
}

DummyWindow::~DummyWindow()
{
    ::DestroyWindow(windowHandle_);
}

} // namespace Overlay
