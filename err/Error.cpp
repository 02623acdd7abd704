#include "err/Error.h"

#include <stdexcept>

namespace Err {

namespace {

// The standard composition: the message, then ": " and the category's text only after a
// non-empty message. libstdc++ inserts ": " after an empty message too, so it is done here.
std::string composeBaseText(std::error_code code, const std::string& message)
{
    if (message.empty())
        return code.message();
    return message + ": " + code.message();
}

} // namespace

Error::Error(std::error_code code, const std::string& message) : std::system_error(code), message_(message)
{
    std::runtime_error::operator=(std::runtime_error(composeBaseText(code, message)));
}

Error::~Error() = default;

const char* Error::what() const noexcept
{
    return std::runtime_error::what();
}

void Error::raise() const
{
    throw *this;
}

const std::string& Error::typeName() const
{
    static const std::string name = "Error";
    return name;
}

const std::string& Error::fullTypeName() const
{
    return typeName();
}

std::shared_ptr<Error> Error::clone() const
{
    return std::make_shared<Error>(*this);
}

} // namespace Err
