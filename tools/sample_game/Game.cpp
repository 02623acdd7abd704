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
    return std::string(event) + " hwnd=" + handleText(window.handle()) + " client-x="
        + std::to_string(origin.x) + " client-y=" + std::to_string(origin.y) + " width="
        + std::to_string(client.right) + " height=" + std::to_string(client.bottom) + " foreground="
        + std::to_string(::GetForegroundWindow() == window.handle()) + " thread=" + threadText();
}

} // namespace

Game::Game(const GameOptions& options, GameRecord& record)
    : m_options(options), m_record(record), m_exports(options.libraryPaths, record)
{
    if (!options.commandsPath.empty()) {
        m_commands = std::make_unique<CommandFile>(options.commandsPath);
    }
    if (options.watchCursor) {
        m_cursor = std::make_unique<CursorWatcher>(record);
    }
}

Game::~Game() = default;

int Game::run()
{
    m_record.write(std::string("start pid=") + std::to_string(::GetCurrentProcessId()) + " api="
        + (m_options.api == Api::D3D9 ? "d3d9" : "d3d11") + " thread=" + threadText());
    try {
        makeWindows();
    } catch (const std::exception& error) {
        m_record.fail(std::string("exception=") + error.what());
        m_record.write("exit code=1 frames=0");
        return 1;
    }
    if (m_options.renderThread) {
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
        m_quit = true;
        render.join();
    } else {
        renderLoop();
    }
    const int code = m_record.anyFailed() ? 1 : 0;
    m_record.write("exit code=" + std::to_string(code) + " frames="
        + std::to_string(m_framesPresented));
    return code;
}

void Game::makeWindows()
{
    m_windows[0] = std::make_unique<GameWindow>(m_record, L"hudlink sample game", m_options.size,
        0, 0, m_options.foreground, m_options.recordMouseMoves);
    m_record.write(windowText("window", *m_windows[0]));
    if (m_options.timerMs != 0) {
        // A steady flow of messages, as a game's window has from its timers and the player.
        ::SetTimer(m_windows[0]->handle(), 1, m_options.timerMs, nullptr);
    }
    if (m_options.second != Second::None) {
        m_windows[1] = std::make_unique<GameWindow>(m_record, L"hudlink sample game (second)",
            m_options.size, static_cast<int>(m_options.size.width) + 40, 0, false,
            m_options.recordMouseMoves);
        m_record.write(windowText("second-window", *m_windows[1]));
    }
}

void Game::renderLoop()
{
    m_record.write("render-thread thread=" + threadText());
    try {
        renderFrames();
    } catch (const GameCallFailed&) {
        // Already in the record.
    } catch (const std::exception& error) {
        m_record.fail(std::string("exception=") + error.what());
    }
    finishOtherThreads();
    if (m_presenter) {
        m_presenter->finalRelease();
    }
}

