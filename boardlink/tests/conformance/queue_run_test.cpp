// The conformance rows through libboardlink: each row with a board runs
// against the real boardlinkd on that board, a child process sharing this
// test's private queues. A row with a client call makes it through
// libboardlink.so's exports (the request is checked byte for byte in the
// daemon's debug log, then the return and the outputs); a row without one
// sends its request as it stands and checks the reply. Client-only rows
// call the handle functions compiled into this test, over a transport
// that answers with the row's reply.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "board_workdir.h"
#include "boardlink/boardlink.h"
#include "calls/client_calls.h"
#include "daemon_support.h"
#include "handle_cell.h"
#include "pipe_client.h"
#include "support/rows.h"
#include "transport.h"

namespace {

using namespace conformance;
namespace protocol = boardlink::protocol;
using boardlink::testing::DaemonProcess;
using boardlink::testing::RawClient;

// --- client-only rows

// What the client sent, and the row's reply to each request.
struct Script {
    std::string category;
    Json reply;  // the row's "reply"
    std::vector<std::string> sent;
    std::optional<std::string> pending;
};

class ScriptedTransport final : public boardlink::client::Transport {
public:
    explicit ScriptedTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    int createQueues() override { return 0; }
    bool replyQueueOpen() const override { return true; }
    bool requestQueueOpen() const override { return true; }
    bool postRegistration(const std::string&, const timespec&) override { return true; }
    bool sendRequest(const std::string& text, const timespec&) override {
        script_->sent.push_back(text);
        Json request = protocol::parse(text);
        if (protocol::isDispose(request)) return true;
        const Json& r = script_->reply;
        if (r.is_string() && r.get<std::string>() == "silence") return true;  // no answer comes
        Json reply;
        if (r.is_string()) {
            reply = Json::object();
            protocol::addError(reply, "scripted failure");
        } else {
            reply = {{"msgtype", "response"}, {"type", script_->category}};
            if (!r.is_null()) reply["param"] = r;
        }
        reply["trans_id"] = request.at("trans_id");
        script_->pending = protocol::dump(reply);
        return true;
    }
    bool receiveReply(std::string* text, const timespec&) override {
        if (!script_->pending) {
            errno = ETIMEDOUT;
            return false;
        }
        *text = *script_->pending;
        script_->pending.reset();
        return true;
    }
    void discardReplies() override { script_->pending.reset(); }
    void takeBackRequests() override {}
    void removeQueues() override {}

private:
    std::shared_ptr<Script> script_;
};

void checkOutcome(const Row& row, const ClientOutcome& outcome) {
    const Json& client = row["client"];
    EXPECT_EQ(difference(client["returns"], outcome.returns, "returns"), "");
    EXPECT_EQ(difference(client["outputs"], outcome.outputs, "outputs"), "");
}

// The request a client sent, against the row's "request": "type" the
// category, "param" byte for byte.
void checkRequest(const Row& row, const std::string& text) {
    Json request = protocol::parse(text);
    EXPECT_EQ(request.value("msgtype", ""), "request") << text;
    EXPECT_EQ(request.value("type", ""), row.category) << text;
    EXPECT_EQ(protocol::dump(request.value("param", Json())), protocol::dump(row["request"])) << text;
}

void runScripted(const Row& row) {
    SCOPED_TRACE("scripted reply");
    const ClientInvoker* invoke = clientInvoker(row["client"]["call"].get<std::string>());
    ASSERT_NE(invoke, nullptr) << "no client call " << row["client"]["call"];
    auto script = std::make_shared<Script>(Script{row.category, row.json.value("reply", Json()), {}, {}});
    // The client logs: a board of its own.
    emu::testing::ScopedBoard board("empty");
    boardlink::testing::WorkInBoard work(board.board().root());
    {
        TeskPipeClient client(std::make_unique<ScriptedTransport>(script));
        boardlink::handle::HandleCell cell{&client};
        checkOutcome(row, (*invoke)(ClientApi::builtIn(), &cell, row["client"]));
        if (row["request"].is_null()) {
            EXPECT_TRUE(script->sent.empty()) << "sent " << script->sent.front();
        } else {
            ASSERT_EQ(script->sent.size(), 1u);
            checkRequest(row, script->sent.front());
        }
    }
}

// --- rows against boardlinkd

// Queue memory is counted per user across all namespaces (and root may not
// raise its limit here), so even small queues can find no room for a while
// when other programs' tests hold theirs (EMFILE). Such a step is tried
// again, within the patience.
enum class Attempt { Done, NoRoom, Failed };
bool whileNoQueueRoom(const std::function<Attempt()>& attempt) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        Attempt a = attempt();
        if (a != Attempt::NoRoom) return a == Attempt::Done;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

const ClientApi& library() {
    static const ClientApi api = ClientApi::library(BOARDLINK_SO);
    return api;
}

class DaemonRun {
public:
    explicit DaemonRun(const Row& row)
        : row_(row), board_(row["board"]["profile"].get<std::string>()), work_(board_.board().root()) {
        ::UninitTeskIoLib();
        boardio::ResetLoggerForTesting();
        boardio::ResetConfigPathsForTesting();
        prepareBoard(board(), row["board"]);
        board().writeFile(boardlink::testing::kConfigFile,
                          "<?xml version=\"1.0\"?>\n<Config>\n<MinLogLevel>DEBUG</MinLogLevel>\n</Config>\n");
        ::mq_unlink(boardlink::testing::queueName(protocol::kRegistrationQueue).c_str());
        started_ = whileNoQueueRoom([&] {
            const int stops = count("enter onStop"), noRoom = count("fail to create MQ_PID errno 24");
            daemon_ = std::make_unique<DaemonProcess>(board().stateDir() + "/boardlinkd.stderr");
            boardlink::testing::eventually([&] { return count("enter onStart") > 0 || count("enter onStop") > stops; });
            if (count("enter onStart") > 0) return Attempt::Done;
            daemon_->wait();
            return count("fail to create MQ_PID errno 24") > noRoom ? Attempt::NoRoom : Attempt::Failed;
        });
    }
    ~DaemonRun() {
        if (daemon_->running()) daemon_->signal(SIGTERM);
        daemon_->wait();
        ::mq_unlink(boardlink::testing::queueName(protocol::kRegistrationQueue).c_str());
    }

