#include "platform/hookcore/ThreadSuspender.h"

#include <tlhelp32.h>

namespace HookCore {

ThreadSuspender::ThreadSuspender()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // Without the list there is no way to hold the other threads still.
    if (snapshot == INVALID_HANDLE_VALUE) {
        status_ = Status::ThreadsFailed;
        return;
    }
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self)
            continue;
        HANDLE handle =
            OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION,
                       FALSE, entry.th32ThreadID);
        // The thread has ended since the snapshot.
        if (handle == nullptr)
            continue;
        threads_.push_back({handle, false});
    }
    CloseHandle(snapshot);
    contexts_.resize(threads_.size());
}

ThreadSuspender::~ThreadSuspender()
{
    resume();
    for (const auto& thread : threads_)
        CloseHandle(thread.handle);
}

void ThreadSuspender::suspend()
{
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        Thread& thread = threads_[i];
        if (thread.suspended)
            continue;
        // A thread that ended in the meantime cannot be suspended and runs no code.
        if (SuspendThread(thread.handle) == static_cast<DWORD>(-1))
            continue;
        thread.suspended = true;
        // SuspendThread only asks; reading the context waits until the thread has stopped.
        contexts_[i].ContextFlags = CONTEXT_CONTROL;
        if (!GetThreadContext(thread.handle, &contexts_[i]))
            contexts_[i].ContextFlags = 0;
    }
}

void ThreadSuspender::resume()
{
    for (auto& thread : threads_) {
        if (!thread.suspended)
            continue;
        ResumeThread(thread.handle);
        thread.suspended = false;
    }
}

void ThreadSuspender::moveOutOf(const std::uint8_t* target, const MovedCode& moved, const std::uint8_t* trampoline)
{
    const auto begin = reinterpret_cast<DWORD64>(target);
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        CONTEXT& context = contexts_[i];
        if (!threads_[i].suspended || context.ContextFlags == 0)
            continue;
        if (context.Rip < begin || context.Rip >= begin + moved.length)
            continue;
        const int offset = moved.trampolineOffset(static_cast<std::size_t>(context.Rip - begin));
        // Threads stop between instructions; anything else is not ours to move.
        if (offset < 0)
            continue;
        context.Rip = reinterpret_cast<DWORD64>(trampoline) + static_cast<DWORD64>(offset);
        SetThreadContext(threads_[i].handle, &context);
    }
}

} // namespace HookCore
