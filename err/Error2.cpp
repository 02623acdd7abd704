#include "err/Error2.h"

#include "err/ErrCategory.h"

#include <stdexcept>

namespace Err {

namespace {

std::error_code messageCode()
{
    return std::error_code(static_cast<int>(CoreErrorCode::Message), details::ErrCategory::instance());
}

} // namespace

Error2::Error2(const std::string& message) : Error(messageCode(), message) {}

Error2::Error2(std::shared_ptr<Error> cause, const std::string& message) : Error(messageCode(), message)
{
    if (cause) {
        m_causeText = "\r\n+ " + std::string(cause->what());
        m_causeType = cause->fullTypeName();
    }
}

Error2::~Error2() = default;

const char* Error2::what() const noexcept
{
    if (!m_what.empty())
        return m_what.c_str();
    try {
        const char* base = std::runtime_error::what();
        const std::string baseText = base ? base : "Unknown exception";
        std::string text = "[" + typeName() + "]";
        if (!baseText.empty())
            text += " " + baseText;
        text += m_causeText;
        m_what = std::move(text);
        return m_what.c_str();
    } catch (...) {
        // Out of memory: the base text is all that can be given.
        return std::runtime_error::what();
    }
}

void Error2::raise() const
{
    throw *this;
}

const std::string& Error2::typeName() const
{
    static const std::string name = "Error";
    return name;
}

const std::string& Error2::fullTypeName() const
{
    if (m_fullTypeName.empty()) {
        std::string name = typeName();
        if (!m_causeType.empty())
            name += "+" + m_causeType;
        m_fullTypeName = std::move(name);
    }
    return m_fullTypeName;
}

std::shared_ptr<Error> Error2::clone() const
{
    return std::make_shared<Error2>(*this);
}

} // namespace Err
