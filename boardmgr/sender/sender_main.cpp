// sender WORD: posts WORD as one message on boardctld's command queue.
// Exits 0 exactly when the message was posted; 3 when no boardctld has
// opened its queue.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "sender/post_command.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sender WORD\n");
        return ctrlqueue::kSenderUsage;
    }
    const std::string word = argv[1];
    if (int err =
            ctrlqueue::postCommand(platform::ipcName(ctrlqueue::kQueueName), word, ctrlqueue::waitsForQueue(word))) {
        std::fprintf(stderr, "sender: cannot post to %s: %s\n", ctrlqueue::kQueueName, std::strerror(err));
        return err == ENOENT ? ctrlqueue::kSenderNoQueue : ctrlqueue::kSenderFailed;
    }
    return ctrlqueue::kSenderPosted;
}
