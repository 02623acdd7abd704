// The application and its overlay client in this process, over a Direct3D 9 or Direct3D 11
// game loop of the test's own (one thread owns the window and presents, as in most games) and the sample host in
// a second process: what the client leaves on the game's device once hidden or stopped, and the
// thread a hide runs on.

#include "hudlink/impl/Application.h"
#include "hudlink/impl/StartParams.h"

#include "tests/e2e/harness/HostProcess.h"
#include "tests/ipc/server/ServerTestSupport.h"
#include "tests/WaitUntil.h"
#include "tests/hudlink/GameSwapChain.h"
#include "tests/hudlink/InvokerWindow.h"
#include "tests/log/LogCapture.h"
#include "tests/log/TempFolder.h"

#include <gtest/gtest.h>

#include <d3d11.h>
#include <d3d9.h>
#include <dxgi.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Overlay {
namespace {

using EndToEnd::HostProcess;
using Ipc::ServerTests::uniqueName;
using OverlayClientApi::Result;
using namespace std::chrono_literals;

// The game's device of one API: made for the window, presented every frame, released last.
class GameDevice {
public:
    virtual ~GameDevice() = default;
    virtual bool create(HWND window) = 0;
    virtual void present() = 0;
    // The counts that the last Release calls return: 0 each when nothing else holds them.
    virtual std::pair<ULONG, ULONG> finalRelease() = 0;
};

class D3D9Device : public GameDevice {
public:
    ~D3D9Device() override { finalRelease(); }

    bool create(HWND window) override
    {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        if (d3d_ == nullptr)
            return false;
        D3DPRESENT_PARAMETERS parameters{};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.hDeviceWindow = window;
        return SUCCEEDED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device_));
    }
    void present() override
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0xc0, 0x80, 0x40), 1.0f, 0);
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // The device, then the Direct3D object.
    std::pair<ULONG, ULONG> finalRelease() override
    {
        const ULONG device = device_ != nullptr ? std::exchange(device_, nullptr)->Release() : 0;
        const ULONG d3d = d3d_ != nullptr ? std::exchange(d3d_, nullptr)->Release() : 0;
        return {device, d3d};
    }

private:
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

class D3D11Device : public GameDevice {
public:
    ~D3D11Device() override { finalRelease(); }

    bool create(HWND window) override
    {
        return SUCCEEDED(createGameSwapChain(window, &swapChain_, &device_, &context_));
    }
    void present() override { swapChain_->Present(0, 0); }
    // The swap chain, then the device.
    std::pair<ULONG, ULONG> finalRelease() override
    {
        if (context_ != nullptr) {
            context_->ClearState();
            context_->Flush();
            std::exchange(context_, nullptr)->Release();
        }
        const ULONG swapChain = swapChain_ != nullptr ? std::exchange(swapChain_, nullptr)->Release() : 0;
        const ULONG device = device_ != nullptr ? std::exchange(device_, nullptr)->Release() : 0;
        return {swapChain, device};
    }

private:
    ID3D11Device* device_ = nullptr;
    ID3D11DeviceContext* context_ = nullptr;
    IDXGISwapChain* swapChain_ = nullptr;
};

// A window and a device on a thread of their own, which pumps messages and presents until told
// otherwise, as most games do on one thread; or it leaves the presenting to a render thread of
// its own. Tasks run on the window's thread between its rounds of messages.
class Game {
public:
    Game(std::unique_ptr<GameDevice> device, bool separateRenderThread)
        : separateRenderThread_(separateRenderThread), device_(std::move(device)), thread_([this] { run(); })
    {
    }
    ~Game()
    {
        runOnGame([this] { quit_ = true; });
        thread_.join();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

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

    // Waits until `count` more frames have been presented.
    bool waitFrames(unsigned count)
    {
        const unsigned target = frames_.load() + count;
        return waitUntil([&] { return frames_.load() >= target; }, 10s);
    }

    // On the window's thread: no more frames, then the device's last Release calls.
    std::pair<ULONG, ULONG> finalRelease()
    {
        stopPresenting();
        return device_->finalRelease();
    }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }

