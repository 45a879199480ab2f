// At most one log line per source and period, with the count of what went
// unlogged in between. Any host on the link can send from many addresses:
// the table is bounded, and sources past it share one line of their own.
#pragma once

#include <QHash>
#include <QtGlobal>

class PerSourceLogGate {
public:
    static constexpr quint32 kOtherSources = 0xFFFFFFFFu;

    explicit PerSourceLogGate(qint64 periodSeconds = 60, int maxSources = 256)
        : period_(periodSeconds), maxSources_(maxSources) {}

    // Counts one event of `source` at `now` (seconds, monotonic). When a
    // line is due, returns the events since the last one (this one
    // included) and sets `as` to the source the line names (kOtherSources
    // once the table is full); otherwise 0.
    int note(quint32 source, qint64 now, quint32& as) {
        auto it = seen_.find(source);
        if (it == seen_.end()) {
            if (seen_.size() >= maxSources_)
                seen_.removeIf([&](const auto& e) { return now - e.value().lastLine >= period_; });
            if (seen_.size() >= maxSources_) source = kOtherSources;
            it = seen_.find(source);
            if (it == seen_.end()) it = seen_.insert(source, Entry{now - period_, 0});
        }
        as = source;
        ++it->unlogged;
        if (now - it->lastLine < period_) return 0;
        const int count = it->unlogged;
        it->lastLine = now;
        it->unlogged = 0;
        return count;
    }

private:
    struct Entry {
        qint64 lastLine;
        int unlogged;
    };
    qint64 period_;
    int maxSources_;
    QHash<quint32, Entry> seen_;
};
