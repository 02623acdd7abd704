#pragma once
// The program's error category.

#include <cstdint>
#include <string>
#include <system_error>

namespace Err {

// The category's own codes; codes below 16000 are Windows error codes.
enum class CoreErrorCode : std::int32_t {
    Unknown = 16000,
    Message = 16001, // every error made from a message carries it; its text is empty
    AccessDenied = 16002,
    NoSpaceOnDevice = 16003,
    NoSuchFileOrDirectory = 16004,
    InvalidArgument = 16005,
    NotEnoughSpace = 16006,
    MissingLibrary = 16007,
    UnknownCoreError = 16008,
    UnablePrepareUpdateDir = 16009,
    InputOutputError = 16010,
    WrongProtocol = 16011,
    XmlParsingFailed = 16012,
    JsonParsingFailed = 16013,
    AlreadyRunning = 16014,
};

namespace details {

class ErrCategory : public std::error_category {
public:
    static const ErrCategory& instance();

    const char* name() const noexcept override;
    // The code's text (UTF-8); below 16000 the Windows message text of the code.
    std::string message(int code) const override;
    // Known access, space, input-output, file, argument and memory codes map to conditions of
    // this category; any other code to the condition of the same value in the system category.
    std::error_condition default_error_condition(int code) const noexcept override;
    bool equivalent(const std::error_code& code, int condition) const noexcept override;
    using std::error_category::equivalent;

private:
    ErrCategory() = default;
};

} // namespace details
} // namespace Err