    bool started() const { return started_; }
    const emu::Board& board() const { return board_.board(); }

    // Requests of the row's category as raw texts; each reply without its
    // "trans_id" (null when none came).
    Json ask(const Json& param) {
        std::unique_ptr<RawClient> client;
        whileNoQueueRoom([&] {
            client.reset();  // its queues go before the next are made under the same names
            client = std::make_unique<RawClient>();
            return client->requestFd() >= 0 && client->replyFd() >= 0 ? Attempt::Done : Attempt::NoRoom;
        });
        RawClient& raw = *client;
        EXPECT_EQ(raw.registerSelf(), 1);
        const uint32_t transId = 7;
        std::string text = raw.ask(protocol::dump(protocol::request(row_.category, param, transId)));
        raw.send(protocol::dump(protocol::disposeMessage(transId + 1)));
        if (text.empty()) return nullptr;
        Json reply = protocol::parse(text);
        EXPECT_EQ(reply.value("trans_id", 0u), transId) << text;
        if (reply.is_object()) reply.erase("trans_id");
        return reply;
    }

    // The row's client call through libboardlink.so; what the daemon
    // received from it meanwhile (dispose messages aside) and its replies.
    ClientOutcome call(std::vector<std::string>* received, std::vector<std::string>* replies) {
        const ClientApi& api = library();
        void* handle = nullptr;
        int registered = 0;
        whileNoQueueRoom([&] {
            if (handle) CONFORMANCE_EXPORT(api, DisposeTeskCHwIoMgrApiClass)(handle);
            handle = CONFORMANCE_EXPORT(api, CreateTeskCHwIoManagerApiClass)();
            bool ready = false;
            registered = CONFORMANCE_EXPORT(api, _IsBridgeServiceReady)(handle, &ready);
            return registered == protocol::kClientQueueMissing ? Attempt::NoRoom : Attempt::Done;
        });
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(registered, 1);
        const size_t seen = logMessages(board()).size();
        ClientOutcome outcome =
            (*clientInvoker(row_["client"]["call"].get<std::string>()))(api, handle, row_["client"]);
        const auto lines = logMessages(board());
        const std::string head = "Received message from client " + std::to_string(::getpid()) + ": ";
        for (size_t i = seen; i < lines.size(); ++i) {
            if (lines[i].rfind(head, 0) == 0) received->push_back(lines[i].substr(head.size()));
            if (lines[i].rfind("Response ", 0) == 0) replies->push_back(lines[i].substr(9));
        }
        CONFORMANCE_EXPORT(api, DisposeTeskCHwIoMgrApiClass)(handle);
        return outcome;
    }

private:
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& m : logMessages(board())) n += m == text;
        return n;
    }

    const Row& row_;
    emu::testing::ScopedBoard board_;
    boardlink::testing::WorkInBoard work_;  // the client's relative paths stay in the tree
    std::unique_ptr<DaemonProcess> daemon_;
    bool started_ = false;
};

