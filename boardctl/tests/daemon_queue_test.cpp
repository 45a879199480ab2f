// The real boardctld on an emulated board: its queue, its loop, its start and
// stop, and words it does not know.
#include <gtest/gtest.h>

#include <algorithm>

#include "daemon_support.h"

namespace boardctl::testing {
namespace {

using Lines = std::vector<std::string>;

// The entries after the first daemon line `text` (all tags), up to `n` of them.
std::vector<LogEntry> after(const std::vector<LogEntry>& log, const std::string& text, size_t n) {
    auto at = std::find_if(log.begin(), log.end(), [&](const LogEntry& e) { return e.tag == kTag && e.text == text; });
    if (at == log.end()) return {};
    ++at;
    return std::vector<LogEntry>(at, at + static_cast<long>(std::min<size_t>(n, log.end() - at)));
}

using DaemonQueue = DaemonTest;

TEST_F(DaemonQueue, AnUnknownWordOnlyLogsItsErrorLine) {
    DaemonProcess& daemon = startDaemonAndWait();
    for (const std::string word : {"HELLO", "WDT_START ", "wdt_start", "RESUME%s%d"}) {
        post(word);
        sync();
        auto next = after(log(), "MessageQueue receive " + word, 2);
        ASSERT_EQ(next.size(), 2u) << word;
        EXPECT_EQ(next[0].level, "error");
        EXPECT_EQ(next[0].tag, kTag);
        EXPECT_EQ(next[0].text, "processMessage NOT_IMPLEMENTED " + word);
        // The next line is already the following word: nothing else ran.
        EXPECT_EQ(next[1].text.rfind("MessageQueue receive SYNC-", 0), 0u) << next[1].text;
    }
    daemon.signal(SIGINT);
    EXPECT_EQ(daemon.wait(), 0) << "SIGINT ends the loop as SIGTERM does";
    EXPECT_EQ(messages().back(), "WDTTimer stop");
}

TEST_F(DaemonQueue, SigtermStopsAndAWordPostedMeanwhileWaitsForTheNextStart) {
    writeConfig(watchdogSettings(1, 30, 60, 30));
    startDaemonAndWait();
    // With the stored switch on, the clear timer runs right after the start.
    Lines m = messages();
    auto restored = std::find(m.begin(), m.end(), "restoreSettings");
    EXPECT_NE(std::find(restored, m.end(), "WDT start"), m.end());
    EXPECT_EQ(stopDaemon(), 0);
    m = messages();
    auto stop = std::find(m.begin(), m.end(), "enter onStop");
    ASSERT_NE(stop, m.end());
    EXPECT_EQ(Lines(stop, std::min(stop + 2, m.end())), (Lines{"enter onStop", "SaveGpioNvramData()"}));
    EXPECT_EQ(m.back(), "WDTTimer stop");
    const auto firstRunLines = static_cast<long>(m.size());

    // The queue outlives the daemon; a word posted now is read at the next start.
    post("WDT_START");
    startDaemonAndWait();
    m = messages();
    auto secondStart = std::find(m.begin() + firstRunLines, m.end(), "enter onStart");
    ASSERT_NE(secondStart, m.end());
    auto restore = std::find(secondStart, m.end(), "restoreSettings");
    auto received = std::find(secondStart, m.end(), "MessageQueue receive WDT_START");
    ASSERT_NE(received, m.end()) << "the word posted while the daemon was down was lost";
    EXPECT_LT(restore, received) << "the word must wait for the start sequence";
    EXPECT_EQ(Lines(received + 1, std::min(received + 6, m.end())),
              (Lines{"WDT's switch is on.", "WDT_Timer created delay 30, clear 30", "WDT_START created",
                     "WDT's set reset timer 60", "WDT start"}));
    EXPECT_EQ(stopDaemon(), 0);
}

struct ForeignQueue {
    uid_t owner;
    mode_t mode;
};

TEST_F(DaemonQueue, RefusesAQueueThatOthersCouldWriteTo) {
    for (ForeignQueue q : {ForeignQueue{65534, 0666}, ForeignQueue{0, 0666}, ForeignQueue{65534, 0600}}) {
        SCOPED_TRACE("owner " + std::to_string(q.owner) + " mode " + std::to_string(q.mode));
        mode_t old = ::umask(0);
        mqd_t made = ::mq_open(queueName().c_str(), O_RDWR | O_CREAT | O_EXCL, q.mode, nullptr);
        ::umask(old);
        ASSERT_NE(made, static_cast<mqd_t>(-1)) << std::strerror(errno);
        ASSERT_EQ(::fchown(made, q.owner, q.owner), 0);

        DaemonProcess& daemon = startDaemon();
        EXPECT_EQ(daemon.wait(), 1);
        EXPECT_EQ(daemonStderr(), "failed create msg queue error: 1\n");
        struct stat st {};
        ASSERT_EQ(::fstat(made, &st), 0);
        EXPECT_EQ(st.st_uid, q.owner) << "the queue is left as it was";
        EXPECT_EQ(st.st_mode & 0777, q.mode);
        ::mq_close(made);
        ::mq_unlink(queueName().c_str());
    }
    Lines m = messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), "enter onStart"), 0) << "nothing may run on a foreign queue";
    EXPECT_EQ(std::count_if(m.begin(), m.end(),
                            [](const std::string& t) { return t.rfind("createMsgQueue refuses the queue", 0) == 0; }),
              3);
}

}  // namespace
}  // namespace boardctl::testing
