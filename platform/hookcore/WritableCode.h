#pragma once

#include "platform/hookcore/Status.h"

#include <cstddef>

namespace HookCore
{

// Makes code writable for the life of the object; then restores the pages' protection and flushes
// the instruction cache for the range.
class WritableCode
{
public:
    WritableCode(void* address, std::size_t size);
    ~WritableCode();
    WritableCode(const WritableCode&) = delete;
    WritableCode& operator=(const WritableCode&) = delete;
    WritableCode(WritableCode&& other) noexcept;
    WritableCode& operator=(WritableCode&&) = delete;

    Status status() const { return status_; }

private:
    void* address_;
    std::size_t size_;
    unsigned long oldProtection_ = 0;
    Status status_;
};

// Committed memory that may be executed, with at least one readable byte; available receives the
// number of bytes readable from address to the end of its region.
Status checkExecutable(const void* address, std::size_t& available);

} // namespace HookCore
