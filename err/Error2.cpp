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
        causeText_ = "\r\n+ " + std::string(cause->what());
        causeType_ = cause->fullTypeName();
    }
}

Error2::~Error2() = default;

const char* Error2::what() const noexcept
{
    if (!what_.empty())
        return what_.c_str();
    try {
        const char* base = std::runtime_error::what();
        const std::string baseText = base ? base : "Unknown exception";
        std::string text = "[" + typeName() + "]";
        if (!baseText.empty())
            text += " " + baseText;
        text += causeText_;
        what_ = std::move(text);
        return what_.c_str();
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
    if (fullTypeName_.empty()) {
        std::string name = typeName();
        if (!causeType_.empty())
            name += "+" + causeType_;
        fullTypeName_ = std::move(name);
    }
    return fullTypeName_;
}

std::shared_ptr<Error> Error2::clone() const
{
    return std::make_shared<Error2>(*this);
}

} // namespace Err
