/*
 * Builds the folder the settings store works in on an emulated board and gives tests a view of
 * what the store did there. SetUp copies the real schemas and default files into config/ under the
 * program's folder; working files sit one level up under the same names as their defaults. Paths
 * are as the programs on the board see them, so direct file system calls put the board's root in
 * front. The store subclass counts documents on their way to disk and can make them fail.
 */
#include "store_test_support.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/program_directory.h"
#include "common/schema_check.h"

namespace storetest {
namespace {

namespace fs = std::filesystem;

std::string programDir() { return common::programDirectory().toStdString(); }

// Serves both the working file and its default copy. A type not listed gives an empty name, and
// the path built from it is then just the folder.
const char* fileName(Type type) {
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING: return "Advanced.settings.xml";
    case XMLFileType::WDT_PLT_DEPENDENCY: return "Dependency.settings.xml";
    case XMLFileType::EDID_SETTING: return "EDID.settings.xml";
    case XMLFileType::KYB_STATE: return "KybState.settings.xml";
    case XMLFileType::KYB_PLAYER_FAILOVER: return "KybPlayerFailover.xml";
    case XMLFileType::PAIRED_INFO: return "PairedInfoDetails.xml";
    default: return "";
    }
}

const char* schemaName(Type type) {
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING: return "advanced-settings-schema-definition.xsd";
    case XMLFileType::WDT_PLT_DEPENDENCY: return "Dependency-settings-schema-definition.xsd";
    case XMLFileType::EDID_SETTING: return "EDID-settings-schema-definition.xsd";
    case XMLFileType::KYB_STATE: return "KybState-settings-schema-definition.xsd";
    case XMLFileType::KYB_PLAYER_FAILOVER: return "KybPlayerFailover-schema-definition.xsd";
    case XMLFileType::PAIRED_INFO: return "PairedInfo-schema-definition.xsd";
    default: return "";
    }
}

}  // namespace

int Store::putDocument(const QString& path, const QByteArray& document) {
    // Counted before the failure check, so refused attempts count too.
    ++puts[path.toStdString()];
    // Returns before the base class runs, so nothing reaches the disk.
    if (failWith) return failWith;
    return XMLReadWriteControllerbase::putDocument(path, document);
}

int Store::putsOf(Type type) const {
    // Looks the path up with find, since indexing would add an entry and break tests that expect
    // the map to be empty. The key is the path the store itself gives for the type.
    auto it = puts.find(const_cast<Store*>(this)->getXMLFileName(type).toStdString());
    return it == puts.end() ? 0 : it->second;
}

void StoreTest::SetUp() {
    BoardTest::SetUp();
    board().mkdirs(programDir() + "/config");
    for (const auto& e : fs::directory_iterator(SERVICE_CONFIG_DIR))
        fs::copy_file(e.path(), board().root() + programDir() + "/config/" + e.path().filename().string());
    // Started last, so messages from building the board are not caught.
    qttest::CaughtMessages::start();
}

void StoreTest::TearDown() {
    qttest::CaughtMessages::stop();
    BoardTest::TearDown();
}

std::string StoreTest::workingPath(Type type) { return programDir() + "/" + fileName(type); }
std::string StoreTest::schemaPath(Type type) { return programDir() + "/config/" + schemaName(type); }
std::string StoreTest::defaultPath(Type type) { return programDir() + "/config/" + fileName(type); }

// The chmod after the write makes the mode exact: a mode given at creation is cut by the umask, so
// 0666 under 022 would end as 0644.
void StoreTest::writeWorking(Type type, const std::string& text, mode_t mode) const {
    board().writeFile(workingPath(type), text, mode);
    ::chmod((board().root() + workingPath(type)).c_str(), mode);
}

std::optional<std::string> StoreTest::working(Type type) const { return board().readFile(workingPath(type)); }

// Gives 0 when there is no file. The mask drops the file type bits, so 0100644 becomes 0644.
mode_t StoreTest::workingMode(Type type) const {
    struct stat st {};
    if (::stat((board().root() + workingPath(type)).c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

void StoreTest::removeSchema(Type type) const { board().remove(schemaPath(type)); }
void StoreTest::writeDefault(Type type, const std::string& text) const { board().writeFile(defaultPath(type), text); }
void StoreTest::removeDefault(Type type) const { board().remove(defaultPath(type)); }
std::string StoreTest::defaultText(Type type) const { return board().readFile(defaultPath(type)).value_or(""); }

// Matches the whole argument list, so a shutdown with another delay or option is not counted.
int StoreTest::reboots() const {
    int n = 0;
    for (const auto& call : board().toolCalls())
        if (call == std::vector<std::string>{"shutdown", "-r", "+1"}) ++n;
    return n;
}

// Uses the schema on the board, so it needs one that removeSchema has not taken away. Any verdict
// but Valid gives false.
bool StoreTest::passesSchema(Type type, const std::string& text) const {
    return common::checkAgainstSchema(QString::fromStdString(schemaPath(type)), QByteArray::fromStdString(text)) ==
           common::SchemaVerdict::Valid;
}

}  // namespace storetest
