#pragma once
// The demo's steps: a host registers the game, shows its picture over it, gets the player's keys
// and clicks and hides the overlay again; each step waits for what must follow it, and one that
// does not happen ends the demo with a DemoFailed naming it.

#include "tests/e2e/harness/Run.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Demo {

struct DemoOptions {
    EndToEnd::Api api = EndToEnd::Api::D3D11;
    unsigned seconds = 2;  // how long the overlay stays up before the keys and clicks
    std::string outFolder; // the run's folder, kept at the end
};

struct DemoFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Demo {
public:
    explicit Demo(const DemoOptions& options);

    // Runs every step; throws DemoFailed at the first that did not happen.
    void run();
    // What happened: the exports' results, the registration, the host's events, the files.
    std::string summary();
    // The tails of the records and of the library's log, for a failure.
    std::string tails() const { return run_.tails(); }

private:
    void startBoth();
    void captureWithoutOverlay();
    void registerAndShow();
    void captureWithOverlay();
    void sendInput();
    void hideWithEscape();
    void endBoth();

    // Calls an export after the game's next frame and returns its result.
    long long call(const std::string& exportName, const std::string& argument = {});
    // Waits for a host line beginning with `prefix` at `from` or later; returns its index.
    std::size_t awaitHost(const std::string& prefix, std::size_t from, const std::string& what);
    // The game's next frame, written as NAME.ppm in the folder.
    SampleGame::Picture captureAs(const std::string& name);
    POINT screenPoint(int x, int y); // a point of the game's client area

    DemoOptions options_;
    EndToEnd::Run run_;
    std::vector<std::string> files_;
};

} // namespace Demo
