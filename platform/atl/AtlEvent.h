#pragma once
// A small stand-in for ATL's event class: an owned Win32 event handle.

#include <windows.h>

namespace ATL {

class CEvent {
public:
    CEvent() noexcept = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    ~CEvent() { Close(); }

    // Returns FALSE when the event cannot be created; GetLastError tells why.
    BOOL Create(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name) noexcept
    {
        Close();
        handle_ = ::CreateEventW(attributes, manualReset, initialState, name);
        return handle_ != nullptr;
    }

    BOOL Set() noexcept { return ::SetEvent(handle_); }
    BOOL Reset() noexcept { return ::ResetEvent(handle_); }

    void Close() noexcept
    {
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

    operator HANDLE() const noexcept { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

} // namespace ATL
