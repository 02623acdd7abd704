// The library's cost in a running game, measured end to end: the sample game with hudlink.dll
// started and registered with the sample host, against the same game without the library,
// one game presenting at a time, in alternating rounds (a program, not a test):
//  1. a hooked Present while the overlay is hidden, against the plain Present (Direct3D 11 and
//     Direct3D 9; goal at most 1.01);
//  2. a whole frame with the overlay shown and the host's picture unchanged, against the plain
//     frame (reported; on Wine's CPU rasteriser the two full-surface draws dominate);
//  3. a key press from the game window's message queue to the host's handler, against the same
//     path without the library: the key posted to the game without it, taken by its loop and
//     served by its own window procedure, then the same bytes written to a raw pipe to the host.
//     The game's loop takes a posted key only between frames, so that path is already 2 to 3
//     times a raw pipe write alone; with the overlay shown, each frame is longer, and a key waits
//     on average half of the frame time the overlay adds. The goal: at most the path without the
//     library plus that half. The game records the performance counter before it posts the key
//     or writes the bytes, the host when its handler or its raw pipe got them; the counter is the
//     machine's, the same in both.
// Each game reports the time it spent every 100 frames; a round's figure is the median of those
// reports over a few seconds of each game (of 100 keys for a key's), a round's ratio is that of
// its figures, and a printed ratio is the median of the rounds' ratios. The printed times are the
// last round's, so a printed ratio need not be their quotient.
//
//   e2e_benchmark [--api d3d9|d3d11] [--seconds N] [--rounds N]
//     (both APIs, 2 s per measuring window, 5 rounds unless given)
//
// It clicks into the game window to start the library's client, so run it where no one else
// uses the display.

#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tests/e2e/harness/Desktop.h"
#include "tests/e2e/harness/Run.h"

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned reportEvery = 100;

struct FrameTimes {
    double present = 0; // microseconds in Present per frame, median of the reports
    double frame = 0;   // microseconds per whole frame
};

double median(std::vector<double> values)
{
    if (values.empty()) {
        throw std::runtime_error("a game reported no frames while it was measured");
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of the game's "frames" reports from line `from` on.
FrameTimes framesSince(const EndToEnd::GameProcess& game, std::size_t from)
{
    std::vector<double> present;
    std::vector<double> frame;
    const auto lines = game.record().lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        const auto line = EndToEnd::parseRecordLine(lines[i]);
        if (line.event == "frames") {
            present.push_back(static_cast<double>(line.number("present-ns")) / reportEvery / 1000.0);
            frame.push_back(static_cast<double>(line.number("elapsed-ns")) / reportEvery / 1000.0);
        }
    }
    return {median(present), median(frame)};
}

// The medians of the game's reports over the next `seconds`.
FrameTimes measure(const EndToEnd::GameProcess& game, unsigned seconds)
{
    const std::size_t from = game.lineCount();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    if (!game.running()) {
        throw std::runtime_error("a game ended while it was measured");
    }
    return framesSince(game, from);
}

// A failed step keeps the run's folder for a look.
void require(bool condition, const std::string& what, EndToEnd::Run& run)
{
    if (!condition) {
        throw std::runtime_error(what + "\n" + run.tails());
    }
}

const std::vector<std::string> scene{"--size", "640x400", "--report-every", std::to_string(reportEvery)};

struct Latency {
    double total = 0; // microseconds, median: the game's command to the host's line
};

struct Round {
    FrameTimes plain;
    FrameTimes hidden; // the library started and registered, the overlay hidden
    FrameTimes shown;  // the overlay shown, the host's picture unchanged
    Latency key;       // a posted key to the host's onKeyEvent
    Latency pipe;      // the same bytes written to the raw pipe, to the host's read
    Latency keyFloor;  // without the library: a posted key served by the game, then the raw write
};

constexpr unsigned latencySamples = 100;
// F5: a key press that makes no character message, so one press is one event for the host.
constexpr unsigned probeKey = VK_F5;

// The bytes the library writes for the probe key's onKeyEvent, as hexadecimal digits.
std::string keyEventHex()
{
    Overlay::Ipc::Stub::KeyEvent key;
    key.__set_type(Overlay::Ipc::Stub::KeyEventType::KEYEVENT_RAWKEYDOWN);
    key.__set_modifiers(0);
    key.__set_windowsKeyCode(static_cast<std::int32_t>(probeKey));
    key.__set_nativeKeyCode(static_cast<std::int32_t>(1 | ::MapVirtualKeyW(probeKey, MAPVK_VK_TO_VSC) << 16));
    key.__set_isSystemKey(false);
    key.__set_character(0);
    key.__set_unmodifiedCharacter(0);
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    Overlay::Ipc::Stub::OverlayHostClient client(std::make_shared<apache::thrift::protocol::TCompactProtocol>(buffer));
    client.send_onKeyEvent(key);
    std::string hex;
    char digits[3];
    for (const unsigned char byte : buffer->getBufferAsString()) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// The number after the last " qpc=" of a line; -1 without one.
long long counterOf(const std::string& line)
{
    const auto at = line.rfind(" qpc=");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 5));
}

