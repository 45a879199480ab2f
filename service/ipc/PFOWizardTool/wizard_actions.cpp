#include "wizard_actions.h"

namespace wizard {

Posted ActionQueue::post(ActionKind kind, quint32 sender, int value, Action action) {
    std::lock_guard<std::mutex> lock(mutex_);
    int sameKind = 0;
    Entry* last = nullptr;
    for (Entry& e : entries_) {
        if (e.kind != kind || e.sender != sender) continue;
        ++sameKind;
        last = &e;
    }
    if (last && kind == ActionKind::PairTable) {
        last->action = std::move(action);
        return Posted::Replaced;
    }
    if (last && kind == ActionKind::State && last->value == value) return Posted::Replaced;
    if (sameKind >= kPerSenderAndKind || int(entries_.size()) >= kTotal) return Posted::Dropped;
    entries_.push_back({kind, sender, value, std::move(action)});
    return Posted::Queued;
}

int ActionQueue::run(const std::function<bool()>& hold, const std::function<bool(quint32 sender)>& holdSender) {
    int ran = 0;
    for (;;) {
        if (hold && hold()) break;
        Action next;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = entries_.begin();
            if (holdSender)
                while (it != entries_.end() && holdSender(it->sender)) ++it;
            if (it == entries_.end()) break;
            next = std::move(it->action);
            entries_.erase(it);
        }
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
