// TeskPipeClient's USB power methods over scripted transports: the checks
// (-2 for a switch, -1 for any other fault), the requests, the reply
// mappings, the name list's copy and how long a refresh waits for its answer.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_workdir.h"
#include "scripted_client_test.h"

namespace {

using boardlink::protocol::Json;
using boardlink::testing::ScriptedClient;
namespace protocol = boardlink::protocol;
using namespace std::chrono_literals;

constexpr const char* kUsb = "usbpower";

// The usual round in these tests: script an answer with c().reply, call the client through c(),
// then check the result, the outputs and the request that the script recorded.
class UsbPowerClient : public boardlink::testing::ScriptedClientTest {
protected:
    // Needs a request to have been sent, since it reads the last one.
    std::string lastParam() { return protocol::dump(c().script->lastRequest()->at("param")); }
};

TEST_F(UsbPowerClient, ChecksBeforeAnythingIsSent) {
    bool on = true;
    unsigned int byte = 7;
    int nr = 7;
    char buffer[8] = "xxxxxxx";
    char empty[] = "";
    char port[] = "USB1";
    // Switch numbers run from 0 to 9, so 10 and -1 are the nearest values outside; 9 is accepted
    // in the next test.
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(10, &on), -2);
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(-1, &on), -2);
    // Two faults at once: the switch number decides, giving -2. With a good switch the same null
    // pointer gives -1.
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(10, nullptr), -2);
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(3, nullptr), -1);
    EXPECT_EQ(c()->GetUsbPowerStatusByGroup(nullptr), -1);
    EXPECT_EQ(c()->GetUsbPowerSWSupport(nullptr), -1);
    EXPECT_EQ(c()->SetUsbPowerBySingle(10, true), -2);
    // A group value has one bit per switch. 1024 is bit 10, the first past switches 0 to 9, while
    // 1023 sets all ten and is accepted.
    EXPECT_EQ(c()->SetUsbPowerByGroup(1024), -1);
    EXPECT_EQ(c()->RefreshUsbPowerBySingle(10, 10), -2);
    EXPECT_EQ(c()->RefreshUsbPowerBySingle(2, -1), -1);
    EXPECT_EQ(c()->RefreshUsbPowerByGroup(1024, 10), -1);
    EXPECT_EQ(c()->RefreshUsbPowerByGroup(6, INT_MIN), -1);
    EXPECT_EQ(c()->GetUsbPowerAvailableUsbPort(10, buffer, 8), -2);
    EXPECT_EQ(c()->GetUsbPowerAvailableUsbPort(2, buffer, -1), -1);
    EXPECT_EQ(c()->GetUsbPowerAvailableUsbPort(2, nullptr, 64), -1);
    EXPECT_EQ(c()->GetUsbPowerCorrespondingSwitch(empty, &nr), -1);
    EXPECT_EQ(c()->GetUsbPowerCorrespondingSwitch(nullptr, &nr), -1);
    EXPECT_EQ(c()->GetUsbPowerCorrespondingSwitch(port, nullptr), -1);
    // A name no request can carry: refused, nothing escapes.
    char notUtf8[] = "USB\xff";
    EXPECT_EQ(c()->GetUsbPowerCorrespondingSwitch(notUtf8, &nr), -1);
    // Every refusal above was decided in the client, without a request.
    EXPECT_EQ(c().sent(), 0u);
    EXPECT_TRUE(on);
    // Both numbers must still be 7, as they were set at the top.
    EXPECT_EQ(byte + static_cast<unsigned int>(nr), 14u);
    EXPECT_STREQ(buffer, "xxxxxxx");
}

