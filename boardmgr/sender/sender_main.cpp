// sender WORD: posts WORD as one message on boardctld's command queue.
// Exits 0 exactly when the message was posted.
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "sender/post_command.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sender WORD\n");
        return 2;
    }
    if (int err = ctrlqueue::postCommand(platform::ipcName(ctrlqueue::kQueueName), argv[1])) {
        std::fprintf(stderr, "sender: cannot post to %s: %s\n", ctrlqueue::kQueueName, std::strerror(err));
        return 1;
    }
    return 0;
}
