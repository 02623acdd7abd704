#include "err/CodeBasedError.h"

#include "err/SystemMessage.h"

#include <cstdint>

namespace Err {

CodeBasedError<SystemError_t>::CodeBasedError(DWORD code, const std::string& message) : Error2(message), m_code(code) {}

CodeBasedError<SystemError_t>::~CodeBasedError() = default;

const char* CodeBasedError<SystemError_t>::what() const noexcept
{
    if (!m_what.empty())
        return m_what.c_str();
    try {
        std::string text = Error2::what();
        const std::string systemText = details::systemMessage(m_code);
        if (!systemText.empty())
            text += " " + systemText;
        text += " (" + std::to_string(static_cast<std::int32_t>(m_code)) + ")";
        m_what = std::move(text);
        return m_what.c_str();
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