    bool create()
    {
        const std::wstring className = L"hudlink_client_game_" + std::to_wstring(GetCurrentProcessId());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className.c_str();
        RegisterClassW(&windowClass);
        window_ = CreateWindowW(className.c_str(), L"game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
        return window_ != nullptr && device_->create(window_);
    }

    void present()
    {
        device_->present();
        ++frames_;
    }

    void stopPresenting()
    {
        presenting_ = false;
        if (renderThread_.joinable())
            renderThread_.join();
    }

    void run()
    {
        const bool created = create();
        presenting_ = created;
        if (created && separateRenderThread_) {
            renderThread_ = std::thread([this] {
                while (presenting_) {
                    present();
                    std::this_thread::sleep_for(2ms);
                }
            });
        }
        ready_.set_value(created);
        while (!quit_) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            runTasks();
            if (presenting_ && !separateRenderThread_)
                present();
            // A game's window always has messages; this one makes sure the message hook runs.
            if (window_ != nullptr && IsWindow(window_))
                PostMessageW(window_, WM_NULL, 0, 0);
            std::this_thread::sleep_for(2ms);
        }
        stopPresenting();
        device_->finalRelease();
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
    const bool separateRenderThread_;
    std::atomic<bool> presenting_{false};
    std::atomic<unsigned> frames_{0};
    bool quit_ = false;
    HWND window_ = nullptr;
    std::unique_ptr<GameDevice> device_;
    std::thread renderThread_;
    // Last: the thread starts once everything above is made.
    std::thread thread_;
};

struct ApiCase {
    const char* name;
    std::uint32_t graphicsApi;
    std::unique_ptr<GameDevice> (*makeDevice)();
};

const ApiCase apiCases[] = {
    {"D3D9", 1, [] { return std::unique_ptr<GameDevice>(std::make_unique<D3D9Device>()); }},
    {"D3D11", 0, [] { return std::unique_ptr<GameDevice>(std::make_unique<D3D11Device>()); }},
};

class OverlayClientGameTest : public testing::TestWithParam<ApiCase> {
protected:
    // The host runs the script once registered and stays until the case ends.
    void start(const std::string& script, bool separateRenderThread = false,
               const std::vector<std::string>& hostOptions = {})
    {
        const std::string pipe = uniqueName("hudlink_client_game_host_");
        std::vector<std::string> options{"--picture", "64x48",    "--placement",
                                         "8,8,72,56", "--script", script + "; sleep 20000"};
        options.insert(options.end(), hostOptions.begin(), hostOptions.end());
        host = std::make_unique<HostProcess>(pipe, options);
        StartParams params;
        params.pipeHostName = pipe;
        params.graphicsApi = GetParam().graphicsApi;
        params.noCursorHook = true;
        params.logFolder = logFolder ? logFolder->path.wstring() : std::wstring();
        // Kept for the process, as the exports keep theirs.
        application = new Application(params);
        ASSERT_EQ(application->run(), Result::Success);
        game = std::make_unique<Game>(GetParam().makeDevice(), separateRenderThread);
        ASSERT_TRUE(game->waitReady());
        ASSERT_TRUE(waitUntil([this] { return application->getState() == Result::Success; }, 10s))
            << "no overlay client was made for the game window";
        ASSERT_EQ(application->prepareOverlay(), Result::Success);
    }

    // The lines of the library's log files that contain the text.
    std::vector<std::string> logLinesWith(const std::string& text) const
    {
        std::vector<std::string> lines;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(logFolder->path, error)) {
            std::ifstream file(entry.path());
            for (std::string line; std::getline(file, line);)
                if (line.find(text) != std::string::npos)
                    lines.push_back(line);
        }
        return lines;
    }

