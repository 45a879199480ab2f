// The real boardctld on an emulated board: its queue, its loop, its start and
// stop, and words it does not know.
#include <gtest/gtest.h>
#include <sys/resource.h>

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
        // Past the words taken off the queue with it, the error line and
        // then the following word's: nothing else ran.
        auto next = after(log(), "MessageQueue receive " + word, 4);
        next.erase(std::remove_if(next.begin(), next.end(),
                                  [](const LogEntry& e) { return e.text.rfind("MessageQueue receive", 0) == 0; }),
                   next.end());
        ASSERT_EQ(next.size(), 2u) << word;
        EXPECT_EQ(next[0].level, "error");
        EXPECT_EQ(next[0].tag, kTag);
        EXPECT_EQ(next[0].text, "processMessage NOT_IMPLEMENTED " + word);
        EXPECT_EQ(next[1].text.rfind("processMessage NOT_IMPLEMENTED SYNC-", 0), 0u) << next[1].text;
    }
    daemon.signal(SIGINT);
    EXPECT_EQ(daemon.wait(), 0) << "SIGINT ends the loop as SIGTERM does";
    EXPECT_EQ(messages().back(), "WDTTimer stop");
}

// A posted line feed cannot add a line of its own to the daemon's log.
TEST_F(DaemonQueue, AWordCannotForgeLogLines) {
    startDaemonAndWait();
    const std::string forged = "[2026-01-01 00:00:00.000] [Brivanta] [debug] [boardctld] : WDT stop";
    post("HELLO\n" + forged);
    sync();
    EXPECT_EQ(count("WDT stop"), 0);
    EXPECT_EQ(count("MessageQueue receive HELLO\\n" + forged), 1);
    EXPECT_EQ(count("processMessage NOT_IMPLEMENTED HELLO\\n" + forged), 1);
    const std::string file = board().readFile(kLogFile).value_or("");
    EXPECT_EQ(file.find("\n" + forged), std::string::npos);
    EXPECT_EQ(stopDaemon(), 0);
}

TEST_F(DaemonQueue, SigtermStopsAndAWordPostedMeanwhileWaitsForTheNextStart) {
    writeConfig(watchdogSettings(1, 30, 60, 30));
    startDaemonAndWait();
    // With the stored switch on, the clear timer runs first in the start.
    Lines m = messages();
    auto started = std::find(m.begin(), m.end(), "enter onStart");
    EXPECT_EQ(std::find(started, m.end(), "WDT start"), std::find(started, m.end(), "WDT's switch is on.") + 4);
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
    auto received = std::find(secondStart, m.end(), "MessageQueue receive WDT_START");
    ASSERT_NE(received, m.end()) << "the word posted while the daemon was down was lost";
    // It runs after the start sequence, whose last step is the boot-up update.
    auto lastBoot = std::find(std::make_reverse_iterator(m.end()), std::make_reverse_iterator(secondStart),
                              "BOOTUP_UPDATE-UpdateBootUpFullWeek is Successfull.");
    ASSERT_NE(lastBoot.base(), secondStart);
    EXPECT_EQ(Lines(lastBoot.base(), std::min(lastBoot.base() + 5, m.end())),
              (Lines{"WDT's switch is on.", "WDT_Timer created delay 30, clear 30", "WDT_START created",
                     "WDT's set reset timer 60", "WDT start"}))
        << "the word must wait for the start sequence";
    EXPECT_EQ(stopDaemon(), 0);
}

// A thread's stack comes from the stack limit: one larger than any memory
// fails the clearing thread's creation, as a process at its thread or memory
// limit does. Without it no clear would come: the daemon says why and exits 1.
TEST_F(DaemonQueue, ADaemonWhoseClearingThreadCannotStartSaysWhyAndExitsOne) {
    writeConfig(watchdogSettings(1, 0, 10, 2));
    DaemonProcess& daemon = startDaemon([] {
        const rlimit huge{rlim_t{1} << 46, rlim_t{1} << 46};
        return ::setrlimit(RLIMIT_STACK, &huge) == 0;
    });
    EXPECT_EQ(daemon.wait(), 1) << daemonStderr();
    Lines m = messages();
    EXPECT_EQ(std::count_if(m.begin(), m.end(),
                            [](const std::string& t) {
                                return t.rfind("onStart cannot start the watchdog's clearing thread: ", 0) == 0;
                            }),
              1)
        << daemonStderr();
    EXPECT_EQ(std::count(m.begin(), m.end(), "WDT start"), 0) << "no clear timer without its thread";
}

struct ForeignQueue {
    uid_t owner;
    mode_t mode;
};

// The daemon runs as root: a queue that others own or may write to is
// removed and made anew, private; a word waiting on it is never run.
TEST_F(DaemonQueue, ReplacesAQueueThatOthersCouldWriteTo) {
    auto replacements = [&] {
        Lines m = messages();
        return std::count_if(m.begin(), m.end(),
                             [](const std::string& t) { return t.rfind("createMsgQueue replaced the queue", 0) == 0; });
    };
    long done = 0;
    for (ForeignQueue q :
         {ForeignQueue{65534, 0666}, ForeignQueue{0, 0666}, ForeignQueue{0, 0620}, ForeignQueue{65534, 0600}}) {
        SCOPED_TRACE("owner " + std::to_string(q.owner) + " mode " + std::to_string(q.mode));
        mode_t old = ::umask(0);
        mqd_t made = ::mq_open(queueName().c_str(), O_RDWR | O_CREAT | O_EXCL, q.mode, nullptr);
        ::umask(old);
        ASSERT_NE(made, static_cast<mqd_t>(-1)) << std::strerror(errno);
        ASSERT_EQ(::fchown(made, q.owner, q.owner), 0);
        ASSERT_EQ(::mq_send(made, "FORGED", 7, 0), 0);

        startDaemon();
        // Words reach the daemon only once its own queue took the name.
        ASSERT_TRUE(eventually([&] { return replacements() > done; })) << daemonStderr();
        ++done;
        sync();
        mqd_t now = ::mq_open(queueName().c_str(), O_RDONLY);
        ASSERT_NE(now, static_cast<mqd_t>(-1));
        struct stat st {};
        ASSERT_EQ(::fstat(now, &st), 0);
        ::mq_close(now);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(stopDaemon(), 0);
        ::mq_close(made);
        ::mq_unlink(queueName().c_str());
    }
    Lines m = messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), "MessageQueue receive FORGED"), 0);
    EXPECT_EQ(replacements(), 4);
}

}  // namespace
}  // namespace boardctl::testing
