#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/RandomEngine.h"

#include <gtest/gtest.h>

#include <set>

namespace Overlay::Ipc {
namespace {
Id128 idOf(std::initializer_list<std::pair<int, std::uint8_t>> bytes)
{
    Id128 id{};
    for (const auto& [index, value] : bytes) {
        id[static_cast<std::size_t>(index)] = value;
    }
    return id;
}

TEST(IdToName, PutsTheHighHalfFirstEachLittleEndian)
{
    const struct {
        Id128 id;
        const char* name;
    } cases[] = {
        {idOf({}), "00000000000000000000000000000000"},
        {idOf({{0, 0x01}}), "00000000000000000000000000000001"},
        {idOf({{8, 0x01}}), "00000000000000010000000000000000"},
        {idOf({{7, 0xAB}, {15, 0xCD}}), "cd00000000000000ab00000000000000"},
        {idOf({{0, 0x10},
               {1, 0x32},
               {2, 0x54},
               {3, 0x76},
               {4, 0x98},
               {5, 0xBA},
               {6, 0xDC},
               {7, 0xFE},
               {8, 0xEF},
               {9, 0xCD},
               {10, 0xAB},
               {11, 0x89},
               {12, 0x67},
               {13, 0x45},
               {14, 0x23},
               {15, 0x01}}),
         "0123456789abcdeffedcba9876543210"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, idToName(c.id));
    }
}

TEST(ToHex, GivesSixteenLowercaseDigits)
{
    EXPECT_EQ("0000000000000000", toHex(0));
    EXPECT_EQ("00000000000000ff", toHex(255));
    EXPECT_EQ("ffffffffffffffff", toHex(~std::uint64_t{0}));
}

TEST(RandomId128, DrawsDistinctIds)
{
    std::set<Id128> ids;
    for (int i = 0; i < 1000; ++i) {
        ids.insert(randomId128());
    }
    EXPECT_EQ(1000u, ids.size());
}

TEST(RandomEngine, TwoEnginesDoNotRepeatEachOther)
{
    auto first = makeRandomEngine();
    auto second = makeRandomEngine();
    EXPECT_NE(first(), second()) << "seeded alike: processes would draw the same ids";
}
} // namespace
} // namespace Overlay::Ipc
