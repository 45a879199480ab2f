/*
 * Counts switches sent against answers: an answer is taken only while the count is above zero, and
 * a timeout clears the count but keeps the file's value.
 */
#include "FailoverSwitchCommit.h"

namespace playerfailover {

bool FailoverSwitchCommit::send(bool serviceHeard) {
    if (!serviceHeard) return false;
    ++waiting_;
    return true;
}

bool FailoverSwitchCommit::answer(int value) {
    if (waiting_ == 0) return false;
    --waiting_;
    file_ = value;
    return true;
}

bool FailoverSwitchCommit::answerTimeOver() {
    const bool unanswered = waiting_ > 0;
    waiting_ = 0;
    return unanswered;
}

}  // namespace playerfailover
