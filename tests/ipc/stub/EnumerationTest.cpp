// The enumerators' values travel as i32 (key event kinds, buttons, modifier bits): they are
// part of the contract with the host, as the field ids are.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "overlay_common/ipc/stub/Overlay_types.h"

using namespace Overlay::Ipc::Stub;

namespace {

using Table = std::vector<std::pair<int, std::string>>;

Table tableOf(const std::map<int, const char*>& valuesToNames)
{
    Table table;
    for (const auto& [value, name] : valuesToNames)
        table.emplace_back(value, name);
    return table;
}

} // namespace

TEST(Enumerations, EveryEnumeratorHasItsValue)
{
    const struct {
        const char* enumeration;
        const std::map<int, const char*>& table;
        Table expected;
    } cases[] = {
        {"MouseButtonType", _MouseButtonType_VALUES_TO_NAMES, {{0, "MBT_LEFT"}, {1, "MBT_MIDDLE"}, {2, "MBT_RIGHT"}}},
        {"EventFlags",
         _EventFlags_VALUES_TO_NAMES,
         {{0, "EVENTFLAG_NONE"},
          {1, "EVENTFLAG_CAPS_LOCK_ON"},
          {2, "EVENTFLAG_SHIFT_DOWN"},
          {4, "EVENTFLAG_CONTROL_DOWN"},
          {8, "EVENTFLAG_ALT_DOWN"},
          {16, "EVENTFLAG_LEFT_MOUSE_BUTTON"},
          {32, "EVENTFLAG_MIDDLE_MOUSE_BUTTON"},
          {64, "EVENTFLAG_RIGHT_MOUSE_BUTTON"},
          {128, "EVENTFLAG_COMMAND_DOWN"},
          {256, "EVENTFLAG_NUM_LOCK_ON"},
          {512, "EVENTFLAG_IS_KEY_PAD"},
          {1024, "EVENTFLAG_IS_LEFT"},
          {2048, "EVENTFLAG_IS_RIGHT"}}},
        {"KeyEventType",
         _KeyEventType_VALUES_TO_NAMES,
         {{0, "KEYEVENT_RAWKEYDOWN"}, {1, "KEYEVENT_KEYDOWN"}, {2, "KEYEVENT_KEYUP"}, {3, "KEYEVENT_CHAR"}}},
        {"ResultCode", _ResultCode_VALUES_TO_NAMES, {{0, "Success"}, {1, "Failure"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enumeration);
        EXPECT_EQ(c.expected, tableOf(c.table));
    }
}
