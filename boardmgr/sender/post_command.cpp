#include "sender/post_command.h"

#include <fcntl.h>
#include <mqueue.h>

#include <cerrno>
#include <chrono>

#include "platform/host.h"

namespace ctrlqueue {
namespace {

constexpr int kFullQueueRetries = 40;
constexpr std::chrono::milliseconds kFullQueuePause{50};

}  // namespace

int postCommand(const std::string& ipcName, const std::string& word) {
    if (static_cast<long>(word.size()) + 1 > kMaxMessage) return EMSGSIZE;
    mqd_t queue = ::mq_open(ipcName.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600, nullptr);
    if (queue == static_cast<mqd_t>(-1)) return errno;
    int err = 0;
    for (int attempt = 0;; ++attempt) {
        if (::mq_send(queue, word.c_str(), word.size() + 1, 0) == 0) {
            err = 0;
            break;
        }
        err = errno;
        if (err != EAGAIN || attempt == kFullQueueRetries) break;
        platform::host().sleepFor(kFullQueuePause);
    }
    ::mq_close(queue);
    return err;
}

}  // namespace ctrlqueue
