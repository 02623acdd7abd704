// The invoker on a real window thread whose own message loop dispatches its tasks.
#include "hudlink/impl/Invoker.h"

#include "tests/log/LogCapture.h"
#include "tests/hudlink/window/WindowThread.h"
#include "tests/WaitUntil.h"
#include "tests/hudlink/InvokerWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace WindowTest;
using namespace std::chrono_literals;

::testing::Environment* const logCapture = ::testing::AddGlobalTestEnvironment(new LogCaptureEnvironment);

// A flag that one thread sets and another waits for.
class Signal {
public:
    void set()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool wait(std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return set_; });
    }
    bool isSet()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return set_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

class InvokerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        thread.run([&] { invoker = Overlay::Invoker::create(); });
        ASSERT_TRUE(invoker);
    }
    void TearDown() override
    {
        // The last reference goes on the owner thread, so the invoker is gone before the next test.
        thread.run([&] { invoker.reset(); });
        EXPECT_FALSE(invokerWindowOfThisProcess());
    }

    // Runs the forging process against this process's invoker window: its exit code, 98 when it
    // could not start, 99 when it did not end in time.
    static DWORD runForger(const std::wstring& argument)
    {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring command = path;
        command = command.substr(0, command.find_last_of(L"\\/") + 1) + L"invoker_forger.exe";
        std::wstring commandLine = L"\"" + command + L"\" " + argument + L" " + std::to_wstring(GetCurrentProcessId());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(command.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return 98;
        DWORD exitCode = 99;
        if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return exitCode;
    }

    // Keeps the window thread busy inside a posted task until released.
    void blockWindowThread()
    {
        ASSERT_TRUE(invoker->invoke([this] {
            blocked.set();
            release.wait(10s);
        }));
        ASSERT_TRUE(blocked.wait());
    }

    WindowThread thread;
    std::shared_ptr<Overlay::Invoker> invoker;
    Signal blocked;
    Signal release;
    // Read by the posting of an invoker made with a refusing post function.
    std::atomic<bool> refusePosts{false};
};

TEST_F(InvokerTest, ATaskInvokedOnTheOwnerThreadHasRunWhenInvokeReturns)
{
    bool result = false;
    bool ranBeforeReturn = false;
    DWORD ranOn = 0;
    thread.run([&] {
        bool ran = false;
        result = invoker->invoke([&] {
            ran = true;
            ranOn = GetCurrentThreadId();
        });
        ranBeforeReturn = ran;
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(ranOn, thread.threadId());
}

TEST_F(InvokerTest, TasksFromAnotherThreadRunLaterOnTheOwnerThreadInTheirOrder)
{
    blockWindowThread();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<DWORD> threads;
    Signal done;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(invoker->invoke([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(GetCurrentThreadId());
            if (i == 19)
                done.set();
        }));
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty()) << "a posted task ran before the loop dispatched it";
    }
    release.set();
    ASSERT_TRUE(done.wait());
    std::lock_guard<std::mutex> lock(mutex);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], thread.threadId());
    }
}

TEST_F(InvokerTest, ThrowingTasksAreLoggedAndLaterTasksStillRun)
{
    Signal done;
    EXPECT_TRUE(invoker->invoke([] { throw std::runtime_error("posted task failed"); }));
    EXPECT_TRUE(invoker->invoke([] { throw 7; }));
    EXPECT_TRUE(invoker->invoke([&] { done.set(); }));
    ASSERT_TRUE(done.wait());
    bool inlineResult = false;
    thread.run([&] { inlineResult = invoker->invoke([] { throw std::logic_error("inline task failed"); }); });
    EXPECT_TRUE(inlineResult);
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"posted task failed")) << LogCapture::instance().text();
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"Unknown exception")) << LogCapture::instance().text();
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"inline task failed")) << LogCapture::instance().text();
}

TEST_F(InvokerTest, TheTaskMessageWithANullWParamIsLoggedAndIgnored)
{
    const HWND window = invokerWindowOfThisProcess();
    ASSERT_TRUE(window);
    ASSERT_TRUE(PostMessageW(window, RegisterWindowMessageW(L"zym_overlay_msg"), 0, 0));
    Signal done;
    ASSERT_TRUE(invoker->invoke([&] { done.set(); }));
    ASSERT_TRUE(done.wait());
    EXPECT_TRUE(LogCapture::instance().hasMessage(L"Can not execute func, wParam is null"))
        << LogCapture::instance().text();
}

