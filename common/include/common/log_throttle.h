// A log line that every datagram of a flood could write (dropped, refused,
// not acted on): written at most once a period per source, with how many
// happened since the last one written, so a flood cannot fill the log
// folder. What a period held after its line is not left for an event that
// may never come: its owner asks for due() lines at a tick or an event it
// already has, and writes them once the period is over.
// Any host can send from many addresses: the sources kept are bounded, and
// those past the bound share one line of their own. Any thread.
#pragma once

#include <QHash>
#include <QtGlobal>
#include <chrono>
#include <mutex>
#include <vector>

namespace logger {

class LineThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr quint32 kOtherSources = 0xFFFFFFFFu;

    struct Line {
        quint32 source = 0;  // the source the line names; kOtherSources: those past the bound
        int count = 0;       // events since the last line, this one included; 0: no line now
    };

    explicit LineThrottle(Clock::duration period = std::chrono::seconds(1), int maxSources = 1)
        : period_(period), maxSources_(maxSources) {}

    // One source: the count to write with the line now, or 0.
    int note(Clock::time_point now = Clock::now()) { return note(0, now).count; }

    // Counts one event of `source` at `now`.
    Line note(quint32 source, Clock::time_point now) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = seen_.find(source);
        if (it == seen_.end()) {
            if (seen_.size() >= maxSources_) dropIdle(now);
            if (seen_.size() >= maxSources_) source = kOtherSources;
            it = seen_.find(source);
            if (it == seen_.end()) {
                seen_.insert(source, Entry{now, 0});
                return {source, 1};
            }
        }
        ++it->unwritten;
        if (now - it->lastLine < period_) return {source, 0};
        return take(it, source, now);
    }

    // The lines of the sources whose period is over with events not yet
    // written; sources long quiet are forgotten.
    std::vector<Line> due(Clock::time_point now = Clock::now()) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Line> lines;
        for (auto it = seen_.begin(); it != seen_.end(); ++it)
            if (it->unwritten > 0 && now - it->lastLine >= period_) lines.push_back(take(it, it.key(), now));
        dropIdle(now);
        return lines;
    }

private:
    struct Entry {
        Clock::time_point lastLine;
        int unwritten;
    };
    using Table = QHash<quint32, Entry>;

    Line take(Table::iterator it, quint32 source, Clock::time_point now) {
        const int count = it->unwritten;
        it->lastLine = now;
        it->unwritten = 0;
        return {source, count};
    }
    // A source with nothing unwritten whose period is over writes its next
    // event at once, as one never seen.
    void dropIdle(Clock::time_point now) {
        seen_.removeIf([&](const auto& e) { return e.value().unwritten == 0 && now - e.value().lastLine >= period_; });
    }

    std::mutex mutex_;
    Clock::duration period_;
    qsizetype maxSources_;
    Table seen_;
};

}  // namespace logger
