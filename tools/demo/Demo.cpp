#include "tools/demo/Demo.h"

#include "tests/e2e/harness/Colours.h"
#include "tests/e2e/harness/Desktop.h"
#include "tests/e2e/harness/FrameCheck.h"
#include "tests/e2e/harness/Paths.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace Demo {

namespace {

using namespace std::chrono_literals;

// The scene: a 640x400 game cleared to one colour, the host's 400x240 picture at 32,32.
constexpr std::uint32_t clearColour = 0xC08040;
constexpr int placementLeft = 32;
constexpr int placementTop = 32;
constexpr unsigned pictureWidth = 400;
constexpr unsigned pictureHeight = 240;

// After each registration the host names its window, shows the overlay and waits for the
// player's Escape (the library's request to hide) to hide it; it ends once the library has
// told it that it stopped.
const char* const hostScript = "window; showOverlay; await onOverlayShown; await requestHideOverlay 120000; "
                               "hideOverlay; await onOverlayHidden; await onClientStopped 30000; exit";

std::string placementText()
{
    return std::to_string(placementLeft) + "," + std::to_string(placementTop) + "," +
           std::to_string(placementLeft + static_cast<int>(pictureWidth)) + "," +
           std::to_string(placementTop + static_cast<int>(pictureHeight));
}

} // namespace

Demo::Demo(const DemoOptions& options) : options_(options), run_("demo", options.outFolder)
{
    run_.folder().keep();
}

void Demo::run()
{
    startBoth();
    captureWithoutOverlay();
    registerAndShow();
    captureWithOverlay();
    sendInput();
    hideWithEscape();
    endBoth();
}

void Demo::startBoth()
{
    run_.startHost({"--picture", std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight), "--placement",
                    placementText(), "--script", hostScript});
    auto& game =
        run_.startGame(options_.api, {"--size", "640x400", "--clear", EndToEnd::colourText(clearColour), "--call",
                                      "0:initializeOverlayEx:" + run_.startArgument(options_.api, ",hotkeys")});
    const auto start = game.waitForEvent(
        "call", 0, [](const EndToEnd::RecordLine& line) { return line["export"] == "initializeOverlayEx"; });
    if (!start) {
        throw DemoFailed("the game did not call initializeOverlayEx");
    }
    if (start.number("result") != 0) {
        throw DemoFailed("initializeOverlayEx returned " + start["result"] + " (0 is success)");
    }
    // The library finds the game window at the tenth frame and hooks its messages then.
    if (!game.waitFrames(20)) {
        throw DemoFailed("the game stopped presenting after the library started");
    }
}

void Demo::captureWithoutOverlay()
{
    const std::string wrong = EndToEnd::plainMismatches(captureAs("game-without-overlay"), clearColour);
    if (!wrong.empty()) {
        throw DemoFailed("the game's frame before the overlay is not its own: " + wrong);
    }
}

void Demo::registerAndShow()
{
    // The player comes to the game and clicks into its window. The library makes its client when
    // the game window's thread next takes a message from its queue (the click): prepareOverlay
    // answers 7 until then.
    if (!EndToEnd::bringToForeground(run_.game().windowHandle())) {
        throw DemoFailed("the game window did not come to the foreground");
    }
    EndToEnd::click(screenPoint(320, 200));
    const auto end = std::chrono::steady_clock::now() + 20s;
    long long result = call("prepareOverlay");
    while (result == 7 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        result = call("prepareOverlay");
    }
    if (result != 0) {
        throw DemoFailed("prepareOverlay returned " + std::to_string(result) + " (0 is success)");
    }
    const std::size_t registered = awaitHost("registerClient ", 0, "the host receiving the registration");
    awaitHost("onOverlayShown", registered, "the overlay being shown");
}

void Demo::captureWithOverlay()
{
    EndToEnd::ShownOverlay overlay;
    overlay.clearColour = clearColour;
    overlay.left = placementLeft;
    overlay.top = placementTop;
    overlay.pictureWidth = pictureWidth;
    overlay.pictureHeight = pictureHeight;
    const std::string wrong = EndToEnd::overlayMismatches(captureAs("game-with-overlay"), overlay);
    if (!wrong.empty()) {
        throw DemoFailed("the frame with the overlay is not the dimmed game with the host's picture: " + wrong);
    }
}

void Demo::sendInput()
{
    auto& game = run_.game();
    std::this_thread::sleep_for(std::chrono::seconds(options_.seconds));
    if (!EndToEnd::bringToForeground(game.windowHandle())) {
        throw DemoFailed("the game window is no longer in the foreground");
    }
    const std::size_t gameInputs = game.events("input").size();
    const std::size_t from = run_.host().lineCount();
    EndToEnd::pressKey('H');
    EndToEnd::pressKey('I');
    const POINT inPicture = screenPoint(placementLeft + 100, placementTop + 100);
    EndToEnd::click(inPicture);
    EndToEnd::turnWheel(inPicture, WHEEL_DELTA);
    awaitHost("onKeyEvent ", from, "the host receiving the keys");
    awaitHost("onMouseClickEvent ", from, "the host receiving the click");
    awaitHost("onMouseWheelEvent ", from, "the host receiving the wheel");
    if (game.events("input").size() != gameInputs) {
        throw DemoFailed("the game's window procedure received input while the overlay was shown");
    }
}

