#include "platform/hookcore/WritableCode.h"

#include <windows.h>

#include <cstdint>

namespace HookCore
{

WritableCode::WritableCode(void* address, std::size_t size)
    : address_(address), size_(size), status_(Status::Ok)
{
    DWORD old = 0;
    if (!VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &old))
    {
        status_ = Status::ProtectFailed;
        address_ = nullptr;
        return;
    }
    oldProtection_ = old;
}

WritableCode::WritableCode(WritableCode&& other) noexcept
    : address_(other.address_), size_(other.size_), oldProtection_(other.oldProtection_), status_(other.status_)
{
    other.address_ = nullptr;
}

WritableCode::~WritableCode()
{
    if (address_ == nullptr)
        return;
    DWORD ignored = 0;
    VirtualProtect(address_, size_, oldProtection_, &ignored);
    FlushInstructionCache(GetCurrentProcess(), address_, size_);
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
    if (available < 32 && VirtualQuery(reinterpret_cast<void*>(end), &next, sizeof next) != 0
        && next.State == MEM_COMMIT && (next.Protect & executable) != 0)
        available += next.RegionSize;
    return Status::Ok;
}

} // namespace HookCore
