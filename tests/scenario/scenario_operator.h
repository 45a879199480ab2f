// The operator at the host PC: pairingtool's window driven with QTest as a
// person would (tick A and B, Next, the confirmation box, Next) and the
// cables plugged and unplugged on the emulated boards as the wizard's
// notices and its failover animation ask.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "scenario_devices.h"

class MainWindow;

namespace scenario {

class Operator {
public:
    Operator(MainWindow* window, std::vector<Device*> devices) : window_(window), devices_(std::move(devices)) {}

    // One look at the window and one action at most; true once the wizard
    // reached Completed.
    bool step();
    // What the operator saw and did, in order (each also printed as it
    // happens).
    const QStringList& log() const { return log_; }

private:
    void note(const QString& line);
    Device* deviceAt(const QString& address) const;
    Device* deviceWithKey(const QString& key) const;
    void setPort2(Device& d, bool plugged);
    bool tickDevices();

    MainWindow* window_;
    std::vector<Device*> devices_;
    QStringList log_;
    bool ticked_ = false;
    bool discoveryNextClicked_ = false;
    bool primaryNextClicked_ = false;
    QString lastState_;
    QString lastNotice_;
};

}  // namespace scenario
