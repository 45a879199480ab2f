/*
 * Carries requests to the daemon and replies back over a transport that the client object owns.
 * Construction claims the process's single client slot, sets up the log and creates the queues; a
 * queue that could not be made is reported later, by the registration call. Request wraps a
 * "param" in a numbered envelope, and SendRequest sends it and reads replies until the number
 * matches or the deadline passes. The send and read helpers report failure through errno, which is
 * therefore kept intact across log calls. Destruction posts a dispose message, removes the queues
 * and then frees the slot.
 */
#include "pipe_client.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "client_log.h"
#include "mq_transport.h"
#include "platform/ipc.h"

namespace transactionidgenerator {

TransactionIdGenerator& TransactionIdGenerator::getInstance() {
    static TransactionIdGenerator generator;
    return generator;
}

// The start is used up here: if 500 is drawn, the first message carries 501.
TransactionIdGenerator::TransactionIdGenerator() { GenerateTransId(); }

uint32_t TransactionIdGenerator::GenerateTransId() {
    // 0 means that no start is drawn yet. It is also what the increment gives after 4294967295, so
    // the call after that wrap draws again.
    if (current_ == 0) {
        std::random_device device;
        std::mt19937 engine(device());
        current_ = std::uniform_int_distribution<uint32_t>(1, 2147483647)(engine);
        return current_;
    }
    return ++current_;
}

}  // namespace transactionidgenerator

namespace {

using namespace boardlink::protocol;
using boardlink::client::Transport;

// The queue names are per process: a second client would take the first
// one's queues away.
std::atomic<bool> g_clientLives{false};
std::atomic<long long> g_replyWaitMs{TeskPipeClient::kReplyWait.count()};

// Holds the one-client claim until the constructor is through.
struct ClientClaim {
    bool held = false;
    ClientClaim() {
        // The exchange tests and sets in one step, so two threads cannot both pass. When it
        // throws, this object was never constructed and its destructor does not run, so the living
        // client's claim stays set.
        if (g_clientLives.exchange(true)) throw std::logic_error("a bridge client already lives in this process");
        held = true;
    }
    ~ClientClaim() {
        if (held) g_clientLives.store(false);
    }
};

// ParamOf returns a reference, so its null value has to outlive the call.
const Json& nullJson() {
    static const Json null;
    return null;
}

}  // namespace

std::chrono::milliseconds TeskPipeClient::ReplyWait() { return std::chrono::milliseconds(g_replyWaitMs.load()); }

void TeskPipeClient::SetReplyWaitForTesting(std::chrono::milliseconds wait) {
    g_replyWaitMs.store(wait.count() > 0 ? wait.count() : kReplyWait.count());
}

TeskPipeClient::TeskPipeClient() : TeskPipeClient(nullptr) {}

TeskPipeClient::TeskPipeClient(std::unique_ptr<Transport> transport) {
    // Declared first, so that an exception from any later step unwinds through it and frees the
    // slot for another try.
    ClientClaim claim;
    logger_ = boardlink::client::clientLogger();
    // Applied before the first line is logged, so the configured level already governs that line.
    SetGlobalLogLevel(GetLogConfigFromConfigFile());
    logger_->info("construtor daemon");
    pid_ = static_cast<int>(::getpid());
    transport_ = transport ? std::move(transport) : std::make_unique<boardlink::client::MqTransport>(pid_);
    // A failure here does not throw: it is kept in creationError_, and the object still comes into
    // being.
    CreateMessageQueue();
    claim.held = false;  // the destructor gives it back
}

TeskPipeClient::~TeskPipeClient() {
    try {
        const std::string dispose = dump(disposeMessage(
            transactionidgenerator::TransactionIdGenerator::getInstance().GenerateTransId()));
        // Posted without waiting: a daemon that reads nothing must not hold
        // the caller here.
        SendMessageToService(dispose, 0, platform::ipcDeadline(std::chrono::milliseconds(0)));
    } catch (...) {
        // Nothing may leave a destructor; the queues still go below.
    }
    // The queues go before the claim is given back. The other way round, a new client could create
    // queues of the same names and have them removed here.
    transport_->removeQueues();
    g_clientLives.store(false);
}

int TeskPipeClient::GetLogConfigFromConfigFile() { return boardlink::client::levelFromFile(); }

void TeskPipeClient::SetGlobalLogLevel(int level) { boardlink::client::applyLevel(*logger_, level); }

void TeskPipeClient::CreateMessageQueue() {
    creationError_ = transport_->createQueues();
    // When neither queue is open, only the reply queue is named in the log.
    if (!transport_->replyQueueOpen()) {
        logger_->error("fail to open qReadId queue, errno {}", creationError_);
    } else if (!transport_->requestQueueOpen()) {
        logger_->error("fail to open qWriteId queue, errno {}", creationError_);
    } else {
        logger_->debug("Client Message Queue Create Success! c2sName: {}, s2cName: {}", requestQueueName(pid_),
                       replyQueueName(pid_));
    }
}

