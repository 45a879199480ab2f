// What a wizard step waits for once it has made no progress for a while,
// told to the operator. The engine says after every tick where the step
// stands (its position) and, once the patience is spent, which devices it
// waits for and why; the watch turns that into the notice text, empty when
// there is nothing to tell. It sends nothing: the wizard's traffic to the
// devices is the same with or without it.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

namespace wizardengine {

// What a device is awaited for.
enum class Awaiting {
    Silence,         // an answer: nothing heard from it for kSilence
    PairTable,       // an answer to its pair table
    StateAnswer,     // an answer: it announces a state the wizard did not set
    PortOnePlug,     // HDMI port 1 to its own display
    PortTwoUnplug,   // HDMI port 2 freed
    PortTwoPlug,     // HDMI port 2 to the display of `other`
    CabledToItself,  // HDMI port 2 moved from its own display to that of `other`
    RebootOff,       // a reboot with persistent display emulation off
    RebootOn,        // a reboot with persistent display emulation on
    OtherWizard,     // another wizard's session reset it
};

struct Wait {
    QString device;  // "KYB(10.0.0.7)"
    Awaiting what;
    QString other = {};  // the display's device, for the port 2 plugs
    int state = 0;       // the announced state, for StateAnswer

    bool operator==(const Wait&) const = default;
};

// One line per device: "HDMI port 1 of KYB(10.0.0.5) to be connected to its display".
QString waitLine(const Wait& wait);
// The whole notice for the devices awaited.
QString waitNotice(const QList<Wait>& waits);

class WaitWatch {
public:
    // No progress for this long: the notice.
    static constexpr std::chrono::milliseconds kPatience{60000};
    // Not heard for this long (devices announce every half second): silent.
    static constexpr std::chrono::milliseconds kSilence{10000};

    // A new run, or none: nothing is awaited. What was heard stays: a
    // device silent since before it is silent still.
    void reset(std::chrono::milliseconds now);
    // A device's announcement arrived (`now` on a clock of its own, which
    // silent() is asked on too).
    void heard(const QString& key, std::chrono::milliseconds now);
    bool silent(const QString& key, std::chrono::milliseconds now) const;

    // After a tick: the notice to show now. A position other than the last
    // one is progress and clears the notice; the same one past the patience
    // asks `awaited` what the step waits for. Empty: no notice.
    QString notice(const QString& position, std::chrono::milliseconds now, const std::function<QList<Wait>()>& awaited);

private:
    QString position_;
    std::chrono::milliseconds since_{0};
    QHash<QString, std::chrono::milliseconds> heard_;
};

}  // namespace wizardengine
