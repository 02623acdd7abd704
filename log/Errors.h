#pragma once
#include <exception>
#include <string>

// The logging library's own exceptions.
namespace Log::Errors {

class Base : public std::exception {
public:
    explicit Base(std::string message);
    const char* what() const noexcept override;
    // Throws a copy of the exception as its own dynamic type.
    virtual void rethrow() const;

private:
    std::string message_;
};

class Failed : public Base {
public:
    explicit Failed(const std::string& message);
    void rethrow() const override;
};

class AlreadyInitialized : public Base {
public:
    AlreadyInitialized();
    void rethrow() const override;
};

class FailedToCreateLogFile : public Base {
public:
    FailedToCreateLogFile(const std::string& message, std::wstring path);
    const std::wstring& path() const noexcept;
    void rethrow() const override;

private:
    std::wstring path_;
};

} // namespace Log::Errors
