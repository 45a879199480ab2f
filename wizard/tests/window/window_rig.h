// The wizard's window with fake devices, for tests that drive it as the
// operator does. The devices' announcements are handed to the discovery
// listener as its receiver passes them on (the listener has no sockets);
// each device's end of the command link is a FakeDevice on 127.0.0.x that
// records what reaches it. Timing comes from the test clock
// (wizardtest::testTimers()), moved by advance(). The command link binds
// its fixed answer port, so only inside a network namespace of our own
// (boardemu-nsrun). The window's boxes, View and Exit go to the hooks.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

#include "MainWindow.h"
#include "multicast_message_controller.h"
#include "window_hooks.h"
#include "wizard_test_support.h"

namespace windowtest {

class WindowRig {
public:
    // The window shown, its wizard in Discovery. With `listen` the
    // discovery listener also hears the network (devices of a test's own
    // network namespace); announce() and addDevice() feed it either way.
    explicit WindowRig(bool listen = false);
    ~WindowRig();

    MainWindow& window() { return *window_; }
    wizardengine::WizardEngine& engine() { return window_->engine(); }

    // A device at 127.0.0.<last>, announced once; its key is 32 hex digits
    // made from <last>. Returns its index.
    int addDevice(int last, const char* hostName, int ports = 1, int displayMode = 1);
    // A fresh announcement of device `index`.
    void announce(int index, int state, int ports, int displayMode);
    // A release on the choice cell of table row `row`, as the mouse gives it.
    void tick(int row);
    // A click on the form's push button or check box of that object name.
    void click(const char* objectName);
    // Moves the test clock, letting sockets deliver after every tick.
    void advance(std::chrono::milliseconds by);
    // The distinct commands device `index` received, as "state 8", "port 6".
    QStringList commands(int index) const;
    wizardtest::FakeDevice& device(int index) { return *devices_[size_t(index)].fake; }
    QString key(int index) const;

    // The window's walk by its seams: Discovery Next with the ticked rows,
    // the primary checks taken as passed, the box checked and the primary
    // Next; the machine is then in EDID2Config on the failover page.
    void walkToFailoverPage();
    // From the failover page: every device announces both ports plugged,
    // then persistent display back on, until the wizard completes (the
    // summary drawn, the picture saved). False when it did not.
    bool runToCompleted();

    // What reached the hooks.
    QStringList warnings;
    std::vector<int> exits;

private:
    struct Device {
        std::unique_ptr<wizardtest::FakeDevice> fake;
        ConfigKYBDetail record;
    };
    WindowHooks saved_;
    std::unique_ptr<multicast::MulticastMessageController> listener_;
    std::unique_ptr<MainWindow> window_;
    std::vector<Device> devices_;
};

}  // namespace windowtest
