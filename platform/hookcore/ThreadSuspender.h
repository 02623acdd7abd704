#pragma once

#include "platform/hookcore/Status.h"
#include "platform/hookcore/Trampoline.h"

#include <windows.h>

#include <vector>

namespace HookCore {

// Holds the process's other threads still while code changes. Everything it needs is allocated
// when it is made, so nothing touches the heap while threads are suspended: a suspended thread may
// hold the heap's lock.
class ThreadSuspender {
public:
    ThreadSuspender();  // lists and opens the other threads
    ~ThreadSuspender(); // resumes them and closes the handles
    ThreadSuspender(const ThreadSuspender&) = delete;
    ThreadSuspender& operator=(const ThreadSuspender&) = delete;

    Status status() const { return status_; }
    std::size_t count() const { return threads_.size(); }

    // Suspends every listed thread and waits until each is truly stopped. Allocates nothing.
    void suspend();
    void resume();

    // A suspended thread whose instruction pointer lies in the moved bytes of target continues at
    // the same instruction in the trampoline. Allocates nothing.
    void moveOutOf(const std::uint8_t* target, const MovedCode& moved, const std::uint8_t* trampoline);

private:
    struct Thread {
        HANDLE handle;
        bool suspended;
    };

    std::vector<Thread> threads_;
    std::vector<CONTEXT> contexts_;
    Status status_ = Status::Ok;
};

} // namespace HookCore
