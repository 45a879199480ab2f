/*
 * Checks two small conversions: schedule kinds to the board's types, which are one higher, and
 * comma-separated group lists to numbers in their given order.
 */
#include <gtest/gtest.h>

#include "group_list.h"
#include "schedule_kind.h"

namespace {

TEST(ScheduleKind, KindIsTypeLessOne) {
    EXPECT_EQ(eapi::scheduleType(0), 1);  // power-on
    EXPECT_EQ(eapi::scheduleType(1), 2);  // power-off
    EXPECT_EQ(eapi::scheduleType(2), 3);  // sleep
    EXPECT_EQ(eapi::scheduleType(3), 4);  // restart
    EXPECT_FALSE(eapi::scheduleType(4));
    EXPECT_FALSE(eapi::scheduleType(0xFFFFFFFFu));
}

TEST(GroupList, NumbersOfTheList) {
    using V = std::vector<int>;
    EXPECT_EQ(eapi::parseGroupList("1,2,5,14"), (V{1, 2, 5, 14}));
    EXPECT_EQ(eapi::parseGroupList("2,1"), (V{2, 1}));
    EXPECT_EQ(eapi::parseGroupList(""), V{});
    EXPECT_EQ(eapi::parseGroupList("1,,3"), (V{1, 3}));
    EXPECT_EQ(eapi::parseGroupList("1,x,3,"), (V{1, 3}));
    // An entry is dropped whole when it is not purely a number: "12a" does not become 12.
    EXPECT_EQ(eapi::parseGroupList("12a,7"), (V{7}));
}

}  // namespace
