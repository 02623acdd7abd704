// The start-up in a game that presents at full speed on a render thread of its own while its
// window's thread waits in GetMessage: a start-up slowed after the Present hook has attached (as
// on a machine where each attach and its log line take long) lets many frames through that hook.
#include "hudlink/impl/Application.h"
#include "hudlink/impl/StartParams.h"
#include "hudlink/impl/hook_utils/HookAttacher.h"

#include "tests/WaitUntil.h"
#include "tests/hudlink/GameSwapChain.h"
#include "tests/hudlink/window/WindowThread.h"
#include "tests/log/LogCapture.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace Overlay {
namespace {

using Microsoft::WRL::ComPtr;
using OverlayClientApi::Result;
using namespace std::chrono_literals;

::testing::Environment* const logCapture = ::testing::AddGlobalTestEnvironment(new LogCaptureEnvironment);

// The game's render thread: a swap chain on the game window, presented without pause.
class RenderThread {
public:
    explicit RenderThread(HWND window) : thread_([this, window] { run(window); }) {}
    ~RenderThread()
    {
        stop_ = true;
        thread_.join();
    }
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    bool waitReady() { return ready_.get_future().get(); }
    // Waits until `count` more frames have been presented.
    bool waitFrames(unsigned count)
    {
        const unsigned target = frames_.load() + count;
        return waitUntil([&] { return frames_.load() >= target; }, 10s);
    }

private:
    void run(HWND window)
    {
        ComPtr<IDXGISwapChain> swapChain;
        ComPtr<ID3D11Device> device;
        const bool made = SUCCEEDED(createGameSwapChain(window, &swapChain, &device, nullptr));
        ready_.set_value(made);
        while (made && !stop_) {
            swapChain->Present(0, 0);
            ++frames_;
        }
    }

    std::promise<bool> ready_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> frames_{0};
    // Last: the thread starts once everything above is made.
    std::thread thread_;
};

// The hook engine, and then, once the Present hook is attached, a pause that lasts until the
// game has presented twenty frames through it and its window's thread has taken a message
// posted after them: whatever those frames could set going on the two threads has happened
// before the start-up goes on. It can also leave one hook unattached.
class SlowAttacher : public HookAttacher {
public:
    SlowAttacher(RenderThread& game, WindowTest::WindowThread& window, std::string leftDetached = {})
        : game_(game), window_(window), leftDetached_(std::move(leftDetached))
    {
    }

    void attach(const HookList& hooks) override
    {
        HookList attached;
        std::copy_if(hooks.begin(), hooks.end(), std::back_inserter(attached),
                     [this](const Hook* hook) { return hook->name() != leftDetached_; });
        HookAttacher::engine().attach(attached);
        const bool present = std::any_of(attached.begin(), attached.end(), [](const Hook* hook) {
            return hook->name() == "IDXGISwapChain::Present" && hook->attached();
        });
        if (present)
            paused_ = game_.waitFrames(20) && window_.sync();
    }

    bool paused() const { return paused_; }

private:
    RenderThread& game_;
    WindowTest::WindowThread& window_;
    std::string leftDetached_;
    bool paused_ = false;
};

class StartUpRace : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.waitReady()); }

    // Kept for the process, as the exports keep theirs.
    Application* start(HookAttacher& attacher)
    {
        StartParams params;
        params.pipeHostName = "hudlink_startup_race_host";
        params.noCursorHook = true;
        return new Application(params, attacher);
    }

    WindowTest::WindowThread window;
    RenderThread game{window.window()};
};

TEST_F(StartUpRace, AGamePresentingWhileTheStartUpIsSlowGetsItsClient)
{
    SlowAttacher attacher(game, window);
    Application* application = start(attacher);
    ASSERT_EQ(application->run(), Result::Success);
    EXPECT_TRUE(attacher.paused()) << "frames went through the Present hook during the start-up";
    EXPECT_TRUE(waitUntil([&] { return application->getState() == Result::Success; }, 10s))
        << "state " << static_cast<int>(application->getState()) << LogCapture::instance().text();
    EXPECT_FALSE(LogCapture::instance().hasMessage(L"Failed to hook game"));
}

TEST_F(StartUpRace, AStartUpThatFailsAfterAttachingNeverHooksTheWindow)
{
    SlowAttacher attacher(game, window, "IDXGISwapChain::ResizeBuffers");
    Application* application = start(attacher);
    ASSERT_EQ(application->run(), Result::MandatoryHookFailed);
    EXPECT_TRUE(attacher.paused()) << "frames went through the Present hook during the start-up";
    // The game goes on presenting, its window's thread taking messages.
    ASSERT_TRUE(game.waitFrames(20));
    ASSERT_TRUE(window.sync());
    EXPECT_FALSE(LogCapture::instance().hasMessage(L"Hooking Window")) << LogCapture::instance().text();
    EXPECT_EQ(application->getWindowHook(), nullptr);
    EXPECT_EQ(application->getState(), Result::Stopped);
}

} // namespace
} // namespace Overlay
