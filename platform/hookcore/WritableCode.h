#pragma once

#include "platform/hookcore/Status.h"

#include <cstddef>

namespace HookCore {

// Makes code writable for the life of the object; then restores each page's own protection and
// flushes the instruction cache for the range. A patch is far shorter than a page, so the range
// touches at most two pages, and the two may differ.
class WritableCode {
public:
    WritableCode(void* address, std::size_t size);
    ~WritableCode();
    WritableCode(const WritableCode&) = delete;
    WritableCode& operator=(const WritableCode&) = delete;
    WritableCode(WritableCode&& other) noexcept;
    WritableCode& operator=(WritableCode&&) = delete;

    Status status() const { return status_; }

private:
    struct Span {
        void* address = nullptr;
        std::size_t size = 0;
        unsigned long oldProtection = 0;
    };

    void restore();

    Span spans_[2];
    std::size_t spanCount_ = 0;
    void* address_;
    std::size_t size_;
    Status status_;
};

// Committed memory that may be executed, with at least one readable byte; available receives the
// number of bytes readable from address to the end of its region.
Status checkExecutable(const void* address, std::size_t& available);

} // namespace HookCore