void Game::renderFrames()
{
    callExports(true, 0);
    const std::array<HWND, 2> windows{m_windows[0]->handle(),
        m_windows[1] ? m_windows[1]->handle() : nullptr};
    if (m_options.api == Api::D3D9) {
        m_presenter = std::make_unique<D3D9Presenter>(m_options, m_record, windows);
    } else {
        m_presenter = std::make_unique<D3D11Presenter>(m_options, m_record, windows);
    }
    m_presenter->create();
    if (m_options.second != Second::None && m_options.secondAt == 0) {
        m_presenter->createSecond();
        m_secondMade = true;
    }
    callExports(false, 0);
    m_reportStart = performanceCounter();
    m_firstFrameStart = m_reportStart;
    for (unsigned frame = 1; m_options.frames == 0 || frame <= m_options.frames; ++frame) {
        if (!m_options.renderThread && !pumpMessages()) {
            break;
        }
        if (m_quitCommanded) {
            m_record.write("quit frame=" + std::to_string(frame));
            break;
        }
        if (windowClosed()) {
            m_record.write("closed frame=" + std::to_string(frame));
            break;
        }
        if (timeIsUp()) {
            m_record.write("time-up frame=" + std::to_string(frame));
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
    return m_options.seconds != 0
        && performanceCounter() - m_firstFrameStart >= m_options.seconds * ticksPerSecond();
}

void Game::waitForNextFrame(unsigned frame) const
{
    if (m_options.framesPerSecond == 0) {
        return;
    }
    const std::int64_t next
        = m_firstFrameStart + frame * ticksPerSecond() / m_options.framesPerSecond;
    const std::int64_t early = next - performanceCounter();
    if (early > 0) {
        ::Sleep(static_cast<DWORD>(early * 1000 / ticksPerSecond()));
    }
}

void Game::finishOtherThreads()
{
    for (auto& thread : m_callThreads) {
        thread.join();
    }
    m_callThreads.clear();
    if (!m_options.renderThread) {
        pumpMessages();
    }
    m_windows[0]->runPostedTasksOrWait();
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
    return m_quit || m_windows[0]->closeRequested()
        || (m_windows[1] && m_windows[1]->closeRequested());
}

void Game::beforeFrame(unsigned frame)
{
    if (m_options.second != Second::None && frame == m_options.secondAt) {
        m_presenter->createSecond();
        m_secondMade = true;
    }
    if (frame == m_options.destroyWindowAt) {
        destroyWindow(frame);
    }
    for (const auto& change : m_options.fullscreenChanges) {
        if (change.frame == frame) {
            m_presenter->setFullscreen(frame, change.fullscreen);
        }
    }
    for (const auto& resize : m_options.targetResizes) {
        if (resize.frame != frame) {
            continue;
        }
        if (m_options.resizeTargetOnWindowThread) {
            // The render thread goes on drawing while the window thread resizes the target.
            m_windows[0]->post(
                [this, frame, size = resize.size] { m_presenter->resizeTarget(frame, size); });
        } else {
            m_presenter->resizeTarget(frame, resize.size);
        }
    }
    for (const auto& resize : m_options.resizes) {
        if (resize.frame == frame) {
            m_presenter->resize(frame, resize.size);
        }
    }
}

void Game::destroyWindow(unsigned frame)
{
    GameWindow& window = *m_windows[0];
    window.post([this, &window, frame] {
        window.destroy();
        m_record.write("window-destroyed frame=" + std::to_string(frame) + " thread=" + threadText());
    });
    window.runPostedTasksOrWait();
    m_windowDestroyed = true;
}

void Game::presentFrame(unsigned frame)
{
    if (m_windowDestroyed) {
        return;
    }
    if (!m_secondMade || m_options.switchEvery == 0) {
        m_presentTicks += m_presenter->present(frame, 0);
        if (m_secondMade) {
            m_presentTicks += m_presenter->present(frame, 1);
        }
        return;
    }
    const unsigned target = ((frame - 1) / m_options.switchEvery) % 2;
    if (target != m_lastTarget) {
        m_record.write("switch frame=" + std::to_string(frame) + " target="
            + std::to_string(target));
        m_lastTarget = target;
    }
    m_presentTicks += m_presenter->present(frame, target);
}

void Game::afterFrame(unsigned frame)
{
    m_framesPresented = frame;
    for (const auto& readback : m_options.readbacks) {
        if (readback.frame == frame && !m_windowDestroyed) {
            readPixel(frame, readback.x, readback.y);
        }
    }
    if (m_cursor) {
        m_cursor->check(frame);
    }
    callExports(false, frame);
    runCommands(frame);
    if (m_options.reportEvery != 0 && frame % m_options.reportEvery == 0) {
        const std::int64_t end = performanceCounter();
        m_record.write("frames count=" + std::to_string(frame) + " present-ns="
            + std::to_string(nanoseconds(m_presentTicks)) + " elapsed-ns="
            + std::to_string(nanoseconds(end - m_reportStart)));
        m_presentTicks = 0;
        m_reportStart = end;
    }
}

// The scheduled calls of --call, in the order given. A library's own start-up call (one that
// takes its parameter block rather than a text) belongs here, beside them.
void Game::callExports(bool beforeDevice, unsigned frame)
{
    for (const auto& call : m_options.calls) {
        if (call.beforeDevice != beforeDevice || (!beforeDevice && call.afterFrame != frame)) {
            continue;
        }
        if (m_options.callsOnOwnThread) {
            m_callThreads.emplace_back([this, &call] { m_exports.call(call); });
        } else {
            m_exports.call(call);
        }
    }
}

void Game::runCommands(unsigned frame)
{
    if (!m_commands) {
        return;
    }
    for (const auto& command : m_commands->newLines()) {
        m_record.write("command frame=" + std::to_string(frame) + " argument=" + command);
        try {
            runCommand(frame, command);
        } catch (const std::invalid_argument& error) {
            m_record.fail(std::string("command error=") + error.what());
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
        m_exports.call(call);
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
        m_presenter->resize(frame, parseSize(rest, "resize"));
    } else if (name == "destroy-window") {
        destroyWindow(frame);
    } else if (name == "mark") {
        m_record.write("mark frame=" + std::to_string(frame) + " argument=" + rest);
    } else if (name == "quit") {
        m_quitCommanded = true;
    } else {
        throw std::invalid_argument("unknown command: " + command);
    }
}

void Game::readPixel(unsigned frame, unsigned x, unsigned y)
{
    Picture picture;
    if (!m_presenter->readBackBuffer(picture)) {
        return;
    }
    if (x >= picture.width || y >= picture.height) {
        m_record.fail("readback x=" + std::to_string(x) + " y=" + std::to_string(y) + " outside the back buffer");
        return;
    }
    m_record.write(readbackText(frame, x, y, picture.at(x, y)));
}

void Game::capture(unsigned frame, const std::string& path)
{
    Picture picture;
    if (!m_presenter->readBackBuffer(picture)) {
        return;
    }
    try {
        writePpm(picture, path);
    } catch (const std::runtime_error& error) {
        m_record.fail(std::string("capture error=") + error.what());
        return;
    }
    m_record.write("capture frame=" + std::to_string(frame) + " width=" + std::to_string(picture.width)
        + " height=" + std::to_string(picture.height) + " file=" + path);
}

} // namespace SampleGame
