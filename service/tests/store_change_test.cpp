// A write of the advanced settings is a change of the fields its user
// changed, applied to the file as it stands; a file the
// store could not read is not written from its record.
#include <fcntl.h>
#include <sys/file.h>

#include <string>

#include "common/settings_file.h"
#include "platform/files.h"
#include "store_test_support.h"

namespace storetest {
namespace {

constexpr Type kAdvanced = XMLFileType::WDT_ADVANCED_SETTING;

std::string advanced(int show, int enable, int timeout, int failover, const std::string& path = "/opt/panel") {
    return "<AdvancedSetting AlwaysShow=\"" + std::to_string(show) + "\" EnableWDT=\"" + std::to_string(enable) +
           "\" TimeOutValue=\"" + std::to_string(timeout) + "\" ApplicationPath=\"" + path +
           "\" PlayerFailOverValue=\"" + std::to_string(failover) + "\"/>\n";
}

class StoreChange : public StoreTest {
protected:
    // The file as a fresh store reads it: show, enabled, timeout, failover.
    std::vector<int> stored() const {
        Store next;
        if (!next.readXML(kAdvanced)) return {};
        return std::vector<int>(next.getAdvanceSetting(), next.getAdvanceSetting() + 4);
    }
    std::string storedPath() const {
        Store next;
        next.readXML(kAdvanced);
        return next.getAppPath().toStdString();
    }
    // The desktop's watchdog change as the keeper hands it over.
    static void desktopChange(Store& store, int show, int enable, int timeout) {
        store.setShowStartup(show);
        store.setAppPath(QStringLiteral("/opt/panel"));
        store.setAdvanceSetting(enable, timeout);
    }
};

// Another writer stored newer values after this store read the file: the
// change writes its own fields and keeps the others' (what the model newly
// lets happen: the file then holds a whole nobody wrote as one, and this
// process's record does not learn the other writer's field).
TEST_F(StoreChange, AChangeKeepsTheFieldsAnotherWriterStoredSinceTheRead) {
    writeWorking(kAdvanced, advanced(1, 0, 60, 0), 0664);
    Store service;
    ASSERT_TRUE(service.readXML(kAdvanced));
    // The desktop program switches failover on and stores a longer path.
    writeWorking(kAdvanced, advanced(1, 0, 60, 1, "/opt/newer"), 0664);

    desktopChange(service, 0, 1, 77);
    service.getAdvanceSetting()[1] = 0;  // the stop's "watchdog off", memory only
    service.setAppPath(QStringLiteral("/opt/panel"));
    ASSERT_TRUE(service.writeXML(kAdvanced));
    EXPECT_EQ(stored(), (std::vector<int>{0, 1, 77, 1}));
    EXPECT_EQ(service.getPlayerFailOverValue(), 0) << "the record keeps its own value";

    // The failover switch alone: the watchdog fields stay the file's.
    service.getAdvanceSetting()[1] = 0;
    service.getAdvanceSetting()[2] = 0;  // the display-emulation restart's zero
    ASSERT_TRUE(service.writePlayerFailOverValue(0));
    EXPECT_EQ(stored(), (std::vector<int>{0, 1, 77, 0}));
    EXPECT_EQ(storedPath(), "/opt/panel");
    EXPECT_EQ(reboots(), 0);
}

// The start's read of the file had no verdict (its schema could not be read
// for a moment): the record holds nothing of the file. A save then takes
// the file as it stands, and one made while there is still no verdict is
// refused and said; a store that cannot read for a while refuses its saves
// for that while (what the model newly lets happen).
TEST_F(StoreChange, ASaveAfterAReadWithoutVerdictKeepsTheFile) {
    const std::string schema = board().readFile(schemaPath(kAdvanced)).value_or("");
    ASSERT_FALSE(schema.empty());
    struct Case {
        const char* what;
        bool schemaBack;
        bool failoverSwitch;  // else the desktop's watchdog change
        bool written;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"watchdog change, schema back", true, false, true, {0, 1, 77, 1}},
        {"failover switch, schema back", true, true, true, {1, 1, 30, 0}},
        {"watchdog change, still no verdict", false, false, false, {1, 1, 30, 1}},
        {"failover switch, still no verdict", false, true, false, {1, 1, 30, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeWorking(kAdvanced, advanced(1, 1, 30, 1, "/opt/app"), 0664);
        removeSchema(kAdvanced);
        Store service;
        EXPECT_FALSE(service.readXML(kAdvanced));
        EXPECT_EQ(service.getAdvanceSetting()[3], 0);
        if (c.schemaBack) board().writeFile(schemaPath(kAdvanced), schema);
        qttest::CaughtMessages::stop();
        qttest::CaughtMessages::start();  // this case's lines only
        const bool written = c.failoverSwitch ? service.writePlayerFailOverValue(0)
                                              : (desktopChange(service, 0, 1, 77), service.writeXML(kAdvanced));
        EXPECT_EQ(written, c.written);
        if (!c.written) {
            EXPECT_TRUE(logged(QtCriticalMsg, "not written: it could not be checked"));
        }
        board().writeFile(schemaPath(kAdvanced), schema);
        EXPECT_EQ(stored(), c.after) << working(kAdvanced).value_or("");
        EXPECT_EQ(storedPath(), c.failoverSwitch ? "/opt/app" : (c.written ? "/opt/panel" : "/opt/app"));
        EXPECT_EQ(reboots(), 0);
    }
}

// The device state and the display ids are written whole from the record:
// after a read without a verdict the record does not hold the file, and a
// write would put its empty fields over the file's. Refused and said until a
// read has a verdict (or the file is removed).
TEST_F(StoreChange, AFileWrittenWholeIsNotWrittenAfterAReadWithoutVerdict) {
    const Type state = XMLFileType::KYB_STATE;
    const std::string schema = board().readFile(schemaPath(state)).value_or("");
    const std::string configured =
        "<KybConfigurationSetting CurrentKybDisplayState=\"1\" CurrentKybState=\"3\" ConfigStatus=\"0\"/>\n";
    writeWorking(state, configured);
    removeSchema(state);
    Store service;
    EXPECT_FALSE(service.readXML(state));
    board().writeFile(schemaPath(state), schema);

    service.setKybDisplayState(2);
    EXPECT_FALSE(service.writeXML(state));
    EXPECT_EQ(working(state), configured);
    EXPECT_TRUE(logged(QtCriticalMsg, "not written: it could not be read"));

    // Read with a verdict: the record holds the file, and the write goes on.
    ASSERT_TRUE(service.readXML(state));
    service.setKybDisplayState(2);
    EXPECT_TRUE(service.writeXML(state));
    Store next;
    ASSERT_TRUE(next.readXML(state));
    EXPECT_EQ(next.getKybCurrentConfigurationState(), 3);
    EXPECT_EQ(next.getKybCurrentDisplayState(), 2);

    // A removed file is known to be gone: written anew.
    removeSchema(state);
    EXPECT_FALSE(service.readXML(state));
    board().writeFile(schemaPath(state), schema);
    EXPECT_TRUE(service.DeleteXml(state));
    EXPECT_TRUE(service.writeXML(state));
    EXPECT_EQ(reboots(), 0);
}

// The measured case of a reader holding locks: a local user outside the
// desktop group opens the file (and an earlier build's lock file is held
// too) and keeps a shared, then an exclusive lock on it. The desktop's
// watchdog change and the service's failover request are both written at
// once, each as its own fields over the file as it stands; what the process
// zeroed in memory alone (the stop's "watchdog off") stays in memory.
TEST_F(StoreChange, NoLockAnyReaderHoldsRefusesAChange) {
    for (int operation : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(operation == LOCK_SH ? "shared" : "exclusive");
        writeWorking(kAdvanced, advanced(1, 1, 30, 0), 0664);
        board().writeFile(workingPath(kAdvanced) + ".lock", "", 0660);
        Store service;
        ASSERT_TRUE(service.readXML(kAdvanced));
        board().setVirtualSleep(true);
        // Held on the file as it is at each write (a write replaces it).
        const auto hold = [&] {
            platform::UniqueFd reader(platform::host().open(workingPath(kAdvanced), O_RDONLY | O_CLOEXEC));
            EXPECT_EQ(platform::host().flock(reader.get(), operation), 0);
            return reader;
        };
        board().writeFile(workingPath(kAdvanced) + ".lock", "", 0660);
        platform::UniqueFd earlier(platform::host().open(workingPath(kAdvanced) + ".lock", O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(platform::host().flock(earlier.get(), LOCK_EX), 0);
        {
            const auto reader = hold();
            service.getAdvanceSetting()[1] = 0;  // the stop
            desktopChange(service, 0, 1, 77);
            EXPECT_TRUE(service.writeXML(kAdvanced));
        }
        {
            const auto reader = hold();
            service.getAdvanceSetting()[1] = 0;  // the stop again
            EXPECT_TRUE(service.writePlayerFailOverValue(1));
        }
        EXPECT_EQ(stored(), (std::vector<int>{0, 1, 77, 1}));
        EXPECT_FALSE(logged(QtCriticalMsg, "not written"));
    }
    EXPECT_EQ(reboots(), 0);
}

}  // namespace
}  // namespace storetest
