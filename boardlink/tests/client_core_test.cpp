// TeskPipeClient's core and its beep, board-string and display methods over
// a transport of the test's own: what goes out, and which replies count.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_workdir.h"
#include "pipe_client.h"

namespace {

using boardlink::client::Transport;
using Json = boardlink::protocol::Json;
namespace protocol = boardlink::protocol;

// What the fake queues saw and hold; the test keeps it, the client owns the
// transport.
struct Queues {
    int creationError = 0;
    bool replyOpen = true;
    bool requestOpen = true;
    bool daemon = true;
    std::vector<std::string> registrations;
    std::vector<std::string> sent;
    std::deque<std::string> replies;
    // The daemon's side: called with each request sent, and with each
    // registration posted; they put what arrives next on the reply queue.
    std::function<void(const Json& request)> serve;
    std::function<void()> registered;
    int discarded = 0;
    int takenBack = 0;
    bool removed = false;
};

class FakeTransport final : public Transport {
public:
    explicit FakeTransport(std::shared_ptr<Queues> q) : q_(std::move(q)) {}
    int createQueues() override { return q_->creationError; }
    bool replyQueueOpen() const override { return q_->replyOpen; }
    bool requestQueueOpen() const override { return q_->requestOpen; }
    bool postRegistration(const std::string& text, const timespec&) override {
        if (!q_->daemon) {
            errno = ENOENT;
            return false;
        }
        q_->registrations.push_back(text);
        if (q_->registered) q_->registered();
        return true;
    }
    bool sendRequest(const std::string& text, const timespec&) override {
        q_->sent.push_back(text);
        if (q_->serve) q_->serve(protocol::parse(text));
        return true;
    }
    bool receiveReply(std::string* text, const timespec&) override {
        if (q_->replies.empty()) {
            errno = ETIMEDOUT;
            return false;
        }
        *text = q_->replies.front();
        q_->replies.pop_front();
        return true;
    }
    void discardReplies() override {
        q_->discarded += static_cast<int>(q_->replies.size());
        q_->replies.clear();
    }
    void takeBackRequests() override { ++q_->takenBack; }
    void removeQueues() override { q_->removed = true; }

private:
    std::shared_ptr<Queues> q_;
};

class ClientCore : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board().mkdirs("/var/log/brivanta");
        work_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
        q_ = std::make_shared<Queues>();
    }
    void TearDown() override {
        client_.reset();
        work_.reset();
        BoardTest::TearDown();
    }
    TeskPipeClient& client() {
        if (!client_) client_ = std::make_unique<TeskPipeClient>(std::make_unique<FakeTransport>(q_));
        return *client_;
    }
    // A daemon that answers every request with this "param" (and the
    // request's own number).
    void answerWith(const Json& param) {
        q_->serve = [this, param](const Json& request) {
            q_->replies.push_back(protocol::dump(Json{{"msgtype", "response"},
                                                      {"param", param},
                                                      {"trans_id", request.at("trans_id")},
                                                      {"type", request.at("type")}}));
        };
    }
    Json lastSent() const { return protocol::parse(q_->sent.back()); }

    std::unique_ptr<boardlink::testing::WorkInBoard> work_;
    std::shared_ptr<Queues> q_;
    std::unique_ptr<TeskPipeClient> client_;
};

TEST_F(ClientCore, RequestsReadByteForByteAndNumbersRiseByOne) {
    answerWith({{"result", 1}});
    EXPECT_EQ(client().Beep(2000, 150), 1);
    const uint32_t first = lastSent().at("trans_id").get<uint32_t>();
    EXPECT_EQ(q_->sent.back(), R"({"msgtype":"request","param":{"duration":150,"freq":2000,"func":"beep","method":"set"},"trans_id":)" +
                                   std::to_string(first) + R"(,"type":"beep"})");
    unsigned int value = 5;
    EXPECT_EQ(client().DisplayGetBrightness(3, &value), 1);
    EXPECT_EQ(q_->sent.back(), R"({"msgtype":"request","param":{"func":"brightness","method":"get"},"trans_id":)" +
                                   std::to_string(first + 1) + R"(,"type":"display"})");
    EXPECT_EQ(value, 5u);  // no output is read from a display reply
    client_.reset();
    EXPECT_EQ(q_->sent.back(), R"({"dispose":"","trans_id":)" + std::to_string(first + 2) + "}");
    EXPECT_TRUE(q_->removed);
}

