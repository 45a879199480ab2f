// The actions of wizard commands on their way from the wizard-link thread
// (where each command is answered at once) to the main thread. The queue
// is bounded, so a flood of commands cannot pile work up on the main
// thread: per sender a few actions of each kind wait at most, a newer pair
// table replaces the one still waiting, a state equal to the one waiting
// last is a resend. The main thread runs them in order unless it is told
// to hold them (the EDID reads a secondary display id waits for must come
// before the later actions of the wizard that sent it).
#pragma once

#include <QtGlobal>
#include <deque>
#include <functional>
#include <mutex>

namespace wizard {

enum class ActionKind { PortOperation, PrimaryId, SecondaryId, State, PairTable };
inline constexpr int kActionKinds = 5;

enum class Posted { Queued, Replaced, Dropped };

class ActionQueue {
public:
    using Action = std::function<void()>;
    static constexpr int kPerSenderAndKind = 4;
    static constexpr int kTotal = 64;
    // The last places are kept for a sender at a wizard's pace (`light`, as
    // the rate limit judged its command) with nothing waiting: hosts that
    // keep the queue full, from however many addresses, leave a wizard room
    // for a command while none of its own waits.
    static constexpr int kKeptForLightSenders = 16;

    // Any thread. `value` tells two states apart; `sender` is the
    // command's IPv4 source address.
    Posted post(ActionKind kind, quint32 sender, int value, Action action, bool light = false);
    // A command is answered only when its action is taken: the wizard-link
    // thread asks wouldTake first, answers, then posts what it was promised
    // (taken even if the main thread ran the entry it was to replace in
    // between; only that thread posts, so the bound grows by one at most).
    Posted wouldTake(ActionKind kind, quint32 sender, int value, bool light = false) const;
    void postPromised(ActionKind kind, quint32 sender, int value, Action action);
    // The owner's thread: runs the waiting actions in order, checking
    // `hold` before each; returns how many ran. The actions of a sender
    // `holdSender` names wait in their order while those of others behind
    // them run.
    int run(const std::function<bool()>& hold, const std::function<bool(quint32 sender)>& holdSender = {});
    int pending() const;

private:
    struct Entry {
        ActionKind kind;
        quint32 sender;
        int value;
        Action action;
    };
    // Under the mutex; `last` is the place of the sender's latest entry of
    // the kind (-1: none).
    Posted decide(ActionKind kind, quint32 sender, int value, bool light, int& last) const;
    Posted take(ActionKind kind, quint32 sender, int value, Action action, bool light, bool promised);

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
};

}  // namespace wizard