    // Unset: the library's own default. The application outlives the test and keeps its file open,
    // so the folder stays until the process ends: a fresh one keeps an earlier process's lines out.
    std::optional<TempFolder> logFolder;
    std::unique_ptr<HostProcess> host;
    Application* application = nullptr;
    std::unique_ptr<Game> game;
};

// The game destroys its window while the overlay is shown and releases its device without
// presenting again: nothing of the overlay may still hold the device.
TEST_P(OverlayClientGameTest, WindowDestroyedWhileShownLeavesTheDeviceToTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown"));
    ASSERT_TRUE(host->waitForRecord("onOverlayShown", 10000ms));
    std::pair<ULONG, ULONG> counts{1, 1};
    game->runOnGame([&] {
        DestroyWindow(game->window());
        counts = game->finalRelease();
    });
    EXPECT_TRUE(host->waitForRecord("onClientStopped 0"));
    EXPECT_EQ(application->getState(), Result::Stopped);
    EXPECT_EQ(counts.first, 0u) << "last Release of the device (Direct3D 9) or swap chain (Direct3D 11)";
    EXPECT_EQ(counts.second, 0u) << "last Release of the Direct3D object (Direct3D 9) or device (Direct3D 11)";
}

// While hidden nothing of the overlay holds the game's device, the graphics hook's renderer
// included: the game may release it at any time.
TEST_P(OverlayClientGameTest, HiddenOverlayLeavesTheDeviceToTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown; hideOverlay; await onOverlayHidden"));
    ASSERT_TRUE(host->waitForRecord("awaited onOverlayHidden", 10000ms));
    std::pair<ULONG, ULONG> counts{1, 1};
    game->runOnGame([&] { counts = game->finalRelease(); });
    EXPECT_EQ(application->getState(), Result::Success) << "the client still runs";
    EXPECT_EQ(counts.first, 0u) << "last Release of the device (Direct3D 9) or swap chain (Direct3D 11)";
    EXPECT_EQ(counts.second, 0u) << "last Release of the Direct3D object (Direct3D 9) or device (Direct3D 11)";
}

// The window's thread stops the client while another thread presents: the render thread lets go
// of the overlay's objects at its next frame, before the graphics hook passes frames through.
TEST_P(OverlayClientGameTest, StopOnTheWindowThreadReleasesOnTheRenderThread)
{
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown", true));
    ASSERT_TRUE(host->waitForRecord("onOverlayShown", 10000ms));
    game->runOnGame([&] { DestroyWindow(game->window()); });
    EXPECT_TRUE(host->waitForRecord("onClientStopped 0"));
    ASSERT_TRUE(game->waitFrames(3));
    std::pair<ULONG, ULONG> counts{1, 1};
    game->runOnGame([&] { counts = game->finalRelease(); });
    EXPECT_EQ(counts.first, 0u) << "last Release of the device (Direct3D 9) or swap chain (Direct3D 11)";
    EXPECT_EQ(counts.second, 0u) << "last Release of the Direct3D object (Direct3D 9) or device (Direct3D 11)";
}

// A drawing error on the render thread while nothing can be posted to the window thread (its
// invoker window is gone, so every post fails): the stop runs in place, the host hears of it, the
// game goes on presenting and nothing of the overlay is left on its device.
TEST_P(OverlayClientGameTest, DrawingErrorStopsInPlaceWhenThePostFails)
{
    // The host names its refused window block only once the test has asked it to hide.
    ASSERT_NO_FATAL_FAILURE(
        start("showOverlay; await onOverlayShown; await requestHideOverlay; window", true, {"--broken-window", "1"}));
    ASSERT_TRUE(host->waitForRecord("onOverlayShown", 10000ms));
    bool destroyed = false;
    game->runOnGame([&] { destroyed = DestroyWindow(invokerWindowOfThisProcess()) != FALSE; });
    ASSERT_TRUE(destroyed) << "the invoker window of this process";
    ASSERT_EQ(application->hideOverlay(), Result::Success);
    EXPECT_TRUE(host->waitForRecord("onClientStopped 1"));
    EXPECT_TRUE(waitUntil([this] { return application->getState() == Result::Stopped; }, 10s));
    ASSERT_TRUE(game->waitFrames(3));
    std::pair<ULONG, ULONG> counts{1, 1};
    game->runOnGame([&] { counts = game->finalRelease(); });
    EXPECT_EQ(counts.first, 0u) << "last Release of the device (Direct3D 9) or swap chain (Direct3D 11)";
    EXPECT_EQ(counts.second, 0u) << "last Release of the Direct3D object (Direct3D 9) or device (Direct3D 11)";
}

