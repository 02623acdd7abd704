#include "tools/sample_game/Game.h"

#include "tools/sample_game/D3D11Presenter.h"
#include "tools/sample_game/D3D9Presenter.h"

#include <exception>
#include <sstream>
#include <thread>

namespace SampleGame {

namespace {

std::int64_t ticksPerSecond()
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

std::int64_t nanoseconds(std::int64_t ticks)
{
    return static_cast<std::int64_t>(static_cast<double>(ticks) * 1e9 / ticksPerSecond());
}

std::string windowText(const char* event, const GameWindow& window)
{
    POINT origin{0, 0};
    RECT client{};
    ::ClientToScreen(window.handle(), &origin);
    ::GetClientRect(window.handle(), &client);
    return std::string(event) + " hwnd=" + handleText(window.handle()) + " client-x=" + std::to_string(origin.x) +
           " client-y=" + std::to_string(origin.y) + " width=" + std::to_string(client.right) +
           " height=" + std::to_string(client.bottom) +
           " foreground=" + std::to_string(::GetForegroundWindow() == window.handle()) + " thread=" + threadText();
}

} // namespace

Game::Game(const GameOptions& options, GameRecord& record)
    : options_(options), record_(record), exports_(options.libraryPaths, record), latency_(record)
{
    if (!options.commandsPath.empty()) {
        commands_ = std::make_unique<CommandFile>(options.commandsPath);
    }
    if (options.watchCursor) {
        cursor_ = std::make_unique<CursorWatcher>(record);
    }
}

Game::~Game() = default;

int Game::run()
{
    record_.write(std::string("start pid=") + std::to_string(::GetCurrentProcessId()) +
                  " api=" + (options_.api == Api::D3D9 ? "d3d9" : "d3d11") + " thread=" + threadText());
    try {
        makeWindows();
    } catch (const std::exception& error) {
        record_.fail(std::string("exception=") + error.what());
        record_.write("exit code=1 frames=0");
        return 1;
    }
    if (options_.renderThread) {
        // The window thread only serves messages; the render thread ends it with WM_QUIT.
        const DWORD windowThread = ::GetCurrentThreadId();
        std::thread render([this, windowThread] {
            renderLoop();
            ::PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
        });
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        quit_ = true;
        render.join();
    } else {
        renderLoop();
    }
    const int code = record_.anyFailed() ? 1 : 0;
    record_.write("exit code=" + std::to_string(code) + " frames=" + std::to_string(framesPresented_));
    return code;
}

void Game::makeWindows()
{
    windows_[0] = std::make_unique<GameWindow>(record_, L"hudlink sample game", options_.size, 0, 0,
                                               options_.foreground, options_.recordMouseMoves);
    record_.write(windowText("window", *windows_[0]));
    if (options_.timerMs != 0) {
        // A steady flow of messages, as a game's window has from its timers and the player.
        ::SetTimer(windows_[0]->handle(), 1, options_.timerMs, nullptr);
    }
    if (options_.second != Second::None) {
        windows_[1] = std::make_unique<GameWindow>(record_, L"hudlink sample game (second)", options_.size,
                                                   static_cast<int>(options_.size.width) + 40, 0, false,
                                                   options_.recordMouseMoves);
        record_.write(windowText("second-window", *windows_[1]));
    }
}

void Game::renderLoop()
{
    record_.write("render-thread thread=" + threadText());
    try {
        renderFrames();
    } catch (const GameCallFailed&) {
        // Already in the record.
    } catch (const std::exception& error) {
        record_.fail(std::string("exception=") + error.what());
    }
    finishOtherThreads();
    if (presenter_) {
        presenter_->finalRelease();
    }
}

void Game::renderFrames()
{
    callExports(true, 0);
    const std::array<HWND, 2> windows{windows_[0]->handle(), windows_[1] ? windows_[1]->handle() : nullptr};
    if (options_.api == Api::D3D9) {
        presenter_ = std::make_unique<D3D9Presenter>(options_, record_, windows);
    } else {
        presenter_ = std::make_unique<D3D11Presenter>(options_, record_, windows);
    }
    presenter_->create();
    if (options_.second != Second::None && options_.secondAt == 0) {
        presenter_->createSecond();
        secondMade_ = true;
    }
    callExports(false, 0);
    reportStart_ = performanceCounter();
    firstFrameStart_ = reportStart_;
    for (unsigned frame = 1; options_.frames == 0 || frame <= options_.frames; ++frame) {
        if (!options_.renderThread && !pumpMessages()) {
            break;
        }
        latency_.afterPump();
        if (quitCommanded_) {
            record_.write("quit frame=" + std::to_string(frame));
            break;
        }
        if (windowClosed()) {
            record_.write("closed frame=" + std::to_string(frame));
            break;
        }
        if (timeIsUp()) {
            record_.write("time-up frame=" + std::to_string(frame));
            break;
        }
        beforeFrame(frame);
        presentFrame(frame);
        afterFrame(frame);
        waitForNextFrame(frame);
    }
}

bool Game::timeIsUp() const
{
    return options_.seconds != 0 && performanceCounter() - firstFrameStart_ >= options_.seconds * ticksPerSecond();
}

void Game::waitForNextFrame(unsigned frame) const
{
    if (options_.framesPerSecond == 0) {
        return;
    }
    const std::int64_t next = firstFrameStart_ + frame * ticksPerSecond() / options_.framesPerSecond;
    const std::int64_t early = next - performanceCounter();
    if (early > 0) {
        ::Sleep(static_cast<DWORD>(early * 1000 / ticksPerSecond()));
    }
}

void Game::finishOtherThreads()
{
    for (auto& thread : callThreads_) {
        thread.join();
    }
    callThreads_.clear();
    if (!options_.renderThread) {
        pumpMessages();
    }
    windows_[0]->runPostedTasksOrWait();
}

bool Game::pumpMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return true;
}