void runAgainstDaemon(const Row& row) {
    SCOPED_TRACE("boardlinkd on " + row["board"]["profile"].get<std::string>());
    DaemonRun run(row);
    ASSERT_TRUE(run.started()) << "boardlinkd did not start";
    for (const Json& step : row.json.value("before", Json::array()))
        ASSERT_EQ(replyDifference(step["reply"], row.category, run.ask(step["request"])), "")
            << "before: " << step["request"];

    if (row.has("client")) {
        ASSERT_NE(clientInvoker(row["client"]["call"].get<std::string>()), nullptr)
            << "no client call " << row["client"]["call"];
        std::vector<std::string> received, replies;
        checkOutcome(row, run.call(&received, &replies));
        if (row["request"].is_null()) {
            EXPECT_TRUE(received.empty()) << "sent " << received.front();
        } else {
            ASSERT_EQ(received.size(), 1u);
            checkRequest(row, received.front());
            ASSERT_EQ(replies.size(), 1u);
            Json reply = protocol::parse(replies.front());
            reply.erase("trans_id");
            EXPECT_EQ(replyDifference(row["reply"], row.category, reply), "");
        }
    } else {
        EXPECT_EQ(replyDifference(row["reply"], row.category, run.ask(row["request"])), "");
    }

    const Json after = row.json.value("after", Json::object());
    for (const std::string& m : boardStateDifferences(run.board(), after)) ADD_FAILURE() << m;
    for (const Json& step : after.value("requests", Json::array()))
        EXPECT_EQ(replyDifference(step["reply"], row.category, run.ask(step["request"])), "")
            << "after: " << step["request"];
    EXPECT_TRUE(run.board().violations().empty());
}

// The rows in parts, each a test of its own: one run of every row takes
// about a minute on a quiet machine, several on a busy one, and no part
// may come near the test timeout there.
constexpr int kQueueRunParts = 6;

class QueueRun : public ::testing::TestWithParam<int> {};

TEST_P(QueueRun, Rows) {
    boardlink::testing::useSmallQueues();
    std::vector<std::string> problems;
    const auto rows = loadRows(&problems);
    if (GetParam() == 0)
        for (const auto& p : problems) ADD_FAILURE() << p;
    int daemonRows = 0, scriptedRows = 0, index = 0;
    for (const Row& row : rows) {
        if (row.only == "handler") continue;
        if (index++ % kQueueRunParts != GetParam()) continue;
        SCOPED_TRACE(row.label());
        if (row.only == "client") {
            runScripted(row);
            ++scriptedRows;
        } else {
            runAgainstDaemon(row);
            ++daemonRows;
        }
    }
    EXPECT_GT(daemonRows, 0);
    std::printf("part %d of %d: %d rows against boardlinkd, %d against scripted replies\n", GetParam() + 1,
                kQueueRunParts, daemonRows, scriptedRows);
}

INSTANTIATE_TEST_SUITE_P(Conformance, QueueRun, ::testing::Range(0, kQueueRunParts));

}  // namespace
