#include "platform/hookcore/WritableCode.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace HookCore {

namespace {

constexpr std::uintptr_t pageSize = 4096;

} // namespace

WritableCode::WritableCode(void* address, std::size_t size) : address_(address), size_(size), status_(Status::Ok)
{
    // Each page is changed on its own, so that each gets its own protection back.
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    const auto end = begin + size;
    const auto firstEnd = std::min(end, (begin | (pageSize - 1)) + 1);
    const Span wanted[2] = {{address, firstEnd - begin}, {reinterpret_cast<void*>(firstEnd), end - firstEnd}};
    for (const Span& span : wanted) {
        if (span.size == 0)
            continue;
        DWORD old = 0;
        if (!VirtualProtect(span.address, span.size, PAGE_EXECUTE_READWRITE, &old)) {
            restore();
            status_ = Status::ProtectFailed;
            address_ = nullptr;
            return;
        }
        spans_[spanCount_++] = {span.address, span.size, old};
    }
}

WritableCode::WritableCode(WritableCode&& other) noexcept
    : spanCount_(other.spanCount_), address_(other.address_), size_(other.size_), status_(other.status_)
{
    for (std::size_t i = 0; i < spanCount_; ++i)
        spans_[i] = other.spans_[i];
    other.spanCount_ = 0;
    other.address_ = nullptr;
}

WritableCode::~WritableCode()
{
    if (address_ == nullptr)
        return;
    restore();
    FlushInstructionCache(GetCurrentProcess(), address_, size_);
}

void WritableCode::restore()
{
    while (spanCount_ > 0) {
        const Span& span = spans_[--spanCount_];
        DWORD ignored = 0;
        VirtualProtect(span.address, span.size, span.oldProtection, &ignored);
    }
}

Status checkExecutable(const void* address, std::size_t& available)
{
    available = 0;
    MEMORY_BASIC_INFORMATION info{};
    if (address == nullptr)
        return Status::NullArgument;
    if (VirtualQuery(address, &info, sizeof info) == 0 || info.State != MEM_COMMIT)
        return Status::NotExecutable;
    const DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // Guard pages and data pages are not functions.
    if ((info.Protect & executable) == 0 || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0)
        return Status::NotExecutable;
    const auto end = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    available = end - reinterpret_cast<std::uintptr_t>(address);
    // The next region may continue the code (a function across a page of other protection).
    MEMORY_BASIC_INFORMATION next{};
    if (available < 32 && VirtualQuery(reinterpret_cast<void*>(end), &next, sizeof next) != 0 &&
        next.State == MEM_COMMIT && (next.Protect & executable) != 0)
        available += next.RegionSize;
    return Status::Ok;
}

} // namespace HookCore
