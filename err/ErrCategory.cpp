#include "err/ErrCategory.h"

#include "err/SystemMessage.h"

namespace Err::details {

namespace {

constexpr int firstCoreCode = static_cast<int>(CoreErrorCode::Unknown);

struct ConditionOfCode {
    int code;
    int condition;
};

// Note: 32, 1392 and 1393 are access errors for Err::makeSystemError but have no condition here.
constexpr ConditionOfCode conditions[] = {
    {16002, 1}, {5, 1},     {33, 1},    {65, 1},    {83, 1},    {108, 1},   {132, 1}, {158, 1},   {167, 1}, {16003, 2},
    {112, 2},   {16010, 4}, {16011, 4}, {16012, 4}, {16013, 4}, {16004, 5}, {2, 5},   {3, 5},     {15, 5},  {53, 5},
    {67, 5},    {161, 5},   {206, 5},   {16005, 6}, {6, 6},     {13, 6},    {87, 6},  {16006, 7}, {8, 7},
};

} // namespace

const ErrCategory& ErrCategory::instance()
{
    static const ErrCategory category;
    return category;
}

const char* ErrCategory::name() const noexcept
{
    return "Error.Error.Category";
}

std::string ErrCategory::message(int code) const
{
    if (code < firstCoreCode)
        return systemMessage(static_cast<unsigned long>(code));
    switch (static_cast<CoreErrorCode>(code)) {
    case CoreErrorCode::Unknown: return "unknown error";
    case CoreErrorCode::Message: return std::string();
    case CoreErrorCode::AccessDenied: return "access denied";
    case CoreErrorCode::NoSpaceOnDevice: return "no space on device";
    case CoreErrorCode::NoSuchFileOrDirectory: return "no such file or directory";
    case CoreErrorCode::InvalidArgument: return "invalid argument";
    case CoreErrorCode::NotEnoughSpace: return "not enough space";
    case CoreErrorCode::MissingLibrary: return "missing library";
    case CoreErrorCode::UnablePrepareUpdateDir: return "unable prepare update dir";
    case CoreErrorCode::InputOutputError: return "input-output error";
    case CoreErrorCode::WrongProtocol: return "wrong protocol";
    case CoreErrorCode::XmlParsingFailed: return "XML parsing failed";
    case CoreErrorCode::JsonParsingFailed: return "JSON parsing failed";
    case CoreErrorCode::AlreadyRunning: return "already running";
    default: return "unknown core error";
    }
}

std::error_condition ErrCategory::default_error_condition(int code) const noexcept
{
    for (const auto& entry : conditions) {
        if (entry.code == code)
            return std::error_condition(entry.condition, *this);
    }
    return std::error_condition(code, std::system_category());
}

bool ErrCategory::equivalent(const std::error_code& code, int condition) const noexcept
{
    return code.category() == *this && default_error_condition(code.value()).value() == condition;
}

} // namespace Err::details
