/*
 * Turns a step that stands still into a text for the operator. notice() keeps the last position
 * and the time it was first seen; once kPatience has passed it calls back for the waits, and
 * waitNotice() joins one waitLine() per wait. heard() and silent() keep a separate record per
 * device key, which notice() does not read.
 */
#include "wait_watch.h"

#include <QStringList>

namespace wizardengine {

QString waitLine(const Wait& w) {
    switch (w.what) {
        case Awaiting::Silence:
            // The 10 s here and the minute in waitNotice() are fixed text, so they have to change
            // along with kSilence and kPatience.
            return w.device + " to answer: nothing heard from it for 10 s or more";
        case Awaiting::PairTable:
            return w.device + " to answer its pair table";
        case Awaiting::StateAnswer:
            return w.device + QStringLiteral(" to answer: it announces configuration state %1").arg(w.state);
        case Awaiting::PortOnePlug:
            return "HDMI port 1 of " + w.device + " to be connected to its display";
        case Awaiting::PortTwoUnplug:
            return "HDMI port 2 of " + w.device + " to be disconnected";
        case Awaiting::PortTwoPlug:
            return "HDMI port 2 of " + w.device + " to be connected to the display of " + w.other;
        case Awaiting::CabledToItself:
            return "HDMI port 2 of " + w.device + " to be connected to the display of " + w.other +
                   ", not to its own display";
        case Awaiting::RebootOff:
            return w.device + " to reboot with Persistent Display Emulation disabled";
        case Awaiting::RebootOn:
            return w.device + " to reboot with Persistent Display Emulation enabled";
        case Awaiting::OtherWizard:
            return w.device + " to leave another wizard's session, which has reset it";
    }
    return w.device;
}

QString waitNotice(const QList<Wait>& waits) {
    if (waits.isEmpty()) return {};
    QStringList lines{QStringLiteral("No progress for a minute. Waiting for:")};
    for (const Wait& w : waits) lines << waitLine(w);
    lines << QStringLiteral("Wait, or choose Start Over or Close.");
    return lines.join(QLatin1Char('\n'));
}

void WaitWatch::reset(std::chrono::milliseconds now) {
    position_.clear();
    since_ = now;
}

void WaitWatch::heard(const QString& key, std::chrono::milliseconds now) { heard_.insert(key, now); }

bool WaitWatch::silent(const QString& key, std::chrono::milliseconds now) const {
    const auto at = heard_.constFind(key);
    // A key that was never heard does not count as silent; one last heard at 5000 ms is silent
    // from 15000 ms on.
    return at != heard_.constEnd() && now - *at >= kSilence;
}

QString WaitWatch::notice(const QString& position, std::chrono::milliseconds now,
                          const std::function<QList<Wait>()>& awaited) {
    if (position != position_) {
        position_ = position;
        since_ = now;
        return {};
    }
    // A position first seen at 5000 ms can give a notice from 65000 ms on. Until then awaited() is
    // not called, and an empty list from it gives an empty notice.
    if (now - since_ < kPatience) return {};
    return waitNotice(awaited());
}

}  // namespace wizardengine