bool Game::windowClosed() const
{
    return quit_ || windows_[0]->closeRequested() || (windows_[1] && windows_[1]->closeRequested());
}

void Game::beforeFrame(unsigned frame)
{
    if (options_.second != Second::None && frame == options_.secondAt) {
        presenter_->createSecond();
        secondMade_ = true;
    }
    if (frame == options_.destroyWindowAt) {
        destroyWindow(frame);
    }
    for (const auto& change : options_.fullscreenChanges) {
        if (change.frame == frame) {
            presenter_->setFullscreen(frame, change.fullscreen);
        }
    }
    for (const auto& resize : options_.targetResizes) {
        if (resize.frame != frame) {
            continue;
        }
        if (options_.resizeTargetOnWindowThread) {
            // The render thread goes on drawing while the window thread resizes the target.
            windows_[0]->post([this, frame, size = resize.size] { presenter_->resizeTarget(frame, size); });
        } else {
            presenter_->resizeTarget(frame, resize.size);
        }
    }
    for (const auto& resize : options_.resizes) {
        if (resize.frame == frame) {
            presenter_->resize(frame, resize.size);
        }
    }
}

void Game::destroyWindow(unsigned frame)
{
    GameWindow& window = *windows_[0];
    window.post([this, &window, frame] {
        window.destroy();
        record_.write("window-destroyed frame=" + std::to_string(frame) + " thread=" + threadText());
    });
    window.runPostedTasksOrWait();
    windowDestroyed_ = true;
}

void Game::presentFrame(unsigned frame)
{
    if (windowDestroyed_) {
        return;
    }
    if (!secondMade_ || options_.switchEvery == 0) {
        presentTicks_ += presenter_->present(frame, 0);
        if (secondMade_) {
            presentTicks_ += presenter_->present(frame, 1);
        }
        return;
    }
    const unsigned target = ((frame - 1) / options_.switchEvery) % 2;
    if (target != lastTarget_) {
        record_.write("switch frame=" + std::to_string(frame) + " target=" + std::to_string(target));
        lastTarget_ = target;
    }
    presentTicks_ += presenter_->present(frame, target);
}

void Game::afterFrame(unsigned frame)
{
    framesPresented_ = frame;
    for (const auto& readback : options_.readbacks) {
        if (readback.frame == frame && !windowDestroyed_) {
            readPixel(frame, readback.x, readback.y);
        }
    }
    if (cursor_) {
        cursor_->check(frame);
    }
    callExports(false, frame);
    runCommands(frame);
    if (options_.reportEvery != 0 && frame % options_.reportEvery == 0) {
        const std::int64_t end = performanceCounter();
        record_.write("frames count=" + std::to_string(frame) +
                      " present-ns=" + std::to_string(nanoseconds(presentTicks_)) +
                      " elapsed-ns=" + std::to_string(nanoseconds(end - reportStart_)));
        presentTicks_ = 0;
        reportStart_ = end;
    }
}