TEST_F(UsbPowerClient, RequestsAndMappings) {
    struct Case {
        const char* what;
        std::function<int(TeskPipeClient&)> call;
        const char* param;
    };
    // In a group value bit n stands for switch n: 6 is 2 + 4, so switches 1 and 2.
    const Case cases[] = {
        {"set switch 9 on", [](auto& t) { return t.SetUsbPowerBySingle(9, true); },
         R"({"enable":true,"func":"usbpower","method":"set","switchnr":9})"},
        {"set the group 1023", [](auto& t) { return t.SetUsbPowerByGroup(1023); },
         R"({"func":"usbpower","method":"set","switchbyte":1023})"},
        {"refresh switch 2 at once", [](auto& t) { return t.RefreshUsbPowerBySingle(2, 0); },
         R"({"func":"usbpower","interval":0,"method":"refresh","switchnr":2})"},
        {"refresh switches 1 and 2", [](auto& t) { return t.RefreshUsbPowerByGroup(6, 10); },
         R"({"func":"usbpower","interval":10,"method":"refresh","switchbyte":6})"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // An answer of -1 or -2 comes back as 0, so a negative value from these calls means that
        // the client refused the arguments itself.
        for (int result : {1, 0, -1, -2}) {
            c().reply({{"result", result}}, kUsb);
            EXPECT_EQ(k.call(*c().client), result == 1 ? 1 : 0) << result;
            // The expected texts list their keys in alphabetical order, the order in which they
            // are dumped, so plain string comparison works.
            EXPECT_EQ(lastParam(), k.param);
        }
    }

    bool on = false;
    c().reply({{"isenable", true}, {"result", 1}}, kUsb);
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(3, &on), 1);
    EXPECT_EQ(lastParam(), R"({"func":"usbpower","method":"get","switchnr":3})");
    EXPECT_TRUE(on);
    unsigned int byte = 7;
    c().reply({{"result", 1}, {"switchbyte", 5}}, kUsb);
    EXPECT_EQ(c()->GetUsbPowerStatusByGroup(&byte), 1);
    EXPECT_EQ(lastParam(), R"({"func":"usbpower","group":"group","method":"get"})");
    EXPECT_EQ(byte, 5u);
    c().reply({{"result", 1}}, kUsb);  // no "support": 0
    EXPECT_EQ(c()->GetUsbPowerSWSupport(&byte), 1);
    EXPECT_EQ(lastParam(), R"({"func":"usbpower","method":"get","swsupport":"swsupport"})");
    // The call before left 5 here, so 0 shows that the output was written and not skipped.
    EXPECT_EQ(byte, 0u);
    int nr = 7;
    // c3 a9 is a valid UTF-8 sequence, so this name goes through where the lone ff byte above was
    // refused, and its bytes appear in the request unescaped.
    char port[] = "USB\xc3\xa9";
    c().reply({{"result", 1}, {"switchnr", 2}}, kUsb);
    EXPECT_EQ(c()->GetUsbPowerCorrespondingSwitch(port, &nr), 1);
    EXPECT_EQ(lastParam(), "{\"func\":\"usbpower\",\"method\":\"get\",\"usbportname\":\"USB\xc3\xa9\"}");
    EXPECT_EQ(nr, 2);
    // Anything else leaves the outputs alone.
    c().reply({{"isenable", false}, {"result", -2}}, kUsb);
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(3, &on), 0);
    // The result is 1, but "isenable" is a number and not a boolean, so the whole call counts as
    // failed.
    c().reply({{"isenable", 0}, {"result", 1}}, kUsb);
    EXPECT_EQ(c()->GetUsbPowerStatusBySingle(3, &on), 0);
    // Still true from the successful read above; both failed answers carried a false or 0 that
    // would show if it had been copied.
    EXPECT_TRUE(on);
}

// The names with their zero, never past bufferSize bytes, whatever the
// reply holds; the buffers are exactly their size (the sanitizer sees any
// overrun).
TEST_F(UsbPowerClient, NameListCopy) {
    // Runs one call on a buffer filled with x and returns the whole buffer, so bytes after the
    // zero can be checked too.
    auto names = [&](int size, const Json& reply, int* result) {
        std::vector<char> buffer(static_cast<size_t>(size), 'x');
        c().reply(reply, kUsb);
        *result = c()->GetUsbPowerAvailableUsbPort(2, size ? buffer.data() : reinterpret_cast<char*>(&buffer), size);
        return std::string(buffer.begin(), buffer.end());
    };
    int result = 0;
    // Nine characters and the zero take 10 of the 12 bytes, and two x remain. The length 12 is
    // given because the literal has a zero inside.
    EXPECT_EQ(names(12, {{"result", 1}, {"usbportnamelist", "USB3,USB4"}}, &result), std::string("USB3,USB4\0xx", 12));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lastParam(), R"({"bufsize":12,"func":"usbpower","method":"get","switchnr":2})");
    // The list is 14 characters long: five are kept and the sixth byte is the zero, even though
    // this cuts a name list after its comma.
    EXPECT_EQ(names(6, {{"result", 1}, {"usbportnamelist", "USB1,USB2,USB3"}}, &result), std::string("USB1,\0", 6));
    EXPECT_EQ(result, 1);
    // A missing list counts as an empty one: a single zero is written and the rest is left alone.
    EXPECT_EQ(names(4, {{"result", 1}}, &result), std::string("\0xxx", 4));
    EXPECT_EQ(result, 1);
    // Did not fit (-4), or a list of the wrong kind: 0, the buffer as it was.
    EXPECT_EQ(names(4, {{"result", -4}}, &result), "xxxx");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(names(4, {{"result", 1}, {"usbportnamelist", 12}}, &result), "xxxx");
    EXPECT_EQ(result, 0);
}

