// The exports as a host calls them in a running game, with the sample host on the other end of
// the pipes: the results table from before the start to after the stop, the refused blocks, the
// registration and every field of its ClientInfo, the requests to the host, and the window's
// destruction.

#include "tests/e2e/Scenario.h"

#include <hudlink/hudlink.h>

#include <regex>

namespace EndToEnd {
namespace {

class ExportsInAGame : public Scenario {};

struct ExpectedCall {
    std::string exportName;
    std::string argument;
    long long result;
};

// Each refused block gives HUDLINK_INVALID_ARGUMENT and creates nothing; `valid` is a block that
// would start.
std::vector<ExpectedCall> refusedStarts(const std::string& valid)
{
    const std::string tooLong(248, 'a');
    return {
        {"initializeOverlayEx", "null", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",null-pipe", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=" + tooLong, HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=a%2Fb", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=a%5Cb", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=a%1Fb", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=a%7Fb", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlayEx", valid + ",pipe=a%80b", HUDLINK_INVALID_ARGUMENT},
        // 248 bytes without their zero, the last of them before a no-access page.
        {"initializeOverlayEx", valid + ",unterminated-pipe", HUDLINK_INVALID_ARGUMENT},
        {"initializeOverlay", "null", false},
    };
}

// The four request exports and the state, all expected to give `result`.
std::vector<ExpectedCall> requests(long long result)
{
    return {{"getOverlayClientState", "", result},
            {"prepareOverlay", "", result},
            {"hideOverlay", "", result},
            {"showTestOverlay", "", result},
            {"showTestOverlay", "width=0.5,height=0.5,color=1,cef=0", result}};
}

TEST_P(ExportsInAGame, AnswerTheResultsTableFromBeforeTheStartToAfterTheStop)
{
    HostProcess& host = run_.startHost({"--picture", hostPictureOption, "--script", "window; ping"});
    const std::string start = run_.startArgument(api());
    std::vector<ExpectedCall> beforeDevice = requests(HUDLINK_NOT_INITIALIZED);
    beforeDevice.push_back({"getOverlayClientId", "", HUDLINK_NOT_INITIALIZED});
    beforeDevice.push_back({"getOverlayClientId", "null", HUDLINK_INVALID_ARGUMENT});
    for (const auto& refused : refusedStarts(start)) {
        beforeDevice.push_back(refused);
    }
    beforeDevice.push_back({"getOverlayClientState", "", HUDLINK_NOT_INITIALIZED}); // the refused blocks made nothing
    beforeDevice.push_back({"initializeOverlayEx", start + ",page-end", HUDLINK_SUCCESS});
    // A second start checks its own block and gives the first one's result.
    beforeDevice.push_back({"initializeOverlayEx", "version=1,page-end,pipe=other", HUDLINK_SUCCESS});
    beforeDevice.push_back({"initializeOverlayEx", "null", HUDLINK_INVALID_ARGUMENT});
    for (const auto& request : requests(HUDLINK_WINDOW_NOT_HOOKED)) {
        beforeDevice.push_back(request); // the game has presented nothing yet
    }
    beforeDevice.push_back({"getOverlayClientId", "", HUDLINK_SUCCESS});
    std::vector<std::string> options{"--render-thread"};
    for (const auto& call : beforeDevice) {
        options.push_back("--call");
        options.push_back("before-device:" + call.exportName + ":" + call.argument);
    }
    GameProcess& game = run_.startGame(api(), options);

    EXPECT_EQ(waitForClient(), HUDLINK_SUCCESS);
    const auto calls = game.events("call");
    ASSERT_GE(calls.size(), beforeDevice.size());
    for (std::size_t i = 0; i < beforeDevice.size(); ++i) {
        EXPECT_EQ(calls[i]["export"], beforeDevice[i].exportName) << calls[i].text;
        EXPECT_EQ(calls[i].number("result"), beforeDevice[i].result) << calls[i].text;
    }
    EXPECT_EQ(calls[5].number("id"), 0) << "HUDLINK_NOT_INITIALIZED leaves the id untouched: " << calls[5].text;
    const long long id = calls[beforeDevice.size() - 1].number("id", 0);
    EXPECT_NE(id, 0);
    EXPECT_TRUE(host.linesWith("registerClient").empty()) << "nothing is said to the host before prepare";

    // Registration: every field of ClientInfo as the host received it.
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
    const std::string registration = host.waitForText("registerClient");
    ASSERT_FALSE(registration.empty());
    const RecordLine window = game.window();
    const long long left = window.number("client-x");
    const long long top = window.number("client-y");
    const std::regex digits32("[0-9a-f]{32}");
    EXPECT_EQ(structField(registration, "id").value_or(""), std::to_string(id)) << registration;
    EXPECT_EQ(structField(registration, "version").value_or(""), "26.00.02.1046") << registration;
    EXPECT_TRUE(std::regex_match(structField(registration, "pipeName").value_or(""), digits32)) << registration;
    EXPECT_TRUE(std::regex_match(structField(registration, "shmemName").value_or(""), digits32)) << registration;
    EXPECT_EQ(structField(registration, "left").value_or(""), std::to_string(left)) << registration;
    EXPECT_EQ(structField(registration, "top").value_or(""), std::to_string(top)) << registration;
    EXPECT_EQ(structField(registration, "right").value_or(""), std::to_string(left + window.number("width")));
    EXPECT_EQ(structField(registration, "bottom").value_or(""), std::to_string(top + window.number("height")));
    // The host opened the overlay block the registration named and called the library's pipe.
    EXPECT_TRUE(host.waitForLine("window "));
    EXPECT_TRUE(host.waitForLine("client ping = 1")) << "the library's service answers on the pipe it named";
    EXPECT_TRUE(host.linesWith("step failed").empty());

    // Requests to the host, and a second prepare that only pings a live connection.
    expectCall("showTestOverlay", "", HUDLINK_SUCCESS);
    EXPECT_TRUE(host.waitForLine("requestShowOverlay"));
    expectCall("showTestOverlay", "width=0.5,height=0.25,color=1122867,cef=1", HUDLINK_SUCCESS);
    const std::string test = host.waitForText("requestShowTestOverlay");
    EXPECT_EQ(structField(test, "width").value_or(""), "0.5") << test;
    EXPECT_EQ(structField(test, "height").value_or(""), "0.25") << test;
    EXPECT_EQ(structField(test, "color").value_or(""), "1122867") << test;
    EXPECT_EQ(structField(test, "useCef").value_or(""), "1") << test;
    expectCall("hideOverlay", "", HUDLINK_SUCCESS);
    EXPECT_TRUE(host.waitForLine("requestHideOverlay"));
    expectCall("deinitializeOverlay", "", 0);
    expectCall("prepareOverlay", "", HUDLINK_SUCCESS);
    expectCall("getOverlayClientState", "", HUDLINK_SUCCESS);
    EXPECT_EQ(host.linesWith("registerClient").size(), 1u);

    // The window destroyed: the client stops with 0, once, and the exports answer HUDLINK_STOPPED.
    game.command("destroy-window");
    EXPECT_TRUE(host.waitForLine("onClientStopped"));
    for (const auto& request : requests(HUDLINK_STOPPED)) {
        expectCall(request.exportName, request.argument, request.result);
    }
    game.command("quit");
    EXPECT_EQ(game.waitForExit(), 0u);
    EXPECT_EQ(host.linesWith("onClientStopped"), std::vector<std::string>{"onClientStopped 0"});
}

INSTANTIATE_TEST_SUITE_P(Apis, ExportsInAGame, testing::Values(Api::D3D9, Api::D3D11), apiCaseName);

} // namespace
} // namespace EndToEnd
