// The bridge queues of one client process: its reply queue "/MQ_S2C_<pid>"
// and request queue "/MQ_C2S_<pid>" (names through platform::ipcName),
// and the daemon's registration queue "/MQ_PID".
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "transport.h"

namespace boardlink::client {

class MqTransport final : public Transport {
public:
    explicit MqTransport(long pid);
    ~MqTransport() override;
    MqTransport(const MqTransport&) = delete;
    MqTransport& operator=(const MqTransport&) = delete;

    // Both queues made exclusively, mode 0600, the system's default
    // attributes: a name that another user holds is never opened.
    int createQueues() override;
    bool replyQueueOpen() const override { return reply_ >= 0; }
    bool requestQueueOpen() const override { return request_ >= 0; }

    bool postRegistration(const std::string& text, const timespec& deadline) override;
    bool sendRequest(const std::string& text, const timespec& deadline) override;
    // Also fails (ESRCH) once the daemon that registered this client is gone:
    // its registration queue removed or made anew.
    bool receiveReply(std::string* text, const timespec& deadline) override;
    void discardReplies() override;
    void takeBackRequests() override;
    void removeQueues() override;

    const std::string& requestName() const { return requestName_; }
    const std::string& replyName() const { return replyName_; }

private:
    bool receive(int queue, size_t msgSize, std::string* text, const timespec& deadline);
    void drain(int queue, size_t msgSize);
    bool serviceGone() const;

    std::string requestName_;
    std::string replyName_;
    std::string registrationName_;
    int request_ = -1;  // read-write: requests can be taken back
    int reply_ = -1;    // read-only
    // Message sizes, read once: a queue keeps the size it was made with.
    size_t requestMsgSize_ = 0;
    size_t replyMsgSize_ = 0;
    std::vector<char> buffer_;  // room for a message and a terminating zero
    // The registration queue this client last registered through (0: none).
    ino_t service_ = 0;
};

}  // namespace boardlink::client
