// The real keeper and libwdtctl on an emulated board with the driver
// devices, its settings files in the board's program folder.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WatchDogTimerController.h"
#include "emu/wdt_device.h"
#include "store_test_support.h"

namespace keepertest {

using storetest::Type;

// Stands in for the loopback receiver and the orchestrator: the keeper's
// slots are reached through these signals, connected by signature.
class Sender : public QObject {
    Q_OBJECT
signals:
    void advancedSettingChanged(int* setting, const QString& applicationPath, AdvancedSettingsStatus& status);
    void disableRequested(int* setting, const QString& applicationPath, AdvancedSettingsStatus& status);
};

// One request as it reached the device.
struct Op {
    unsigned nr = 0;
    uint64_t key = 0;
    uint32_t timeout = 0;  // reload and start only
};

// A store that notes how many device requests had been made when each
// file write began.
struct RecordingStore : dataB::XMLReadWriteControllerbase {
    struct Write {
        Type type;
        size_t requestsBefore;
    };
    const emu::Board* board = nullptr;
    std::vector<Write> writes;
    std::optional<Type> refused;  // this type's writes fail without touching the file
    bool writeXML(Type type) override;
};

class KeeperTest : public storetest::StoreTest {
protected:
    std::string profile() const override { return "drivers"; }
    void SetUp() override;
    void TearDown() override;

    // Writes Advanced.settings.xml and reads it into the store.
    void storeSettings(int showStartup, int enabled, int timeout);
    // A keeper on the store, connected to the sender by signature.
    void makeKeeper();
    void startKeeper();  // makeKeeper() and a successful init()

    AdvancedStatus change(int showStartup, int enabled, int timeout);
    void disable(int showStartup, int enabled, int timeout, AdvancedStatus& status);

    std::vector<Op> ops() const;
    std::vector<unsigned> nrs() const;
    void clearRequests() const { emu::wdt::clearRequests(board()); }
    int keepAlives() const;
    int wouldResets() const;
    // Moves the board's clock and lets the event loop see the timer.
    bool advanceUntil(long long seconds, const std::function<bool()>& done);
    int criticalLines() const;
    int infoLines(const std::string& text) const;

    RecordingStore store;
    Sender sender;
    std::unique_ptr<WatchDogTimer::WatchDogTimerController> keeper;
};

inline constexpr unsigned kReload = emu::wdt::kReloadAndStart;
inline constexpr unsigned kStop = emu::wdt::kStop;
inline constexpr unsigned kAcquire = emu::wdt::kAcquire;
inline constexpr unsigned kRelease = emu::wdt::kRelease;

}  // namespace keepertest