// Once the invoker's window is gone every post fails, and the hidden overlay's notice to the host
// is tried again on every frame: the failure is logged once, not once a frame.
TEST_P(OverlayClientGameTest, PostsThatFailForGoodAreLoggedOnce)
{
    logFolder.emplace();
    // The host leaves once pinged, so that the hide request below fails and hides in place.
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown; await ping; exit", true));
    ASSERT_TRUE(host->waitForRecord("onOverlayShown", 10000ms));
    bool destroyed = false;
    game->runOnGame([&] { destroyed = DestroyWindow(invokerWindowOfThisProcess()) != FALSE; });
    ASSERT_TRUE(destroyed) << "the invoker window of this process";
    application->prepareOverlay();
    ASSERT_NE(host->waitForExit(10000ms), -1) << "the host did not leave";
    ASSERT_EQ(application->hideOverlay(), Result::Success);
    ASSERT_TRUE(game->waitFrames(100));

    const auto failures = logLinesWith("Failed to post message, error: ");
    ASSERT_FALSE(failures.empty()) << "no failed post was logged";
    EXPECT_EQ(failures.size(), 1u) << "first: " << failures.front() << "\nlast: " << failures.back();
    EXPECT_EQ(application->getState(), Result::Success) << "the client still runs";
}

// The threads that logged the message, in order.
std::vector<DWORD> threadsThatLogged(const std::wstring& message)
{
    std::vector<DWORD> threads;
    for (const Log::Record& record : LogCapture::instance().records())
        if (record.message == message)
            threads.push_back(record.context.threadId);
    return threads;
}

// The host closes its end after its second call (the registration, then the shown notice), so
// the hide request of the export cannot reach it and the caller hides: the hide itself runs on
// the window thread, which owns the capture and the cursor.
TEST_P(OverlayClientGameTest, AHideThroughTheExportThatCannotReachTheHostRunsOnTheWindowThread)
{
    LogCapture::instance().clear();
    ASSERT_NO_FATAL_FAILURE(start("window; showOverlay; await onOverlayShown", false, {"--drop-after", "2"}));
    ASSERT_TRUE(host->waitForRecord("onOverlayShown", 10000ms));
    ASSERT_TRUE(host->waitForRecord("disconnected", 10000ms));
    const DWORD windowThread = GetWindowThreadProcessId(game->window(), nullptr);
    ASSERT_NE(windowThread, GetCurrentThreadId());

    EXPECT_EQ(application->hideOverlay(), Result::Success);
    EXPECT_NE(LogCapture::instance().text().find("WARN Failed to send requestHideOverlay: "), std::string::npos)
        << "the request reached the host:" << LogCapture::instance().text();
    EXPECT_TRUE(LogCapture::instance().waitForMessage(L"Hide overlay", 10s)) << LogCapture::instance().text();
    EXPECT_EQ(threadsThatLogged(L"Hide overlay"), std::vector<DWORD>{windowThread}) << LogCapture::instance().text();
    EXPECT_EQ(threadsThatLogged(L"Request hide overlay"), std::vector<DWORD>{GetCurrentThreadId()});
    EXPECT_EQ(application->getState(), Result::Success) << "the client still runs";
}

INSTANTIATE_TEST_SUITE_P(Apis, OverlayClientGameTest, testing::ValuesIn(apiCases),
                         [](const testing::TestParamInfo<ApiCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Overlay
