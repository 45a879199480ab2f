// A transport for client tests: it records every request text the client
// sends and answers each with the next scripted reply (a missing one is no
// reply: the receive times out). No queues, no daemon.
#pragma once

#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardlink/protocol.h"
#include "pipe_client.h"
#include "transport.h"

namespace boardlink::testing {

struct Script {
    std::vector<std::string> sent;
    // One entry per request, taken when it is sent: the reply text, or
    // nothing for a request that gets no reply.
    std::deque<std::optional<std::string>> replies;
    // The request's "trans_id" is put into each reply that is a JSON object,
    // so the client takes it as the answer.
    bool matchTransId = true;

    std::optional<protocol::Json> lastRequest() const {
        if (sent.empty()) return std::nullopt;
        return protocol::parse(sent.back());
    }
};

class ScriptedTransport final : public client::Transport {
public:
    explicit ScriptedTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    int createQueues() override { return 0; }
    bool replyQueueOpen() const override { return true; }
    bool requestQueueOpen() const override { return true; }
    bool postRegistration(const std::string&, const timespec&) override { return true; }
    bool sendRequest(const std::string& text, const timespec&) override {
        script_->sent.push_back(text);
        if (script_->replies.empty()) return true;
        std::optional<std::string> reply = script_->replies.front();
        script_->replies.pop_front();
        if (!reply) return true;
        if (script_->matchTransId) {
            protocol::Json request = protocol::parse(text);
            try {
                protocol::Json answer = protocol::parse(*reply);
                if (answer.is_object() && request.contains("trans_id")) {
                    answer["trans_id"] = request["trans_id"];
                    reply = protocol::dump(answer);
                }
            } catch (const protocol::Json::exception&) {
                // Not JSON: sent as it is.
            }
        }
        pending_.push_back(*reply);
        return true;
    }
    bool receiveReply(std::string* text, const timespec&) override {
        if (pending_.empty()) {
            errno = ETIMEDOUT;
            return false;
        }
        *text = pending_.front();
        pending_.pop_front();
        return true;
    }
    void discardReplies() override { pending_.clear(); }
    void takeBackRequests() override {}
    void removeQueues() override {}

private:
    std::shared_ptr<Script> script_;
    std::deque<std::string> pending_;
};

// A client over a script; the dispose message of its destruction goes into
// the script too.
struct ScriptedClient {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<TeskPipeClient> client =
        std::make_unique<TeskPipeClient>(std::make_unique<ScriptedTransport>(script));

    TeskPipeClient* operator->() { return client.get(); }
    // Queues a reply {"msgtype":"response","param":P,"type":category}.
    void reply(const protocol::Json& param, const char* category) {
        script->replies.push_back(
            protocol::dump(protocol::Json{{"msgtype", "response"}, {"param", param}, {"type", category}}));
    }
    void replyText(const std::string& text) { script->replies.push_back(text); }
    void noReply() { script->replies.push_back(std::nullopt); }
    size_t sent() const { return script->sent.size(); }
};

}  // namespace boardlink::testing
