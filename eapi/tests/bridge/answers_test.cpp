// What boardlinkd answered is what the library reports: an answered call
// keeps the registration (no new registration, no sensor lists asked
// again), and a GPIO pin the board does not have is unsupported, though
// libboardlink gives 0 for it as for a failure.
#include "eapi_bridge_support.h"

namespace {

using namespace eapi_test;
using boardlink::testing::LiveProcess;
using boardlink::testing::RawClient;
namespace protocol = boardlink::protocol;

class EapiAnswers : public EapiBridgeTest {
protected:
    int model() const override { return 22; }

    // boardlinkd's own result for the level of each single pin, asked by a
    // raw client of another process: a pin it answers -2 for and one it
    // reads.
    void findPins(int* absent, int* present) {
        LiveProcess other;
        RawClient raw(other.pid());
        ASSERT_EQ(raw.registerSelf(), 1);
        std::vector<int> ids;
        for (int id = 0; id <= 23; ++id) ids.push_back(id);
        for (int id = 48; id <= 55; ++id) ids.push_back(id);
        for (int id = 64; id <= 71; ++id) ids.push_back(id);
        for (int id : ids) {
            const std::string reply = raw.ask(R"({"msgtype":"request","param":{"bitmask":1,"func":"level","id":)" +
                                              std::to_string(id) + R"(,"method":"get"},"trans_id":1,"type":"gpio"})");
            int result = 0;
            ASSERT_TRUE(protocol::replyResult(protocol::parse(reply), &result)) << reply;
            if (result == -2 && *absent < 0) *absent = id;
            if (result == 1 && *present < 0) *present = id;
        }
    }
};

TEST_F(EapiAnswers, AbsentPinIsUnsupportedAndKeepsTheRegistration) {
    startAndInitialize();
    int absent = -1, present = -1;
    findPins(&absent, &present);
    ASSERT_GE(absent, 0) << "model-22 has every pin";
    const std::string registered = "Received pid: " + std::to_string(::getpid());
    const int registrations = count(registered);
    const int lists = requestsWith("group");

    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        uint32_t level = 0;
        EXPECT_EQ(EApiGPIOGetLevel(static_cast<EApiId_t>(absent), 1, &level), EAPI_STATUS_UNSUPPORTED);
        uint32_t inputs = 0, outputs = 0;
        EXPECT_EQ(EApiGPIOGetDirectionCaps(static_cast<EApiId_t>(absent), &inputs, &outputs), EAPI_STATUS_UNSUPPORTED);
        if (present >= 0) {
            EXPECT_EQ(EApiGPIOGetLevel(static_cast<EApiId_t>(present), 1, &level), EAPI_STATUS_SUCCESS);
        }
    }
    EXPECT_EQ(count(registered), registrations);
    EXPECT_EQ(requestsWith("group"), lists);
}

}  // namespace
