// boardlinkd's start and stop, its registration queue, and replies that do
// not fit or cannot be written strictly.
#include <fstream>
#include <sstream>

#include "daemon_support.h"

namespace {

using namespace boardlink::testing;
namespace protocol = boardlink::protocol;

class DaemonLifecycle : public DaemonTest {};

TEST_F(DaemonLifecycle, HangupInterruptAndTerminateStopIt) {
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        startDaemon();
        RawClient client;
        ASSERT_EQ(client.registerSelf(), 1);
        EXPECT_EQ(stopDaemon(signal), 0);
        EXPECT_FALSE(queueExists(registrationQueue()));
        // Clients' queues are theirs.
        EXPECT_TRUE(queueExists(client.requestName()));
    }
    EXPECT_EQ(count("enter onStop"), 3);
}

// Its own queue from an earlier run is kept, with what waits in it.
TEST_F(DaemonLifecycle, KeptQueueServesWaitingRegistration) {
    mode_t previous = ::umask(0);
    int queue = ::mq_open(registrationQueue().c_str(), O_RDONLY | O_CREAT, 0666, nullptr);
    ::umask(previous);
    ASSERT_GE(queue, 0);
    ::mq_close(queue);
    RawClient client;
    client.registerText(std::to_string(client.pid()));
    startDaemon();
    EXPECT_EQ(client.nextReply(), protocol::dump(protocol::registrationReply(1)));
}

// One left by another user is made anew: that user could read the
// registrations or keep the queue full.
TEST_F(DaemonLifecycle, ForeignQueueIsReplaced) {
    int queue = makeQueue(registrationQueue(), {true, 65534, 0666});
    ASSERT_GE(queue, 0);
    ::mq_close(queue);
    RawClient client;
    client.registerText(std::to_string(client.pid()));
    startDaemon();
    EXPECT_EQ(queueOwner(registrationQueue()), 0u);
    EXPECT_EQ(client.registerSelf(), 1);
    EXPECT_EQ(RawClient::waiting(client.replyFd()), 0);  // the old one's registration is gone with it
}

// A start that fails is logged and ends with status 0 (the unit restarts
// it whatever the status).
TEST_F(DaemonLifecycle, FailedStartExitsWithZero) {
    DaemonProcess d(board().stateDir() + "/boardlinkd.stderr", 0);  // no room for any queue
    EXPECT_EQ(d.wait(), 0);
    EXPECT_EQ(count("fail to create MQ_PID errno 24"), 1);
    EXPECT_FALSE(queueExists(registrationQueue()));
}

// A reply longer than the client's queue takes goes as a short error reply
// with the request's number, so the client is never left waiting.
TEST_F(DaemonLifecycle, TooLongReplyBecomesShortError) {
    startDaemon();
    RawClient client(::getpid(), 0600, 0600, true, true, 110);
    ASSERT_EQ(client.registerSelf(), 1);
    const std::string reply = client.ask(
        R"({"msgtype":"request","param":{"func":"boardstr","length":64,"method":"get","type":"manufacturer"},"trans_id":77,"type":"boardstr"})");
    EXPECT_EQ(reply, R"({"exception":"reply too long for the reply queue","msgtype":"response","result":0,"trans_id":77})");
    EXPECT_EQ(client.ask(R"({"msgtype":"request","param":{},"trans_id":78,"type":"display"})"), R"({"trans_id":78})");
}

// A board string that is not UTF-8: the reply goes with the bad bytes
// replaced.
TEST_F(DaemonLifecycle, BadBytesAreReplaced) {
    board().writeFile("/sys/class/dmi/id/board_vendor", "Bri\xffvanta\n");
    startDaemon();
    RawClient client;
    ASSERT_EQ(client.registerSelf(), 1);
    EXPECT_EQ(client.ask(R"({"msgtype":"request","param":{"func":"boardstr","length":64,"method":"get","type":"manufacturer"},"trans_id":1,"type":"boardstr"})"),
              "{\"msgtype\":\"response\",\"param\":{\"func\":\"boardstr\",\"length\":10,\"result\":1,\"type\":"
              "\"manufacturer\",\"value\":\"Bri\xef\xbf\xbdvanta\"},\"trans_id\":1,\"type\":\"boardstr\"}");
}

// The unit: root (no User=), restarted whatever the exit status.
TEST(BoardlinkdUnit, RunsAsRootAndIsAlwaysRestarted) {
    std::ifstream in(BOARDLINKD_UNIT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    const std::string unit = text.str();
    EXPECT_NE(unit.find("\nRestart=always\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nExecStart=/"), std::string::npos);
    EXPECT_EQ(unit.find("\nUser="), std::string::npos);
    EXPECT_EQ(unit.find("CapabilityBoundingSet"), std::string::npos);
}

}  // namespace
