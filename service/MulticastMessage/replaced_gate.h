// At most one "list changed" line and one list push a period for records
// that replace their entry, per source and in all: a host can re-announce
// its own record with a field changed hundreds of times a second (and from
// many forged sources, each once a period, still wrote 2 MiB of log a
// minute); each push goes to the desktop and rebuilds the heartbeat lists.
// What a source changes in between is counted, and pushed once the period
// is over (the caller asks `due` when the source is heard again, and pushes
// everything still owed at its refresh); a push carries the whole list, so
// it takes what every source owes. The table is bounded: sources past it
// share one entry. The caller's lock.
#pragma once

#include <QHash>
#include <QtGlobal>
#include <limits>

namespace multicast {

class ReplacedGate {
public:
    static constexpr quint32 kOtherSources = 0xFFFFFFFFu;

    explicit ReplacedGate(qint64 period, int maxSources = 256) : period_(period), maxSources_(maxSources) {}

    // One replacement from `source` at `now`: the count to tell with a line
    // and a push now (this one included), or 0 while the source's last push
    // is younger than the period (then it is owed).
    int note(quint32 source, qint64 now) {
        Entry& e = entryOf(source, now);
        ++e.unlogged;
        return take(e, now);
    }
    // `source` heard again: what it still owes once its period is over
    // (push now), else 0.
    int due(quint32 source, qint64 now) {
        const auto it = seen_.find(source);
        if (it == seen_.end() || it->unlogged == 0) return 0;
        return take(*it, now);
    }
    // Everything owed, of every source (the list is pushed now): the total.
    int takeAll(qint64 now) {
        int total = 0;
        for (Entry& e : seen_) {
            if (e.unlogged == 0) continue;
            total += e.unlogged;
            e.unlogged = 0;
            e.last = now;
        }
        if (total) lastPush_ = now;
        return total;
    }
private:
    struct Entry {
        qint64 last;
        int unlogged;
    };
    Entry& entryOf(quint32 source, qint64 now) {
        auto it = seen_.find(source);
        if (it != seen_.end()) return *it;
        if (seen_.size() >= maxSources_)
            seen_.removeIf([&](const auto& e) { return e.value().unlogged == 0 && now - e.value().last >= period_; });
        if (seen_.size() >= maxSources_) source = kOtherSources;
        it = seen_.find(source);
        if (it == seen_.end()) it = seen_.insert(source, Entry{now - period_, 0});
        return *it;
    }
    int take(const Entry& e, qint64 now) {
        if (now - e.last < period_ || now - lastPush_ < period_) return 0;
        return takeAll(now);
    }

    qint64 period_;
    int maxSources_;
    QHash<quint32, Entry> seen_;
    qint64 lastPush_ = std::numeric_limits<qint64>::min() / 2;
};

}  // namespace multicast
