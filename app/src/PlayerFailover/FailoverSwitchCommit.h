// The failover switch's way to the settings file, apart from widgets. The
// service alone writes the file: each switch sent to it is answered with
// the value the file then holds. The switch shows a value sent while its
// answer is awaited, the answer once it comes, and the file's value once
// an answer did not come in time (the service may have ended before
// writing, and started again with the file as it was). An answer is taken
// only while a switch sent waits for one: any local process can send the
// page an "answer".
#pragma once

namespace playerfailover {

class FailoverSwitchCommit {
public:
    // How long a sent switch waits for its answer: a live service answers
    // within its heartbeat's second, and one not heard for as long counts
    // as not running.
    static constexpr int kAnswerMs = 5000;

    // `fileValue`: what the file held when it was read (1 on, 0 off, -1 unread).
    explicit FailoverSwitchCommit(int fileValue) : file_(fileValue) {}

    // A switch made (by the operator or the page). True: send it and wait
    // kAnswerMs for its answer (a later send waits again from then on).
    // False, the service not heard: nothing is sent, the switch shows
    // fileValue().
    bool send(bool serviceHeard);
    // The service's answer: the value the file holds. True when a switch
    // waited for it (the file's value is taken); false, and nothing changes,
    // when none did.
    bool answer(int value);
    // The wait of the last send is over. True when a switch was still
    // unanswered: the switch shows fileValue(), and no answer is waited for.
    bool answerTimeOver();

    int fileValue() const { return file_; }
    bool waiting() const { return waiting_ > 0; }

private:
    int file_;
    int waiting_ = 0;  // switches sent and not answered
};

}  // namespace playerfailover
