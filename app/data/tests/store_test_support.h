// Test support for panelapp's settings store: a board whose program folder
// is laid out as an install lays it out, the store run as the desktop
// operator (an unprivileged uid), and its log lines caught.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "XMLReadWriteController.h"
#include "board_fixture.h"
#include "caught_messages.h"

namespace storetest {

using Type = XMLFileType::XML_FILE_TYPE;

inline constexpr uid_t kDesktopUid = 4242;  // the desktop operator
inline constexpr gid_t kDesktopGid = 4242;
inline constexpr uid_t kOtherUid = 4343;  // another local user

// A store of the test's own; the process's one lives in Inst().
struct Store : data::XMLReadWriteController {
    using XMLReadWriteController::copyDefaultXmls;
    using XMLReadWriteController::IsSchemaValid;
    using XMLReadWriteController::readSettingsFiles;
};

// The process runs as the desktop operator while this lives (effective
// ids only, so the test gets root back to look at the result).
class AsDesktopUser {
public:
    AsDesktopUser();
    ~AsDesktopUser();
    AsDesktopUser(const AsDesktopUser&) = delete;
    AsDesktopUser& operator=(const AsDesktopUser&) = delete;

private:
    std::vector<gid_t> saved_;
};

using Message = qttest::Message;

class StoreTest : public emu::testing::BoardTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Working file, schema and default copy of a name (host paths).
    static std::string working(const std::string& name);
    static std::string config(const std::string& name);

    // A working file with its owner and mode (root's 0644 unless said).
    void put(const std::string& name, const std::string& text, uid_t owner = 0, mode_t mode = 0644) const;
    std::optional<std::string> read(const std::string& name) const;
    std::string configText(const std::string& name) const;
    struct stat statOf(const std::string& hostPath) const;
    // The program folder becomes the desktop operator's, so the store may
    // make files in it.
    void giveFolderToDesktopUser() const;
    // "shutdown -r +1" calls so far.
    int reboots() const;
    bool passesSchema(const std::string& schemaName, const std::string& text) const;

    static std::vector<Message> messages() { return qttest::CaughtMessages::all(); }
    static bool logged(QtMsgType type, const std::string& part) { return qttest::CaughtMessages::has(type, part); }
};

// File names of the settings family.
inline const std::string kAppList = "WatchDogTimer.data.xml";
inline const std::string kAppTemplate = "WatchDogApplicationXMLFormat.xml";
inline const std::string kAppListSchema = "WatchDogTimer-data-schema-definition.xsd";
inline const std::string kAppTemplateSchema = "WatchDogApplicationXMLFormat-schema-definition.xsd";
inline const std::string kServerList = "ServerMontoringDataFile.xml";
inline const std::string kServerTemplate = "ServerMonitoringDataFormatFile.xml";
inline const std::string kServerListSchema = "ServerMonitoringDataSchemaFile-schema-definition.xsd";
inline const std::string kServerTemplateSchema = "ServerMonitoringDataFormatSchemaFile-schema-definition.xsd";
inline const std::string kAdvanced = "Advanced.settings.xml";
inline const std::string kAdvancedSchema = "advanced-settings-schema-definition.xsd";
inline const std::string kDependency = "Dependency.settings.xml";
inline const std::string kDependencySchema = "Dependency-settings-schema-definition.xsd";
inline const std::string kEdid = "EDID.settings.xml";
inline const std::string kEdidSchema = "EDID-settings-schema-definition.xsd";
inline const std::string kState = "KybState.settings.xml";
inline const std::string kStateSchema = "KybState-settings-schema-definition.xsd";
inline const std::string kPaired = "PairedInfoDetails.xml";
inline const std::string kPairedSchema = "PairedInfo-schema-definition.xsd";

}  // namespace storetest
