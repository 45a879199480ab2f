// sender WORD: posts WORD as one message on boardctld's command queue.
// Exits 0 exactly when the message was posted; 2 for a word boardctld does
// not take; 3 when no boardctld has opened its queue.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/command_line.h"
#include "platform/host.h"
#include "sender/post_command.h"

namespace {

std::string usage() {
    std::string text = "usage: sender WORD\nPosts WORD on boardctld's command queue. The words:\n";
    for (const auto& c : ctrlqueue::kCommandWords) {
        std::string word(c.word);
        word.resize(23, ' ');
        text += "  " + word + std::string(c.meaning) + "\n";
    }
    text += "Exit status: 0 posted, 1 not posted, 2 wrong use, 3 boardctld has not opened its queue.\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string text = usage();
    if (auto exit = cli::checkOptions(argc, argv, text)) return *exit;
    if (argc != 2) {
        std::fprintf(stderr, "%s", text.c_str());
        return ctrlqueue::kSenderUsage;
    }
    const std::string word = argv[1];
    if (!ctrlqueue::isCommandWord(word)) {
        std::fprintf(stderr, "sender: boardctld takes no word '%s'\n%s", word.c_str(), text.c_str());
        return ctrlqueue::kSenderUsage;
    }
    if (int err =
            ctrlqueue::postCommand(platform::ipcName(ctrlqueue::kQueueName), word, ctrlqueue::waitsForQueue(word))) {
        std::fprintf(stderr, "sender: cannot post to %s: %s\n", ctrlqueue::kQueueName, std::strerror(err));
        return err == ENOENT ? ctrlqueue::kSenderNoQueue : ctrlqueue::kSenderFailed;
    }
    return ctrlqueue::kSenderPosted;
}
