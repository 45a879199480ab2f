// What the failover switch shows after each read of the settings file,
// without widgets: an answer's content never counts, the file does.
#include <gtest/gtest.h>

#include "FailoverFileTruth.h"

namespace {

using playerfailover::FailoverRead;
using playerfailover::failoverShownAfter;

// Runs a table of reads through failoverShownAfter and compares the three flags that come back.
// Each row gives the event behind the read, the value a waiting switch had sent and what the file
// held, so a row needs nothing from the one before it.
TEST(FailoverFileTruth, TheSwitchShowsWhatTheFileHolds) {
    const struct {
        const char* what;
        FailoverRead read;
        // In sent, -1 means that no switch is waiting; in file, that the read failed.
        int sent, file;
        // In these rows notSaved comes only with settled. Sent 1 against file 0 sets all three
        // flags once the wait is over, but none on an answer, which leaves the switch waiting.
        bool show, settled, notSaved;
    } cases[] = {
        {"answer, the file holds the switch", FailoverRead::Answered, 1, 1, true, true, false},
        {"answer before the service wrote (another user's): nothing", FailoverRead::Answered, 1, 0, false, false,
         false},
        {"answer, file unreadable: nothing", FailoverRead::Answered, 1, -1, false, false, false},
        {"late answer, none waits: the file", FailoverRead::Answered, -1, 1, true, false, false},
        {"late answer, none waits, file off", FailoverRead::Answered, -1, 0, true, false, false},
        {"wait over, the file holds it", FailoverRead::WaitOver, 0, 0, true, true, false},
        {"wait over, the file does not hold it", FailoverRead::WaitOver, 1, 0, true, true, true},
        {"wait over, file unreadable", FailoverRead::WaitOver, 1, -1, false, true, true},
        {"wait over with none waiting", FailoverRead::WaitOver, -1, 0, false, false, false},
        {"page shown: the file", FailoverRead::PageShown, -1, 1, true, false, false},
        {"page shown while a switch waits: nothing", FailoverRead::PageShown, 1, 0, false, false, false},
        {"page shown, file unreadable: nothing", FailoverRead::PageShown, -1, -1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = failoverShownAfter(c.read, c.sent, c.file);
        EXPECT_EQ(shown.show, c.show);
        EXPECT_EQ(shown.settled, c.settled);
        EXPECT_EQ(shown.notSaved, c.notSaved);
    }
}

}  // namespace