TEST_F(InvokerTest, AWParamPostedByAnotherProcessIsLoggedAndNeverRun)
{
    // If the invoker took the WPARAM for one of its tasks, it would call this one.
    std::atomic<bool> called{false};
    auto bait = std::make_unique<Overlay::Invoker::Task>([&] { called = true; });
    wchar_t value[32];
    std::swprintf(value, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(bait.get())));
    ASSERT_EQ(runForger(value), 0u) << "the other process could not post";

    wchar_t expected[96];
    std::swprintf(expected, 96, L"Can not execute func, wParam is not a posted task: %016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(bait.get())));
    EXPECT_TRUE(LogCapture::instance().waitForMessage(expected)) << LogCapture::instance().text();
    EXPECT_FALSE(called);
    Signal done;
    ASSERT_TRUE(invoker->invoke([&] { done.set(); }));
    EXPECT_TRUE(done.wait());
}

TEST_F(InvokerTest, WmCloseFromAnotherProcessLeavesTheWindowAndLaterTasksRun)
{
    const HWND window = invokerWindowOfThisProcess();
    ASSERT_EQ(runForger(L"close"), 0u) << "the other process could not post";
    // Posted behind WM_CLOSE: once it has run, the window has had WM_CLOSE.
    Signal behind;
    ASSERT_TRUE(invoker->invoke([&] { behind.set(); })) << "the window is gone";
    ASSERT_TRUE(behind.wait()) << "the task posted behind WM_CLOSE did not run";
    EXPECT_TRUE(IsWindow(window)) << "WM_CLOSE destroyed the invoker's window";
    Signal later;
    ASSERT_TRUE(invoker->invoke([&] { later.set(); }));
    EXPECT_TRUE(later.wait());
}

TEST_F(InvokerTest, ATaskPostedBeforeTheInvokerWentAwayIsSkippedAndTheInvokerIsDestroyedOnItsThread)
{
    blockWindowThread();
    const HWND window = invokerWindowOfThisProcess();
    std::atomic<bool> ran{false};
    ASSERT_TRUE(invoker->invoke([&] { ran = true; }));
    // The last reference goes on this thread: the destruction is posted behind the task.
    invoker.reset();
    EXPECT_TRUE(IsWindow(window));
    release.set();
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(window); })) << "the destruction task did not run";
    thread.sync();
    EXPECT_FALSE(ran);
}

TEST_F(InvokerTest, PostingToADestroyedWindowFailsAndIsLogged)
{
    thread.run([] { DestroyWindow(invokerWindowOfThisProcess()); });
    std::atomic<bool> ran{false};
    EXPECT_FALSE(invoker->invoke([&] { ran = true; }));
    EXPECT_FALSE(ran);
    wchar_t expected[64];
    std::swprintf(expected, 64, L"Failed to post message, error: %u",
                  static_cast<unsigned>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_TRUE(LogCapture::instance().hasMessage(expected)) << LogCapture::instance().text();
}

// Wine's queues never fill, so the posting is refused on request here, as Windows refuses a
// full queue.
TEST_F(InvokerTest, FailedPostsAreLoggedOnceUntilAPostSucceeds)
{
    thread.run([&] {
        invoker.reset();
        invoker = Overlay::Invoker::create([&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            if (refusePosts) {
                SetLastError(ERROR_NOT_ENOUGH_QUOTA);
                return FALSE;
            }
            return PostMessageW(window, message, wParam, lParam);
        });
    });
    ASSERT_TRUE(invoker);
    LogCapture::instance().clear();
    char expected[64];
    std::snprintf(expected, sizeof expected, "ERROR Failed to post message, error: %u",
                  static_cast<unsigned>(ERROR_NOT_ENOUGH_QUOTA));

    refusePosts = true;
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(invoker->invoke([] {}));
    EXPECT_EQ(LogCapture::instance().count(expected), 1u) << LogCapture::instance().text();

    refusePosts = false;
    Signal done;
    ASSERT_TRUE(invoker->invoke([&] { done.set(); }));
    ASSERT_TRUE(done.wait());
    refusePosts = true;
    EXPECT_FALSE(invoker->invoke([] {}));
    EXPECT_FALSE(invoker->invoke([] {}));
    EXPECT_EQ(LogCapture::instance().count(expected), 2u) << "a post that succeeded ends the run of failures\n"
                                                          << LogCapture::instance().text();
}

} // namespace
