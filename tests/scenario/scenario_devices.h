// The scenario's two devices as the host PC sees them: their boards laid
// out as installed, the bridge in the host PC's namespace and each device's
// supervisor (scenario_device) in namespaces of its own, joined to it.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "emu/board.h"

namespace scenario {

struct Device {
    QString name;     // "A", "B"
    int index;        // 1, 2
    emu::Board board;
    QString hostName;  // "player-a", ...
    uint32_t ip() const { return 0x0AC8000Au + uint32_t(index); }  // 10.200.0.(10+index)
    QString address() const { return QStringLiteral("10.200.0.%1").arg(10 + index); }
    QString key() const;
    std::unique_ptr<QProcess> supervisor;
    QStringList events;  // the supervisor's lines so far
};

// The program folder as installed (panelapp's files owned by uid 65534), a
// BIOS naming a player-failover model, `sender` linked, persistent display
// on, an EDID of its own per port; port 2's input plugged only where asked.
// Empty on success, else what went wrong.
std::string prepareBoard(Device& d, const std::string& build, bool port2Plugged);

class Network {
public:
    // Makes the bridge only when this process is in a fresh namespace of its
    // own (only "lo").
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;
    bool ready() const { return ready_; }

    // Starts the device's supervisor and bridges its link. shots: where
    // panelapp serves picture requests (empty: no panelapp). Empty on
    // success, else what went wrong.
    std::string start(Device& d, const std::string& build, const std::string& shots);
    // Takes the supervisors' new lines into each device's events.
    void poll(std::vector<Device*> devices);
    // SIGTERM to each supervisor and its end; false when one did not stop
    // cleanly.
    bool stop(std::vector<Device*> devices);

private:
    bool ready_ = false;
};

// The host's own network namespace, as a path the kernel names it by.
std::string ownNetns();

}  // namespace scenario
