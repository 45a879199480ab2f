// The real boardlinkd answering raw protocol texts: malformed input never
// stops or confuses it, and each text gets the reply the protocol gives.
#include "daemon_support.h"

namespace {

using namespace boardlink::testing;

class DaemonProtocol : public DaemonTest {};

bool isErrorReply(const std::string& text, const std::string& exceptionPrefix) {
    Json reply = boardlink::protocol::parse(text);
    return reply.value("msgtype", "") == "response" && reply.value("result", -1) == 0 &&
           reply.value("exception", "").rfind(exceptionPrefix, 0) == 0;
}

TEST_F(DaemonProtocol, EachTextGetsItsReplyAndTheNextIsServed) {
    startDaemon();
    RawClient client;
    ASSERT_EQ(client.registerSelf(), 1);

    struct Case {
        std::string request;
        std::string reply;            // exact text, or
        std::string errorException;   // an error reply whose "exception" starts so
    };
    const std::string parseError = "[json.exception.parse_error.101]";
    const Case cases[] = {
        {"hello", "", parseError},
        {R"({"msgtype":"request","param":{"func":"beep")", "", parseError},
        {"{\"msgtype\":\"request\",\"param\":{},\"trans_id\":3,\"type\":\"be\xff\"}", "", parseError},
        {R"({"msgtype":"request","trans_id":5,"type":"beep"})", "null", ""},
        {R"({"msgtype":"request","param":{},"trans_id":7,"type":"display"})", R"({"trans_id":7})", ""},
        {R"({"msgtype":"request","param":{"func":"brightness","method":"get"},"trans_id":4294967295,"type":"display"})",
         R"({"trans_id":4294967295})", ""},
        {R"({"msgtype":"request","param":{},"type":"nothing"})", "null", ""},
        // A boolean is no number: the error reply, with the request's number.
        {R"({"msgtype":"request","param":{"duration":10,"freq":true,"func":"beep","method":"set"},"trans_id":11,"type":"beep"})",
         R"({"exception":"[json.exception.type_error.302] type must be number, but is boolean","msgtype":"response","result":0,"trans_id":11})",
         ""},
        {R"({"msgtype":"request","param":{"func":"beep","method":"get"},"trans_id":12,"type":"beep"})",
         R"({"msgtype":"response","param":{"func":"beep","method":"get","result":0},"trans_id":12,"type":"beep"})", ""},
        {R"({"msgtype":"request","param":{"func":"beep","method":"set"},"trans_id":13,"type":"beep"})",
         R"({"msgtype":"response","param":{"func":"beep","method":"set","result":0},"trans_id":13,"type":"beep"})", ""},
        // A "trans_id" that is no number spoils the reply after the handler ran.
        {R"({"msgtype":"request","param":{"func":"beep","method":"get"},"trans_id":"x","type":"beep"})", "",
         "[json.exception.type_error.302]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string reply = client.ask(c.request);
        if (c.errorException.empty())
            EXPECT_EQ(reply, c.reply);
        else
            EXPECT_TRUE(isErrorReply(reply, c.errorException)) << reply;
    }
    EXPECT_TRUE(daemon().running());
    EXPECT_EQ(countPrefix("parse json error: "), 5);
}

// The dispose message is never answered, also with other members; the
// client is let go, and its next request is not read.
TEST_F(DaemonProtocol, DisposeIsNotAnswered) {
    startDaemon();
    RawClient client;
    ASSERT_EQ(client.registerSelf(), 1);
    client.send(R"({"dispose":"","msgtype":"request","trans_id":20})");
    client.send(R"({"msgtype":"request","param":{},"trans_id":21,"type":"display"})");
    // Registered again: the waiting request is read now.
    client.registerText(std::to_string(client.pid()));
    EXPECT_EQ(client.nextReply(), R"({"msgtype":"response","param":{"result":1},"type":"bridge"})");
    EXPECT_EQ(client.nextReply(), R"({"trans_id":21})");
    EXPECT_EQ(RawClient::waiting(client.replyFd()), 0);
    EXPECT_EQ(count("Close qid_c2s queue successfully."), 1);
}

// Texts that are no process id open nothing and get no answer; digits
// followed by letters register the process of the digits.
TEST_F(DaemonProtocol, RegistrationTexts) {
    DaemonProcess& d = startDaemon();
    RawClient client;
    const int before = d.openDescriptors();
    for (const char* text : {"0", "-5", "abc", ""}) client.registerText(text);
    client.registerText(std::to_string(client.pid()) + "abc");
    EXPECT_EQ(client.nextReply(), R"({"msgtype":"response","param":{"result":1},"type":"bridge"})");
    EXPECT_EQ(RawClient::waiting(client.replyFd()), 0);
    // The descriptors of the one client.
    EXPECT_EQ(d.openDescriptors(), before + kDescriptorsPerClient);
    EXPECT_EQ(client.ask(R"({"msgtype":"request","param":{},"trans_id":1,"type":"display"})"), R"({"trans_id":1})");
}

}  // namespace