// How far ahead of now a deadline lies.
std::chrono::milliseconds ahead(const timespec& deadline) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The nanosecond part may be negative and the sum still holds: from 10.9 s to 12.1 s is 2 s -
    // 800 ms = 1200 ms.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(deadline.tv_sec - now.tv_sec) + std::chrono::nanoseconds(deadline.tv_nsec - now.tv_nsec));
}

// A transport that answers every request at once with result 1 and keeps
// how far ahead the deadlines the client gave it lay when given (taken
// then, so a slow machine between the call and the check changes nothing).
struct Deadlines {
    // One entry for each wait for a reply, in call order.
    std::vector<std::chrono::milliseconds> receive;
};

class DeadlineTransport final : public boardlink::client::Transport {
public:
    explicit DeadlineTransport(std::shared_ptr<Deadlines> d) : d_(std::move(d)) {}
    // The queue calls and the registration report success, so that the client goes on to send its
    // requests.
    int createQueues() override { return 0; }
    bool replyQueueOpen() const override { return true; }
    bool requestQueueOpen() const override { return true; }
    bool postRegistration(const std::string&, const timespec&) override { return true; }
    bool sendRequest(const std::string& text, const timespec&) override {
        Json request = protocol::parse(text);
        // A dispose request gets no answer. Others get one with their own "trans_id", which ties
        // it to the request.
        if (!protocol::isDispose(request))
            pending_ = protocol::dump(
                Json{{"msgtype", "response"}, {"param", {{"result", 1}}}, {"trans_id", request.at("trans_id")}});
        return true;
    }
    bool receiveReply(std::string* text, const timespec& deadline) override {
        d_->receive.push_back(ahead(deadline));
        *text = pending_;
        return true;
    }
    void discardReplies() override {}
    void takeBackRequests() override {}
    void removeQueues() override {}

private:
    std::shared_ptr<Deadlines> d_;
    std::string pending_;
};

class UsbPowerRefresh : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        // The base must come first, because the next line already uses the board.
        BoardTest::SetUp();
        board().mkdirs("/var/log/brivanta");
        // A known base wait, so that the test can work out each deadline as 2000 ms plus the
        // interval.
        TeskPipeClient::SetReplyWaitForTesting(2000ms);
    }
    void TearDown() override {
        // The wait belongs to the class and not to one client, so it would otherwise carry over
        // into later tests.
        TeskPipeClient::SetReplyWaitForTesting(0ms);
        BoardTest::TearDown();
    }
};

// boardlinkd answers a refresh only after its interval: the client waits
// that much longer for the answer.
TEST_F(UsbPowerRefresh, WaitsTheIntervalLongerForItsAnswer) {
    // Shared with the transport that the client owns, so the record can still be read once the
    // client is gone.
    auto deadlines = std::make_shared<Deadlines>();
    {
        // Declared before the client and so destroyed after it: the client's destructor still runs
        // inside the board's directory.
        boardlink::testing::WorkInBoard work(board().root());
        TeskPipeClient client(std::make_unique<DeadlineTransport>(deadlines));
        ASSERT_EQ(client.SetUsbPowerBySingle(2, true), 1);
        ASSERT_EQ(client.RefreshUsbPowerBySingle(2, 8000), 1);
        ASSERT_EQ(client.RefreshUsbPowerByGroup(6, 10000), 1);
    }
    // One wait for each of the three calls; creating and destroying the client adds none.
    ASSERT_EQ(deadlines->receive.size(), 3u);
    // A set has no interval, so the plain 2000 ms apply. The lower bounds here and below allow
    // almost a second to pass between computing a deadline and recording it.
    EXPECT_LE(deadlines->receive[0], 2000ms);
    EXPECT_GT(deadlines->receive[0], 1000ms);
    // 2000 + 8000 ms.
    EXPECT_LE(deadlines->receive[1], 10000ms);
    EXPECT_GT(deadlines->receive[1], 9000ms);
    // 2000 + 10000 ms: a group refresh is extended in the same way as a single one.
    EXPECT_LE(deadlines->receive[2], 12000ms);
    EXPECT_GT(deadlines->receive[2], 11000ms);
}

}  // namespace
