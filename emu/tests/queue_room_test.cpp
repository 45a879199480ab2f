// The machine-wide message-queue room: a taker waits while others hold the
// slots and gets them once they are let go; a folder someone else could
// write is refused.
#include "emu/queue_room.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class QueueRoomTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(scratch_); }
    void TearDown() override { fs::remove_all(scratch_); }

    emu::QueueRoomRequest request(int slots, std::chrono::milliseconds deadline) const {
        emu::QueueRoomRequest r;
        r.slots = slots;
        r.deadline = deadline;
        r.folder = folder_;
        r.capacity = 3;
        return r;
    }

    std::string scratch_ = std::string(std::getenv("TMPDIR")) + "/queue-room-test";
    std::string folder_ = scratch_ + "/room";
};

TEST_F(QueueRoomTest, ATakerWaitsForTheRoomOthersHoldAndGetsItWhenLetGo) {
    std::string error;
    auto first = emu::takeQueueRoom(request(2, 0ms), &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->slots(), 2);
    // One slot is left: a taker of one gets it at once, one of two waits and
    // gives up at its deadline, saying so.
    auto one = emu::takeQueueRoom(request(1, 0ms), &error);
    ASSERT_TRUE(one) << error;
    int told = 0;
    auto r = request(2, 300ms);
    r.onWait = [&] { ++told; };
    EXPECT_FALSE(emu::takeQueueRoom(r, &error));
    EXPECT_EQ(told, 1);
    EXPECT_NE(error.find("no room for 2"), std::string::npos) << error;

    // Let go while a taker waits: it gets the room, long before its deadline.
    std::atomic<bool> waiting{false};
    std::optional<emu::QueueRoom> second;
    std::thread taker([&] {
        auto w = request(3, 600s);
        w.onWait = [&] { waiting = true; };
        std::string e;
        second = emu::takeQueueRoom(w, &e);
    });
    for (int i = 0; i < 6000 && !waiting; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(waiting);
    first.reset();
    one.reset();
    taker.join();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->slots(), 3);
    // More than the room asks for all of it.
    auto more = request(5, 0ms);
    second.reset();
    auto all = emu::takeQueueRoom(more, &error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->slots(), 3);
}

TEST_F(QueueRoomTest, AFolderOthersCouldWriteOrALinkIsRefused) {
    std::string error;
    fs::create_directories(folder_);
    ::chmod(folder_.c_str(), 0777);
    EXPECT_FALSE(emu::takeQueueRoom(request(1, 0ms), &error));
    EXPECT_NE(error.find("only it writes"), std::string::npos) << error;

    fs::remove_all(folder_);
    fs::create_directories(scratch_ + "/elsewhere");
    fs::create_directory_symlink(scratch_ + "/elsewhere", folder_);
    EXPECT_FALSE(emu::takeQueueRoom(request(1, 0ms), &error));
    EXPECT_TRUE(fs::is_empty(scratch_ + "/elsewhere"));
}

TEST(QueueRoomFromCtest, TheMqueueSlotsCtestGave) {
    struct Case {
        const char* count;
        const char* group0;
        const char* group1;
        int slots;
    } cases[] = {
        {nullptr, nullptr, nullptr, 0},
        {"1", "id:root,slots:4", nullptr, 4},
        {"2", nullptr, "id:root,slots:2", 2},
        {"1", "id:root,slots:1;id:root,slots:2", nullptr, 3},
    };
    for (const auto& c : cases) {
        auto put = [](const char* name, const char* value) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        };
        put("CTEST_RESOURCE_GROUP_COUNT", c.count);
        put("CTEST_RESOURCE_GROUP_0_MQUEUE", c.group0);
        put("CTEST_RESOURCE_GROUP_1_MQUEUE", c.group1);
        EXPECT_EQ(emu::queueRoomGivenByCtest(), c.slots) << (c.group0 ? c.group0 : "-");
    }
    for (const char* name :
         {"CTEST_RESOURCE_GROUP_COUNT", "CTEST_RESOURCE_GROUP_0_MQUEUE", "CTEST_RESOURCE_GROUP_1_MQUEUE"})
        ::unsetenv(name);
}

}  // namespace