int TeskPipeClient::IsBridgeServiceReady(bool* ready) {
    auto missingQueue = [&](const char* which) {
        logger_->error("{} queue is not open, errno {}", which, creationError_);
        // Only EMFILE is told apart for the caller; any other errno gives kFailure.
        return creationError_ == EMFILE ? kClientQueueMissing : kFailure;
    };
    if (!transport_->replyQueueOpen()) return missingQueue("qReadId");
    if (!transport_->requestQueueOpen()) return missingQueue("qWriteId");

    // Answers to calls that gave up are no answer to this registration.
    transport_->discardReplies();
    // Computed once for the posting and every read below, so skipped messages do not restart the
    // wait.
    const timespec deadline = platform::ipcDeadline(ReplyWait());
    if (!SendPidToService(deadline)) {
        logger_->error("SendPidToService fail");
        return kServiceUnreachable;
    }
    for (;;) {
        std::string text;
        if (!ReadMessageFromService(text, deadline)) return kFailure;
        Json reply;
        try {
            reply = parse(text);
        } catch (const Json::exception& e) {
            logger_->error("parse json error: {}", e.what());
            continue;
        }
        // Only the daemon's registration reply counts; a late answer to an
        // earlier request is skipped.
        if (!isRegistrationReply(reply)) {
            logger_->debug("IsBridgeServiceReady skips {}", text);
            continue;
        }
        int result = kFailure;
        if (!ResultOf(reply, &result)) return kFailure;
        // *ready is never set to false here, so the caller has to initialise it. A null `ready` is
        // allowed.
        if (result == kSuccess && ready) *ready = true;
        return result;
    }
}

bool TeskPipeClient::SendPidToService(const timespec& deadline) {
    const std::string text = std::to_string(pid_);
    logger_->debug("SendPidToService: {}", text);
    if (!transport_->postRegistration(text, deadline)) {
        // Saved before logging, which may change errno.
        const int err = errno;
        if (err == ETIMEDOUT)
            logger_->error("fail to send mqpid queue, errno {}", err);
        else
            logger_->error("fail to open mqpid queue, errno {}", err);
        return false;
    }
    return true;
}

TeskPipeClient::Json TeskPipeClient::GenerateReuqestMessage(std::string category, Json param) {
    return request(category, std::move(param),
                   transactionidgenerator::TransactionIdGenerator::getInstance().GenerateTransId());
}

TeskPipeClient::Json TeskPipeClient::SendRequest(Json request, std::chrono::milliseconds extraWait) {
    uint32_t transId = 0;
    // The number is read back out of the envelope, to be compared with the one in each reply.
    replyTransId(request, &transId);
    std::string text;
    try {
        text = dump(request);
    } catch (const Json::exception& e) {
        logger_->error("request cannot be written: {}", e.what());
        // Nothing was sent, so unanswered_ keeps its value. Text that is not valid UTF-8 ends
        // here, for example.
        return nullptr;
    }
    // Whatever waits on the reply queue answers a call that already gave up.
    transport_->discardReplies();
    // With the default wait of 60000 ms, a USB refresh with an interval of 5000 waits up to 65000
    // ms. Skipped replies use up the same time.
    const timespec deadline = platform::ipcDeadline(ReplyWait() + extraWait);
    if (!SendMessageToService(text, 0, deadline)) {
        // EIO stands in when errno is 0, because a 0 in unanswered_ would read as no failure.
        unanswered_ = errno != 0 ? errno : EIO;
        // A send that timed out may still have gone in.
        transport_->takeBackRequests();
        return nullptr;
    }
    for (;;) {
        std::string answer;
        if (!ReadMessageFromService(answer, deadline)) {
            // Not read by the daemon yet (not registered, or restarted): taken
            // back, so it cannot run after this call has reported failure.
            const int err = errno;
            // Taken from the saved copy, since the log call and takeBackRequests may both change
            // errno.
            unanswered_ = err != 0 ? err : EIO;
            logger_->error("no reply to request {}, errno {}", transId, err);
            transport_->takeBackRequests();
            return nullptr;
        }
        Json reply;
        try {
            reply = parse(answer);
        } catch (const Json::exception& e) {
            logger_->error("parse json error: {}", e.what());
            continue;
        }
        uint32_t answered = 0;
        // A reply with another number, or with none, is logged and skipped, and reading goes on.
        if (replyTransId(reply, &answered) && answered == transId) return reply;
        logger_->debug("SendRequest skips {}", answer);
    }
}

bool TeskPipeClient::SendMessageToService(const std::string& text, unsigned int priority, const timespec& deadline) {
    (void)priority;  // always 0
    logger_->debug("SendMessageToService: {}", text);
    if (!transport_->sendRequest(text, deadline)) {
        const int err = errno;
        logger_->debug("SendMessageToService: errno {}", err);
        // Put back after the log call, because SendRequest takes the cause from errno.
        errno = err;
        return false;
    }
    logger_->debug("SendMessageToService: success");
    return true;
}

bool TeskPipeClient::ReadMessageFromService(std::string& text, const timespec& deadline) {
    if (!transport_->receiveReply(&text, deadline)) {
        const int err = errno;
        logger_->debug("ReadMessageFromService: mq_receive error {}", err);
        // Restored for the same reason: SendRequest stores it as the cause of the missing answer.
        errno = err;
        return false;
    }
    logger_->debug("ReadMessageFromService: {}", text);
    return true;
}

TeskPipeClient::Json TeskPipeClient::Request(const char* category, Json param, std::chrono::milliseconds extraWait) {
    Json message = GenerateReuqestMessage(category, std::move(param));
    // Written out only for a log that takes debug lines.
    if (logger_->should_log(spdlog::level::debug))
        logger_->debug("send {} request {}", category, dumpReplacing(message));
    // Moved only now, after the debug line above has used the message.
    return SendRequest(std::move(message), extraWait);
}

bool TeskPipeClient::ResultOf(const Json& reply, int* result) { return replyResult(reply, result); }

// The result refers into `reply`, so a caller must keep the reply in a variable for as long as it
// uses the "param"; a temporary would leave the reference dangling.
const TeskPipeClient::Json& TeskPipeClient::ParamOf(const Json& reply) {
    // SendRequest's null for a failed call passes through here, and so does a "param" that is not
    // an object. Both yield the shared null, in which member lookups find nothing.
    if (!reply.is_object()) return nullJson();
    auto param = reply.find(key::kParam);
    return param != reply.end() && param->is_object() ? *param : nullJson();
}