// The median time, in microseconds, from each of `samples` commands of the game (which records
// `gameEvent` with its counter) to the host's line that begins with `hostPrefix`.

// The median over `latencySamples` commands of the game, each of which it records as `gameEvent`
// with its counter, up to the host's line that begins with `hostPrefix`.
Latency latency(EndToEnd::Run& run, EndToEnd::GameProcess& game, const std::string& command,
                const std::string& gameEvent, const std::string& hostPrefix)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    std::vector<double> samples;
    for (unsigned i = 0; i < latencySamples; ++i) {
        const std::size_t gameFrom = game.lineCount();
        const std::size_t hostFrom = run.host().lineCount();
        game.command(command);
        const auto sent = game.waitForEvent(gameEvent, gameFrom);
        const auto arrived = run.host().waitForText(hostPrefix, hostFrom);
        require(sent && !arrived.empty(), "no " + hostPrefix + "came after " + command, run);
        const long long ticks = counterOf(arrived) - sent.number("qpc");
        samples.push_back(static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency.QuadPart));
    }
    return {median(samples)};
}

std::string rawPipeName(EndToEnd::Run& run)
{
    return run.pipeName() + "_raw";
}

// The game's options for the API and the scene, and `more`.
std::vector<std::string> gameOptions(EndToEnd::Api api, const std::vector<std::string>& more)
{
    auto options = EndToEnd::apiOptions(api);
    options.insert(options.end(), scene.begin(), scene.end());
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

FrameTimes measurePlain(EndToEnd::Run& run, EndToEnd::Api api, unsigned seconds, unsigned index, Round& round)
{
    EndToEnd::GameProcess plain(run.folder(), gameOptions(api, {}), "plain-game-" + std::to_string(index));
    require(plain.waitFrames(2 * reportEvery), "the plain game did not present", run);
    const FrameTimes times = measure(plain, seconds);
    round.keyFloor =
        latency(run, plain, "post-key " + std::to_string(probeKey) + " " + rawPipeName(run) + " " + keyEventHex(),
                "posted-key", "raw-read ");
    plain.command("quit");
    plain.waitForExit();
    return times;
}

void measureHooked(EndToEnd::Run& run, EndToEnd::Api api, unsigned seconds, unsigned index, Round& round)
{
    EndToEnd::GameProcess game(run.folder(),
                               gameOptions(api, {"--call", "0:initializeOverlayEx:" + run.startArgument(api)}),
                               "hooked-game-" + std::to_string(index));
    // The library hooks the game window's messages at the tenth frame and makes its client when
    // the window's thread takes its next message: a click into the window.
    require(game.waitFrames(20), "the hooked game stopped presenting", run);
    const auto window = game.window();
    require(EndToEnd::bringToForeground(game.windowHandle()), "the game did not come to the foreground", run);
    EndToEnd::click(
        {static_cast<LONG>(window.number("client-x", 0) + 600), static_cast<LONG>(window.number("client-y", 0) + 380)});
    const auto end = std::chrono::steady_clock::now() + 20s;
    long long result = -1;
    do {
        std::this_thread::sleep_for(50ms);
        result = game.call("prepareOverlay").number("result");
    } while (result == 7 && std::chrono::steady_clock::now() < end);
    require(result == 0, "prepareOverlay returned " + std::to_string(result), run);
    require(game.waitFrames(2 * reportEvery), "the hooked game stopped presenting", run);
    round.hidden = measure(game, seconds);

    const std::size_t from = run.host().lineCount();
    require(game.call("showTestOverlay").number("result") == 0, "showTestOverlay failed", run);
    require(static_cast<bool>(run.host().waitForLine("onOverlayShown", from)), "the overlay was not shown", run);
    require(game.waitFrames(reportEvery), "the hooked game stopped presenting", run);
    round.shown = measure(game, seconds);

    // While the overlay is shown the library sends the game's keys to the host.
    round.key = latency(run, game, "post-key " + std::to_string(probeKey), "posted-key", "onKeyEvent ");
    round.pipe =
        latency(run, game, "pipe-write " + rawPipeName(run) + " " + keyEventHex(), "pipe-written", "raw-read ");
    game.command("quit");
    game.waitForExit();
}

// A key's goal in a round: the path without the library, plus half the frame time that the shown
// overlay adds (the game takes a posted key only between frames).
double keyGoal(const Round& round)
{
    return round.keyFloor.total + (round.shown.frame - round.plain.frame) / 2;
}

// The median of the rounds' ratios, with the lowest and the highest.
std::string ratioText(const std::vector<Round>& rounds, double (*ratio)(const Round&), const char* format)
{
    std::vector<double> ratios;
    for (const auto& round : rounds) {
        ratios.push_back(ratio(round));
    }
    char text[96];
    const std::string pattern = std::string("ratio ") + format + " (rounds " + format + " to " + format + ")";
    std::snprintf(text, sizeof text, pattern.c_str(), median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    return text;
}

// Rounds of one game alone at a time, the plain one first in every other round, so that drift
// of the machine falls on both alike.
void benchmarkApi(EndToEnd::Api api, unsigned seconds, unsigned rounds)
{
    std::vector<Round> measured(rounds);
    for (unsigned i = 0; i < rounds; ++i) {
        // A host of its own each round: after each registration it hides the overlay until the game
        // asks to show it (showTestOverlay), then shows it while it stays connected.
        EndToEnd::Run run(std::string("benchmark_") + EndToEnd::apiName(api));
        run.startHost({"--picture", "400x240", "--placement", "32,32,432,272", "--clock", "1", "--raw-pipe",
                       rawPipeName(run), "--script",
                       "window; await requestShowOverlay 600000; showOverlay; await onClientStopped 600000"});
        if (i % 2 == 0) {
            measured[i].plain = measurePlain(run, api, seconds, i, measured[i]);
            measureHooked(run, api, seconds, i, measured[i]);
        } else {
            measureHooked(run, api, seconds, i, measured[i]);
            measured[i].plain = measurePlain(run, api, seconds, i, measured[i]);
        }
    }
    const auto last = measured.back();
    const char* name = api == EndToEnd::Api::D3D9 ? "Direct3D 9" : "Direct3D 11";
    const std::string hidden = ratioText(
        measured, [](const Round& r) { return r.hidden.present / r.plain.present; }, "%.3f");
    const std::string shown = ratioText(
        measured, [](const Round& r) { return r.shown.frame / r.plain.frame; }, "%.2f");
    const std::string key = ratioText(
        measured, [](const Round& r) { return r.key.total / r.keyFloor.total; }, "%.2f");
    const std::string floor = ratioText(
        measured, [](const Round& r) { return r.keyFloor.total / r.pipe.total; }, "%.2f");
    const std::string goal = ratioText(
        measured, [](const Round& r) { return r.key.total / keyGoal(r); }, "%.2f");
    std::printf("%s, sample game 640x400, with hudlink.dll registered against without it (%u rounds;\n"
                "the times are the last round's, a ratio is the median of the rounds' own ratios):\n",
                name, rounds);
    const auto row = [](const char* label, double time, double against, const std::string& ratio,
                        const char* goalText) {
        std::printf("  %-30s %8.1f us against %8.1f us  %s%s\n", label, time, against, ratio.c_str(), goalText);
    };
    row("Present, overlay hidden", last.hidden.present, last.plain.present, hidden, " (goal <= 1.01)");
    row("frame, overlay shown", last.shown.frame, last.plain.frame, shown, "");
    row("key to the host's handler (1)", last.key.total, last.keyFloor.total, key, "");
    row("key without the library (2)", last.keyFloor.total, last.pipe.total, floor, "");
    row("key against its goal (3)", last.key.total, keyGoal(last), goal, " (goal <= 1)");
    std::printf("  (1) against the same key without the library: posted to the game, served by its own window\n"
                "      procedure, then the same %zu bytes written to a raw pipe to the host.\n"
                "  (2) that path against the raw pipe write alone: the game's loop takes a posted key only\n"
                "      between frames.\n"
                "  (3) the goal: the path without the library plus half the frame time that the shown overlay\n"
                "      adds (here %.1f us), since a posted key waits on average half a frame.\n",
                keyEventHex().size() / 2, last.shown.frame - last.plain.frame);
}

} // namespace

int main(int argc, char** argv)
{
    unsigned seconds = 2;
    unsigned rounds = 5;
    std::vector<EndToEnd::Api> apis{EndToEnd::Api::D3D11, EndToEnd::Api::D3D9};
    bool usable = argc % 2 == 1;
    for (int i = 1; usable && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        const unsigned number = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        if (option == "--api" && (value == "d3d9" || value == "d3d11")) {
            apis = {value == "d3d9" ? EndToEnd::Api::D3D9 : EndToEnd::Api::D3D11};
        } else if ((option == "--seconds" || option == "--rounds") && number > 0) {
            (option == "--seconds" ? seconds : rounds) = number;
        } else {
            usable = false;
        }
    }
    if (!usable) {
        std::fprintf(stderr, "usage: e2e_benchmark [--api d3d9|d3d11] [--seconds N] [--rounds N]\n");
        return 2;
    }
    try {
        for (const auto api : apis) {
            benchmarkApi(api, seconds, rounds);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
