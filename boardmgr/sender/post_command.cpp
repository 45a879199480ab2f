/*
 * Sends a command word through a POSIX message queue, first opening the queue, then sending. The
 * queue is opened non-blocking, so waiting happens only in bounded retry loops with short pauses.
 */
#include "sender/post_command.h"

#include <fcntl.h>
#include <mqueue.h>

#include <cerrno>
#include <chrono>

#include "platform/host.h"

namespace ctrlqueue {
namespace {

constexpr std::chrono::milliseconds kPause{50};
constexpr int kMissingQueueRetries = 200;  // about ten seconds
constexpr int kFullQueueRetries = 40;      // about two seconds

void pause() { platform::host().sleepFor(kPause); }

}  // namespace

bool isCommandWord(std::string_view word) {
    for (const auto& c : kCommandWords)
        if (c.word == word) return true;
    return false;
}

bool waitsForQueue(const std::string& word) { return word == "WDT_START"; }

int postCommand(const std::string& ipcName, const std::string& word, bool waitForQueue) {
    // The terminating zero counts, so the longest accepted word has 8191 characters.
    if (static_cast<long>(word.size()) + 1 > kMaxMessage) return EMSGSIZE;
    mqd_t queue = static_cast<mqd_t>(-1);
    for (int attempt = 0;; ++attempt) {
        queue = ::mq_open(ipcName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (queue != static_cast<mqd_t>(-1)) break;
        int err = errno;
        // Only a missing queue is retried, and only on request; other errors return at once.
        if (err != ENOENT || !waitForQueue || attempt == kMissingQueueRetries) return err;
        pause();
    }
    int err = 0;
    for (int attempt = 0;; ++attempt) {
        if (::mq_send(queue, word.c_str(), word.size() + 1, 0) == 0) {
            err = 0;
            break;
        }
        // Saved here because later calls, such as mq_close, may change errno.
        err = errno;
        if (err != EAGAIN || attempt == kFullQueueRetries) break;
        pause();
    }
    ::mq_close(queue);
    return err;
}

}  // namespace ctrlqueue
