// The application and its overlay client in this process, over a Direct3D 9 game loop of the
// test's own (one thread owns the window and presents, as in most games) and the sample host in
// a second process: what the client leaves on the game's device once hidden or stopped.

#include "hudlink/impl/Application.h"
#include "hudlink/impl/StartParams.h"

#include "tests/ipc/server/SampleHostProcess.h"
#include "tests/ipc/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <d3d9.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace Overlay {
namespace {

using Ipc::ServerTests::SampleHostProcess;
using Ipc::ServerTests::uniqueName;
using OverlayClientApi::Result;
using namespace std::chrono_literals;

template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A window and a Direct3D 9 device on a thread of their own, which pumps messages and presents
// until told otherwise. Tasks run on that thread between frames.
class D3D9Game {
public:
    D3D9Game() : thread_([this] { run(); }) {}
    ~D3D9Game()
    {
        runOnGame([this] { quit_ = true; });
        thread_.join();
    }
    D3D9Game(const D3D9Game&) = delete;
    D3D9Game& operator=(const D3D9Game&) = delete;

    bool waitReady() { return ready_.get_future().get(); }
    HWND window() const { return window_; }

    // Runs the task on the game's thread and waits for it.
    void runOnGame(std::function<void()> task)
    {
        std::packaged_task<void()> packaged(std::move(task));
        std::future<void> done = packaged.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(packaged));
        }
        ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << "the game thread did not run the task";
        done.get();
    }

    // On the game's thread: no more frames, then the last Release of the device and of the
    // Direct3D object, whose counts are returned (0 when nothing else holds them).
    std::pair<ULONG, ULONG> finalRelease()
    {
        presenting_ = false;
        const ULONG device = device_->Release();
        const ULONG d3d = d3d_->Release();
        device_ = nullptr;
        d3d_ = nullptr;
        return {device, d3d};
    }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void create()
    {
        const std::wstring className = L"hudlink_client_game_" + std::to_wstring(GetCurrentProcessId());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className.c_str();
        RegisterClassW(&windowClass);
        window_ = CreateWindowW(className.c_str(), L"game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
        d3d_ = window_ != nullptr ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
        if (d3d_ == nullptr)
            return;
        D3DPRESENT_PARAMETERS parameters{};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.hDeviceWindow = window_;
        d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                           &parameters, &device_);
    }

    void run()
    {
        create();
        ready_.set_value(device_ != nullptr);
        while (!quit_) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            runTasks();
            if (presenting_ && device_ != nullptr) {
                device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0xc0, 0x80, 0x40), 1.0f, 0);
                device_->Present(nullptr, nullptr, nullptr, nullptr);
                // A game's window always has messages; this one makes sure the message hook runs.
                PostMessageW(window_, WM_NULL, 0, 0);
            }
            std::this_thread::sleep_for(2ms);
        }
        if (device_ != nullptr)
            device_->Release();
        if (d3d_ != nullptr)
            d3d_->Release();
        if (window_ != nullptr && IsWindow(window_))
            DestroyWindow(window_);
    }

    void runTasks()
    {
        std::vector<std::packaged_task<void()>> tasks;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task();
    }

    std::promise<bool> ready_;
    std::mutex mutex_;
    std::vector<std::packaged_task<void()>> tasks_;
    bool presenting_ = true;
    bool quit_ = false;
    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    // Last: the thread starts once everything above is made.
    std::thread thread_;
};

class OverlayClientGameTest : public testing::Test {
protected:
    // The host runs the script once registered and stays until the case ends.
    void start(const std::string& script)
    {
        const std::string pipe = uniqueName("hudlink_client_game_host_");
        host = std::make_unique<SampleHostProcess>(pipe, std::vector<std::string>{"--picture", "64x48", "--placement",
                                                                                  "8,8,72,56", "--script",
                                                                                  script + "; sleep 20000"});
        StartParams params;
        params.pipeHostName = pipe;
        params.graphicsApi = 1;
        params.noCursorHook = true;
        // Kept for the process, as the exports keep theirs.
        application = new Application(params);
        ASSERT_EQ(application->run(), Result::Success);
        ASSERT_TRUE(game.waitReady());
        ASSERT_TRUE(waitUntil([this] { return application->getState() == Result::Success; }, 10s))
            << "no overlay client was made for the game window";
        ASSERT_EQ(application->prepareOverlay(), Result::Success);
    }

    std::unique_ptr<SampleHostProcess> host;
    Application* application = nullptr;
    D3D9Game game;
};

// The game destroys its window while the overlay is shown and releases its device without
// presenting again: nothing of the overlay may still hold the device.
TEST_F(OverlayClientGameTest, WindowDestroyedWhileShownLeavesTheDeviceToTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown"));
    ASSERT_TRUE(host->waitForLine("onOverlayShown", false, 10000ms));
    std::pair<ULONG, ULONG> counts{1, 1};
    game.runOnGame([&] {
        DestroyWindow(game.window());
        counts = game.finalRelease();
    });
    EXPECT_TRUE(host->waitForLine("onClientStopped 0"));
    EXPECT_EQ(application->getState(), Result::Stopped);
    EXPECT_EQ(counts.first, 0u) << "the device's last Release";
    EXPECT_EQ(counts.second, 0u) << "the Direct3D object's last Release";
}

// While hidden nothing of the overlay holds the game's device, the graphics hook's renderer
// included: the game may release it at any time.
TEST_F(OverlayClientGameTest, HiddenOverlayLeavesTheDeviceToTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown; hideOverlay; await onOverlayHidden"));
    ASSERT_TRUE(host->waitForLine("awaited onOverlayHidden", false, 10000ms));
    std::pair<ULONG, ULONG> counts{1, 1};
    game.runOnGame([&] { counts = game.finalRelease(); });
    EXPECT_EQ(application->getState(), Result::Success) << "the client still runs";
    EXPECT_EQ(counts.first, 0u) << "the device's last Release";
    EXPECT_EQ(counts.second, 0u) << "the Direct3D object's last Release";
}

} // namespace
} // namespace Overlay
