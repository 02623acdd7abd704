#include "tests/e2e/Scenario.h"

#include <hudlink/hudlink.h>

#include <chrono>
#include <cstdio>

namespace EndToEnd {

namespace {

// The case's name as a folder name: "Suite.Case/d3d9" becomes "Case_d3d9".
std::string caseFolderName()
{
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

} // namespace

Scenario::Scenario() : run_(caseFolderName()) {}

void Scenario::TearDown()
{
    if (HasFailure()) {
        run_.folder().keep();
        std::printf("%s", run_.tails().c_str());
        std::fflush(stdout);
    }
}

void Scenario::expectCall(const std::string& exportName, const std::string& argument, long long expected)
{
    const RecordLine line = run_.game().call(exportName, argument);
    ASSERT_TRUE(line) << "no record of the call of " << exportName;
    EXPECT_EQ(line.number("result"), expected) << line.text;
}

long long Scenario::waitForClient()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long long result = -1;
    while (std::chrono::steady_clock::now() < end) {
        const RecordLine line = run_.game().call("getOverlayClientState");
        if (!line) {
            return -1;
        }
        result = line.number("result");
        if (result != HUDLINK_WINDOW_NOT_HOOKED) {
            return result;
        }
    }
    return result;
}

void Scenario::expectQuitReleasesEverything()
{
    GameProcess& game = run_.game();
    game.command("quit");
    EXPECT_EQ(game.waitForExit(), 0u);
    const auto released = game.events("final-release");
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0][api() == Api::D3D9 ? "device" : "swap-chain"], "0") << released[0].text;
    EXPECT_EQ(released[0][api() == Api::D3D9 ? "d3d" : "device"], "0") << released[0].text;
}

std::string apiCaseName(const testing::TestParamInfo<Api>& info)
{
    return apiName(info.param);
}

} // namespace EndToEnd
