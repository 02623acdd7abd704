#include "err/CodeBasedError.h"

#include "err/SystemMessage.h"

#include <cstdint>

namespace Err {

CodeBasedError<SystemError_t>::CodeBasedError(DWORD code, const std::string& message) : Error2(message), code_(code) {}

CodeBasedError<SystemError_t>::~CodeBasedError() = default;

const char* CodeBasedError<SystemError_t>::what() const noexcept
{
    if (!what_.empty())
        return what_.c_str();
    try {
        std::string text = Error2::what();
        const std::string systemText = details::systemMessage(code_);
        if (!systemText.empty())
            text += " " + systemText;
        text += " (" + std::to_string(static_cast<std::int32_t>(code_)) + ")";
        what_ = std::move(text);
        return what_.c_str();
    } catch (...) {
        // Out of memory: the text without the code is all that can be given.
        return Error2::what();
    }
}

void CodeBasedError<SystemError_t>::raise() const
{
    throw *this;
}

const std::string& CodeBasedError<SystemError_t>::typeName() const
{
    static const std::string name = Error2::typeName() + ".System";
    return name;
}

std::shared_ptr<Error> CodeBasedError<SystemError_t>::clone() const
{
    return std::make_shared<CodeBasedError>(*this);
}

} // namespace Err
