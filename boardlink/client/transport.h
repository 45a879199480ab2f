// The client's side of the bridge queues, behind an interface so that the
// client core's reply handling runs in tests without queues (and fuzzers
// can feed it replies). MqTransport is the real one.
#pragma once

#include <time.h>

#include <string>

namespace boardlink::client {

class Transport {
public:
    virtual ~Transport() = default;

    // Makes the request and reply queues, removing stale ones of this
    // process id first. 0, or the errno of the creation that failed (the
    // queue made before it stays).
    virtual int createQueues() = 0;
    virtual bool replyQueueOpen() const = 0;
    virtual bool requestQueueOpen() const = 0;

    // Posts the text on the daemon's registration queue. false with errno
    // set (ENOENT: no daemon; ETIMEDOUT: the queue stayed full).
    virtual bool postRegistration(const std::string& text, const timespec& deadline) = 0;
    // Posts the text on the request queue. false with errno set.
    virtual bool sendRequest(const std::string& text, const timespec& deadline) = 0;
    // The next message on the reply queue, waiting until the deadline.
    // false with errno set (ETIMEDOUT when nothing came).
    virtual bool receiveReply(std::string* text, const timespec& deadline) = 0;

    // Drops whatever waits on the reply queue: answers to calls that
    // already gave up.
    virtual void discardReplies() = 0;
    // Takes back what waits on the request queue unread, so a call that
    // gave up never runs later.
    virtual void takeBackRequests() = 0;
    // Closes and removes both queues.
    virtual void removeQueues() = 0;
};

}  // namespace boardlink::client
