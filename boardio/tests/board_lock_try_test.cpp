// Board calls tried once at the board lock (Tesk_BoardLockTryOnce): a read
// inside it while another process holds the lock does not run and says the
// lock was held, where it waited for the holder before; with the lock free
// it runs as any read does.
#include "boardio/board_lock_try.h"

#include <gtest/gtest.h>
#include <semaphore.h>

#include <fstream>
#include <string>

#include "boardio/boardio.h"
#include "boardio_fixture.h"
#include "core/cmutex.h"
#include "emu/sensor_boards.h"
#include "helper_process.h"

namespace {

using boardio::testing::BoardioTest;
using boardio::testing::exitStatus;
using boardio::testing::startHelper;
using boardio::testing::waitForFile;
namespace boards = emu::boards;

class BoardLockTry : public BoardioTest {
protected:
    std::string profile() const override { return "sio"; }
    void TearDown() override {
        ::sem_unlink(boardio::boardLockName().c_str());
        BoardioTest::TearDown();
    }
};

struct Read {
    int rc = -99;
    float degrees = -99.0f;
};

int readTemperature(void* context) {
    auto* r = static_cast<Read*>(context);
    r->rc = HwmGetTemperature(1, &r->degrees);
    return r->rc;
}

TEST_F(BoardLockTry, AReadFindingTheLockHeldDoesNotRunAndSaysSo) {
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    const float value = boards::sioTempValue(18) / 1000.0f;
    Read free;
    int busy = -1;
    EXPECT_EQ(Tesk_BoardLockTryOnce(readTemperature, &free, &busy), 1);
    EXPECT_EQ(busy, 0);
    EXPECT_FLOAT_EQ(free.degrees, value);

    const std::string marker = board().stateDir() + "/held";
    const std::string done = board().stateDir() + "/done";
    const pid_t pid = startHelper({"hold-until", marker, done});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(marker));
    Read held;
    busy = -1;
    EXPECT_EQ(Tesk_BoardLockTryOnce(readTemperature, &held, &busy), 0);
    EXPECT_EQ(busy, 1) << "the read waited for the holder";
    EXPECT_EQ(held.rc, 0);
    EXPECT_FLOAT_EQ(held.degrees, -99.0f) << "the sensor was read without the lock";
    std::ofstream(done) << "done\n";
    ASSERT_EQ(exitStatus(pid), 0);

    // Outside it a read waits for the lock as before, and finds it free now.
    Read after;
    EXPECT_EQ(readTemperature(&after), 1);
    EXPECT_FLOAT_EQ(after.degrees, value);
}

}  // namespace
