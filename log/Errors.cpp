#include "log/Errors.h"

namespace Log::Errors {

Base::Base(std::string message) : message_(std::move(message)) {}
const char* Base::what() const noexcept
{
    return message_.c_str();
}
void Base::rethrow() const
{
    throw *this;
}

Failed::Failed(const std::string& message) : Base(message) {}
void Failed::rethrow() const
{
    throw *this;
}

AlreadyInitialized::AlreadyInitialized() : Base("Logger is already initialized") {}
void AlreadyInitialized::rethrow() const
{
    throw *this;
}

FailedToCreateLogFile::FailedToCreateLogFile(const std::string& message, std::wstring path)
    : Base(message), path_(std::move(path))
{
}
const std::wstring& FailedToCreateLogFile::path() const noexcept
{
    return path_;
}
void FailedToCreateLogFile::rethrow() const
{
    throw *this;
}

} // namespace Log::Errors
