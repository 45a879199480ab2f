// The failover switch shows what the settings file holds, apart from
// widgets. The service alone writes the file and answers each switch sent
// to it; any local user can send the page an "answer" too, so an answer's
// content is never taken: it only has the file read. While a switch sent
// waits, the switch shows it until the file holds it, or the wait is over
// (the file's value is shown then); otherwise each read is shown.
#pragma once

namespace playerfailover {

// How long a switch sent waits for the file to hold it: a live service
// answers within its heartbeat's second, and one not heard for as long
// counts as not running.
inline constexpr int kFailoverAnswerMs = 5000;

enum class FailoverRead {
    Answered,   // an answer came (from the service or any local user)
    WaitOver,   // the wait of the last switch sent is over
    PageShown,  // the page is shown
};

struct FailoverShown {
    bool show = false;      // the switch, store and view take `file`
    bool settled = false;   // the switch sent waits no longer
    bool notSaved = false;  // say the switch sent is not what the file holds
};

// `sent`: the switch waiting (1 on, 0 off), -1 none; `file`: what the file
// holds (1, 0), -1 when it could not be read (nothing is shown from it).
FailoverShown failoverShownAfter(FailoverRead read, int sent, int file);

}  // namespace playerfailover
