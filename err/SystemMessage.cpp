#include "err/SystemMessage.h"

#include "text/TextConversion.h"

#include <windows.h>

#include <cwctype>

namespace Err::details {

namespace {

constexpr DWORD englishUnitedStates = 1033;

// Owns the buffer that FormatMessageW allocates.
class LocalBuffer {
public:
    LocalBuffer() = default;
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;
    ~LocalBuffer()
    {
        if (buffer_)
            LocalFree(buffer_);
    }
    wchar_t** address() { return &buffer_; }
    const wchar_t* get() const { return buffer_; }

private:
    wchar_t* buffer_ = nullptr;
};

std::wstring trimmed(const std::wstring& text)
{
    const auto isSpace = [](wchar_t unit) { return std::iswspace(static_cast<wint_t>(unit)) != 0; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::string systemMessage(unsigned long code)
{
    LocalBuffer buffer;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
                       nullptr, code, englishUnitedStates, reinterpret_cast<wchar_t*>(buffer.address()), 0, nullptr);
    if (length == 0 || !buffer.get())
        return std::string();
    // One trim of the wide text covers the C classification of white space as well; system
    // texts end with a line break.
    return toUtf8(trimmed(std::wstring(buffer.get(), length)));
}

} // namespace Err::details
