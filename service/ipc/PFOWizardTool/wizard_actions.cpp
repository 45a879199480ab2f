/*
 * Holds actions between the thread that posts them and the one that runs them, with a mutex around
 * the shared deque. Asking and posting go through the same decision, which scans the waiting
 * entries and answers queue, replace or drop. Running takes one entry at a time from the front,
 * passing over held senders.
 */
#include "wizard_actions.h"

namespace wizard {

Posted ActionQueue::decide(ActionKind kind, quint32 sender, int value, bool light, int& last) const {
    int sameKind = 0;
    bool waiting = false;
    last = -1;
    for (int i = 0; i < int(entries_.size()); ++i) {
        const Entry& e = entries_[size_t(i)];
        if (e.sender != sender) continue;
        waiting = true;
        if (e.kind != kind) continue;
        ++sameKind;
        last = i;
    }
    if (last >= 0 && kind == ActionKind::PairTable) return Posted::Replaced;
    // Only the latest state is compared: with A then B waiting, another A is queued, so the final
    // state is still A.
    if (last >= 0 && kind == ActionKind::State && entries_[size_t(last)].value == value) return Posted::Replaced;
    // A light sender with nothing waiting may fill all 64 places; the others stop at 48.
    const int room = light && !waiting ? kTotal : kTotal - kKeptForLightSenders;
    if (sameKind >= kPerSenderAndKind || int(entries_.size()) >= room) return Posted::Dropped;
    return Posted::Queued;
}

Posted ActionQueue::wouldTake(ActionKind kind, quint32 sender, int value, bool light) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int last = -1;
    return decide(kind, sender, value, light, last);
}

Posted ActionQueue::take(ActionKind kind, quint32 sender, int value, Action action, bool light, bool promised) {
    std::lock_guard<std::mutex> lock(mutex_);
    int last = -1;
    Posted posted = decide(kind, sender, value, light, last);
    // The promise was made under an earlier lock, and postPromised passes no light flag, so with
    // 50 entries waiting a light sender's action would be dropped here.
    if (posted == Posted::Dropped && promised) posted = Posted::Queued;
    // A new pair table takes over the old one's place in the order; a repeated state keeps the
    // waiting action and discards the new one.
    if (posted == Posted::Replaced && kind == ActionKind::PairTable)
        entries_[size_t(last)].action = std::move(action);
    else if (posted == Posted::Queued)
        entries_.push_back({kind, sender, value, std::move(action)});
    return posted;
}

Posted ActionQueue::post(ActionKind kind, quint32 sender, int value, Action action, bool light) {
    return take(kind, sender, value, std::move(action), light, false);
}

void ActionQueue::postPromised(ActionKind kind, quint32 sender, int value, Action action) {
    take(kind, sender, value, std::move(action), false, true);
}

int ActionQueue::run(const std::function<bool()>& hold, const std::function<bool(quint32 sender)>& holdSender) {
    int ran = 0;
    for (;;) {
        if (hold && hold()) break;
        Action next;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = entries_.begin();
            // Called with the mutex held, so holdSender must not call back into the queue. The
            // scan restarts at the front each time, so a sender released meanwhile gets its oldest
            // action run first.
            if (holdSender)
                while (it != entries_.end() && holdSender(it->sender)) ++it;
            if (it == entries_.end()) break;
            next = std::move(it->action);
            entries_.erase(it);
        }
        // Runs outside the lock, so the action may post to the queue itself and other threads are
        // not blocked meanwhile.
        next();
        ++ran;
    }
    return ran;
}

int ActionQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(entries_.size());
}

}  // namespace wizard
