// Every allocation of this program changes the last error, as a heap may do on Windows: the
// throw functions must still report the code of the call that failed.

#include "err/Err.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr DWORD clobberedCode = 1450; // ERROR_NO_SYSTEM_RESOURCES

} // namespace

void* operator new(std::size_t size)
{
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    SetLastError(clobberedCode);
    return memory;
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// Longer than any short-string buffer, so copying it allocates.
const char* const longMessage = "Failed to open the shared memory block of the overlay window";

TEST(LastError, AllocationInThisProgramChangesTheLastError)
{
    SetLastError(5);
    const std::string copy(longMessage);
    EXPECT_EQ(GetLastError(), clobberedCode) << "the fixture does not disturb the last error";
}

TEST(LastError, ThrowIfFalseReportsTheFailedCallsCode)
{
    SetLastError(5);
    try {
        throwIfFalse(FALSE, longMessage);
        FAIL() << "no exception";
    } catch (const Err::CodeBasedError<Err::SystemError_t>& error) {
        EXPECT_EQ(error.code(), 5u);
        EXPECT_EQ(error.typeName(), "Error.System.AccessDenied");
    }
}

TEST(LastError, ThrowIfNullReportsTheFailedCallsCode)
{
    SetLastError(2);
    try {
        throwIfNull(nullptr, longMessage);
        FAIL() << "no exception";
    } catch (const Err::CodeBasedError<Err::SystemError_t>& error) {
        EXPECT_EQ(error.code(), 2u);
        EXPECT_EQ(error.typeName(), "Error.System.FileNotFound");
    }
}

} // namespace
