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
        m_handle = ::CreateEventW(attributes, manualReset, initialState, name);
        return m_handle != nullptr;
    }

    BOOL Set() noexcept { return ::SetEvent(m_handle); }
    BOOL Reset() noexcept { return ::ResetEvent(m_handle); }

    void Close() noexcept
    {
        if (m_handle != nullptr) {
            ::CloseHandle(m_handle);
            m_handle = nullptr;
        }
    }

    operator HANDLE() const noexcept { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

} // namespace ATL