std::string registrationReply(int result) { return protocol::dump(protocol::registrationReply(result)); }

std::string replyText(uint32_t transId, int result, const char* type = "beep") {
    return protocol::dump(
        Json{{"msgtype", "response"}, {"param", {{"result", result}}}, {"trans_id", transId}, {"type", type}});
}

// Only the registration reply counts for registration, and only the reply
// with the request's own number for a request; what already waited when a
// call began is dropped unread.
TEST_F(ClientCore, StaleRepliesAreSkipped) {
    q_->replies = {replyText(9, 1)};
    q_->registered = [this] {
        q_->replies = {replyText(5, 1), "not json", registrationReply(1)};
    };
    bool ready = false;
    EXPECT_EQ(client().IsBridgeServiceReady(&ready), 1);
    EXPECT_TRUE(ready);
    EXPECT_EQ(q_->discarded, 1);
    EXPECT_EQ(q_->registrations, std::vector<std::string>{std::to_string(::getpid())});

    q_->replies = {"left over"};
    q_->serve = [this](const Json& request) {
        const uint32_t id = request.at("trans_id").get<uint32_t>();
        q_->replies = {registrationReply(1), replyText(id - 1, 1), replyText(id + 1, 1), R"({"trans_id":"x"})",
                       replyText(id, -2)};
    };
    EXPECT_EQ(client().Beep(1000, 10), -2);
    EXPECT_EQ(q_->discarded, 2);
    EXPECT_TRUE(q_->replies.empty());
    EXPECT_EQ(q_->takenBack, 0);
}

TEST_F(ClientCore, RegistrationResults) {
    struct Case {
        const char* name;
        std::vector<std::string> arriving;
        int result;
        bool ready;
    };
    const Case cases[] = {
        {"refused", {registrationReply(0)}, 0, false},
        {"no result", {R"({"msgtype":"response","param":{},"type":"bridge"})"}, 0, false},
        {"no param", {R"({"msgtype":"response","type":"bridge"})"}, 0, false},
        {"nothing in time", {}, 0, false},
        {"only another reply", {replyText(1, 1)}, 0, false},
        {"registered", {registrationReply(1)}, 1, true},
    };
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(50));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q_->registered = [this, &c] { q_->replies.assign(c.arriving.begin(), c.arriving.end()); };
        bool ready = false;
        EXPECT_EQ(client().IsBridgeServiceReady(&ready), c.result);
        EXPECT_EQ(ready, c.ready);
    }
    // A null flag is not written.
    q_->registered = [this] { q_->replies = {registrationReply(1)}; };
    EXPECT_EQ(client().IsBridgeServiceReady(nullptr), 1);
    // No daemon: the pid cannot be posted.
    q_->daemon = false;
    bool ready = true;
    EXPECT_EQ(client().IsBridgeServiceReady(&ready), -65535);
    EXPECT_TRUE(ready);  // never set to false
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(0));
}

// A queue that could not be made: registration reports it without posting,
// as -65534 only when the creation ran out of queue descriptors or memory.
TEST_F(ClientCore, MissingQueues) {
    struct Case {
        int error;
        bool replyOpen, requestOpen;
        int result;
    };
    for (const Case c : {Case{EMFILE, false, false, -65534}, Case{EMFILE, true, false, -65534},
                         Case{EEXIST, true, false, 0}, Case{EACCES, false, false, 0}}) {
        SCOPED_TRACE(c.error);
        q_ = std::make_shared<Queues>();
        q_->creationError = c.error;
        q_->replyOpen = c.replyOpen;
        q_->requestOpen = c.requestOpen;
        client_.reset();
        bool ready = false;
        errno = 0;  // what errno says at the call does not matter
        EXPECT_EQ(client().IsBridgeServiceReady(&ready), c.result);
        EXPECT_TRUE(q_->registrations.empty());
        EXPECT_FALSE(ready);
    }
}

