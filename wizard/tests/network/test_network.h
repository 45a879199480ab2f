// The wizard's test network: a Linux bridge in the test's own network
// namespace and devices in namespaces of their own (with their own host
// names), each joined to the bridge by a veth pair. Made only after
// checking that the test runs in a namespace of its own.
#pragma once

#include <QProcess>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "emu/board.h"

namespace wizardnet {

inline constexpr uint32_t kWizardAddress = 0x0AC90001;  // 10.201.0.1
// Device INDEX (1..) is at 10.201.0.(10+INDEX).
inline uint32_t deviceAddress(int index) { return kWizardAddress - 1 + 10 + uint32_t(index); }

class TestNetwork {
public:
    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    // False when this is not a fresh namespace or the bridge could not be made.
    bool ready() const { return ready_; }
    // Starts device `index` on `board` with `hostName`, running the helper's
    // mode ("fake", or "exec" and a program), and joins it to the bridge.
    // The device's working folder is the board's root. Empty on success,
    // else what went wrong.
    std::string addDevice(int index, const emu::Board& board, const std::string& hostName, const QStringList& mode,
                          const QStringList& environment = {});
    // What the device's process wrote to its error output so far.
    QString errorOutput(int index) const;
    // Stops every device (SIGTERM, then SIGKILL after a while).
    void stopAll();

private:
    struct Device {
        int index;
        std::unique_ptr<QProcess> process;
    };
    bool ready_ = false;
    std::vector<Device> devices_;
};

// The board's device key: MD5 of its machine id, lower-case hexadecimal.
QString keyOf(const emu::Board& board);

}  // namespace wizardnet