// The scheduled calls of --call, in the order given. A library's own start-up call (one that
// takes its parameter block rather than a text) belongs here, beside them.
void Game::callExports(bool beforeDevice, unsigned frame)
{
    for (const auto& call : options_.calls) {
        if (call.beforeDevice != beforeDevice || (!beforeDevice && call.afterFrame != frame)) {
            continue;
        }
        if (options_.callsOnOwnThread) {
            callThreads_.emplace_back([this, &call] { exports_.call(call); });
        } else {
            exports_.call(call);
        }
    }
}

void Game::runCommands(unsigned frame)
{
    if (!commands_) {
        return;
    }
    for (const auto& command : commands_->newLines()) {
        record_.write("command frame=" + std::to_string(frame) + " argument=" + command);
        try {
            runCommand(frame, command);
        } catch (const std::invalid_argument& error) {
            record_.fail(std::string("command error=") + error.what());
        }
    }
}

// The commands, one a line:
//   call EXPORT[:ARGUMENT]   as --call, now
//   capture FILE             the back buffer as a PPM file: "capture frame=N width=W height=H file=F"
//   readback X Y             as --readback-at, now
//   resize WxH               as --resize-at, before the next frame
//   destroy-window           as --destroy-window-at, now: the frames go on unpresented
//   mark TEXT                "mark frame=N argument=TEXT": where the game is
//   post-key VK [NAME HEX]   posts WM_KEYDOWN of VK to the first window; with NAME and HEX,
//                            writes the bytes to the pipe NAME once the loop served it (LatencyProbe.h)
//   pipe-write NAME HEX      writes the bytes to the pipe NAME (LatencyProbe.h)
//   quit                     ends the render loop before the next frame
void Game::runCommand(unsigned frame, const std::string& command)
{
    std::istringstream in(command);
    std::string name;
    in >> name;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (name == "call") {
        const auto colon = rest.find(':');
        ExportCall call;
        call.afterFrame = frame;
        call.exportName = rest.substr(0, colon);
        call.argument = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        exports_.call(call);
    } else if (name == "capture" && !rest.empty()) {
        capture(frame, rest);
    } else if (name == "readback") {
        std::istringstream position(rest);
        unsigned x = 0;
        unsigned y = 0;
        if (!(position >> x >> y)) {
            throw std::invalid_argument("readback wants X Y: " + command);
        }
        readPixel(frame, x, y);
    } else if (name == "resize") {
        presenter_->resize(frame, parseSize(rest, "resize"));
    } else if (name == "destroy-window") {
        destroyWindow(frame);
    } else if (name == "mark") {
        record_.write("mark frame=" + std::to_string(frame) + " argument=" + rest);
    } else if (name == "post-key") {
        std::istringstream arguments(rest);
        unsigned key = 0;
        std::string pipe;
        std::string bytes;
        if (!(arguments >> key)) {
            throw std::invalid_argument("post-key wants VK [NAME HEX]: " + command);
        }
        if (arguments >> pipe >> bytes) {
            latency_.postKeyThenWrite(windows_[0]->handle(), key, pipe, bytes);
        } else {
            latency_.postKey(windows_[0]->handle(), key);
        }
    } else if (name == "pipe-write") {
        std::istringstream arguments(rest);
        std::string pipe;
        std::string bytes;
        arguments >> pipe >> bytes;
        latency_.writePipe(pipe, bytes);
    } else if (name == "quit") {
        quitCommanded_ = true;
    } else {
        throw std::invalid_argument("unknown command: " + command);
    }
}

void Game::readPixel(unsigned frame, unsigned x, unsigned y)
{
    Picture picture;
    if (!presenter_->readBackBuffer(picture)) {
        return;
    }
    if (x >= picture.width || y >= picture.height) {
        record_.fail("readback x=" + std::to_string(x) + " y=" + std::to_string(y) + " outside the back buffer");
        return;
    }
    record_.write(readbackText(frame, x, y, picture.at(x, y)));
}

void Game::capture(unsigned frame, const std::string& path)
{
    Picture picture;
    if (!presenter_->readBackBuffer(picture)) {
        return;
    }
    try {
        writePpm(picture, path);
    } catch (const std::runtime_error& error) {
        record_.fail(std::string("capture error=") + error.what());
        return;
    }
    record_.write("capture frame=" + std::to_string(frame) + " width=" + std::to_string(picture.width) +
                  " height=" + std::to_string(picture.height) + " file=" + path);
}

} // namespace SampleGame