// A call that gets no reply in time reports failure and takes its request
// back, so it never runs later.
TEST_F(ClientCore, TimedOutRequestIsTakenBack) {
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(20));
    EXPECT_EQ(client().Beep(1000, 10), 0);
    EXPECT_EQ(q_->takenBack, 1);
    EXPECT_EQ(q_->sent.size(), 1u);
    TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds(0));
}

TEST_F(ClientCore, BoardStrings) {
    // Ids outside 1..7 and outputs that cannot be written: -1, nothing sent.
    char buffer[16];
    unsigned int length = sizeof buffer;
    EXPECT_EQ(client().HwmBoardStrGetData(0, buffer, &length), -1);
    EXPECT_EQ(client().HwmBoardStrGetData(8, buffer, &length), -1);
    EXPECT_EQ(client().HwmBoardStrGetData(1, buffer, nullptr), -1);
    EXPECT_EQ(client().HwmBoardStrGetData(1, nullptr, &length), -1);
    EXPECT_TRUE(q_->sent.empty());

    struct Case {
        Json param;
        unsigned int size;
        int result;
        unsigned int length;
        std::string buffer;  // what the buffer starts with after the call
    };
    const Case cases[] = {
        {{{"func", "boardstr"}, {"length", 9}, {"result", 1}, {"type", "manufacturer"}, {"value", "Brivanta"}}, 16, 1, 9,
         std::string("Brivanta\0\xaa", 10)},
        // The daemon's -4 with the size needed; the buffer untouched.
        {{{"func", "boardstr"}, {"length", 9}, {"result", -4}, {"type", "manufacturer"}}, 0, -4, 9, "\xaa\xaa"},
        // A value that would not fit with its zero is not copied.
        {{{"length", 9}, {"result", 1}, {"value", "Brivanta"}}, 8, -4, 9, "\xaa\xaa"},
        {{{"length", 0}, {"result", -2}}, 16, -2, 0, "\xaa\xaa"},
        // An unknown name's -1 and anything else: 0.
        {{{"length", 16}, {"result", -1}}, 16, 0, 16, "\xaa\xaa"},
        {{{"result", 7}}, 16, 0, 16, "\xaa\xaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param.dump());
        answerWith(c.param);
        std::memset(buffer, 0xaa, sizeof buffer);
        length = c.size;
        EXPECT_EQ(client().HwmBoardStrGetData(1, buffer, &length), c.result);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(std::string(buffer, c.buffer.size()), c.buffer);
        EXPECT_EQ(lastSent().at("param"), (Json{{"func", "boardstr"}, {"length", c.size}, {"method", "get"},
                                               {"type", "manufacturer"}}));
    }
}

// "display" has no server: the unknown-category reply has no "param".
TEST_F(ClientCore, DisplayMethodsReturnZero) {
    q_->serve = [this](const Json& request) {
        q_->replies = {protocol::dump(Json{{"trans_id", request.at("trans_id")}})};
    };
    unsigned int value = 5;
    EXPECT_EQ(client().DisplayBackLightGetEnable(0, &value), 0);
    EXPECT_EQ(client().DisplayBackLightSetEnable(0, 1), 0);
    EXPECT_EQ(lastSent().at("param"), (Json{{"enable", 1}, {"func", "backlight"}, {"method", "set"}}));
    EXPECT_EQ(client().DisplayGetBrightness(0, &value), 0);
    EXPECT_EQ(client().DisplaySetBrightness(0, 80), 0);
    EXPECT_EQ(lastSent().at("param"), (Json{{"func", "brightness"}, {"method", "set"}, {"value", 80}}));
    EXPECT_EQ(value, 5u);
}

TEST_F(ClientCore, OneClientPerProcess) {
    client();
    EXPECT_THROW(TeskPipeClient(std::make_unique<FakeTransport>(q_)), std::logic_error);
    client_.reset();
    EXPECT_NO_THROW(client());
}

}  // namespace