void Demo::hideWithEscape()
{
    const std::size_t from = run_.host().lineCount();
    EndToEnd::pressKey(VK_ESCAPE);
    awaitHost("requestHideOverlay", from, "the library asking the host to hide (Escape)");
    awaitHost("onOverlayHidden", from, "the overlay being hidden");
    auto& game = run_.game();
    const std::size_t gameFrom = game.lineCount();
    EndToEnd::pressKey('X');
    const auto key = game.waitForEvent("input", gameFrom, [](const EndToEnd::RecordLine& line) {
        return line["message"] == "WM_KEYDOWN" && line.number("wparam") == 'X';
    });
    if (!key) {
        throw DemoFailed("a key after the hide did not reach the game's window procedure");
    }
}

void Demo::endBoth()
{
    auto& game = run_.game();
    game.command("quit");
    const auto code = game.waitForExit(30s);
    if (!code) {
        throw DemoFailed("the game did not end within 30 s of its quit command");
    }
    if (*code != 0) {
        throw DemoFailed("the game ended with exit code " + std::to_string(*code));
    }
    awaitHost("onClientStopped", 0, "the library's stop notice to the host");
    if (!run_.host().waitForExit(10s)) {
        throw DemoFailed("the host did not end");
    }
    if (run_.folder().logFile().empty()) {
        throw DemoFailed("the library wrote no log file");
    }
}

long long Demo::call(const std::string& exportName, const std::string& argument)
{
    const auto line = run_.game().call(exportName, argument);
    if (!line) {
        throw DemoFailed("the game did not call " + exportName + (run_.game().running() ? "" : ": it died"));
    }
    return line.number("result");
}

std::size_t Demo::awaitHost(const std::string& prefix, std::size_t from, const std::string& what)
{
    const auto index = run_.host().waitForLine(prefix, from);
    if (!index) {
        throw DemoFailed(what + " did not happen" + (run_.game().running() ? "" : " (the game died)"));
    }
    return *index;
}

SampleGame::Picture Demo::captureAs(const std::string& name)
{
    const SampleGame::Picture picture = run_.game().capture();
    // The capture is the folder's newest frame file; the demo keeps it under its own name.
    const auto frames = run_.game().events("capture");
    std::filesystem::rename(frames.back()["file"], run_.folder().file(name + ".ppm"));
    files_.push_back(name);
    return picture;
}

POINT Demo::screenPoint(int x, int y)
{
    const auto window = run_.game().window();
    return POINT{static_cast<LONG>(window.number("client-x", 0) + x),
                 static_cast<LONG>(window.number("client-y", 0) + y)};
}

std::string Demo::summary()
{
    std::ostringstream out;
    out << "Exports called by the game, in order:\n";
    const auto calls = run_.game().events("call");
    for (std::size_t i = 0; i < calls.size();) {
        const std::string text = calls[i]["export"] + " = " + calls[i]["result"];
        std::size_t same = 1;
        while (i + same < calls.size() && calls[i + same]["export"] + " = " + calls[i + same]["result"] == text) {
            ++same;
        }
        out << "  " << text << (same > 1 ? " (" + std::to_string(same) + " times)" : "") << "\n";
        i += same;
    }
    const auto registrations = run_.host().linesWith("registerClient ");
    out << "Registration: " << (registrations.empty() ? "none" : registrations.front()) << "\n";
    // Each method's calls; the host's line of an onClientStopped ends with its stop code.
    std::map<std::string, std::vector<std::string>> events;
    for (const auto& line : run_.host().record().lines()) {
        const std::size_t space = line.find(' ');
        const std::string method = line.substr(0, space);
        if (EndToEnd::startsWith(method, "on") || EndToEnd::startsWith(method, "request")) {
            events[method].push_back(space == std::string::npos ? std::string() : line.substr(space + 1));
        }
    }
    out << "Events the host received:\n";
    for (const auto& [method, calls] : events) {
        out << "  " << method << ": " << calls.size() << (calls.size() == 1 ? " call" : " calls");
        if (method == "onClientStopped") {
            out << (calls.size() == 1 ? " (stop code " : " (stop codes ");
            for (std::size_t i = 0; i < calls.size(); ++i) {
                out << (i == 0 ? "" : ", ") << calls[i];
            }
            out << ")";
        }
        out << "\n";
    }
    // Paths inside the output folder, with forward slashes.
    const std::string folder = run_.folder().path() + "\\";
    const auto relative = [&folder](const std::string& path) {
        std::string inside = EndToEnd::startsWith(path, folder) ? path.substr(folder.size()) : path;
        std::replace(inside.begin(), inside.end(), '\\', '/');
        return inside;
    };
    out << "Files:\n";
    for (const auto& name : files_) {
        out << "  " << name << ".png\n";
    }
    out << "  " << relative(run_.host().record().path()) << "  (the host's record)\n";
    out << "  " << relative(run_.game().record().path()) << "  (the game's record)\n";
    out << "  " << relative(run_.folder().logFile()) << "  (the library's log)\n";
    return out.str();
}

} // namespace Demo
