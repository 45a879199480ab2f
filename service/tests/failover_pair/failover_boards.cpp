/*
 * Writes, into the trees of two emulated boards, the settings files that make them one configured
 * pair, and reads back what a board's WMI device was asked. The pair setup derives both keys
 * first, then fills each tree with the same files, differing only in display id and in which key
 * counts as its own. It must run before the service side starts on either board, since that side
 * reads these files as it comes up.
 */
#include "failover_boards.h"

#include <QCryptographicHash>
#include <filesystem>

#include "common/program_directory.h"
#include "emu/wmi_device.h"

namespace failoverpair {

// Lower-case hex MD5 of the trimmed machine id, so a trailing newline does not change the key. A
// board without the file gets the hash of empty text.
std::string keyOf(const emu::Board& board) {
    const auto id = board.readFile("/etc/machine-id");
    return QCryptographicHash::hash(QByteArray::fromStdString(id.value_or("")).trimmed(), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

namespace {

// Needs a tree without these config files: copy_file throws when its target exists.
void prepare(const emu::Board& board, const std::string& display, const std::string& ownKey,
             const std::string& partnerKey, const std::string& configDir) {
    const std::string dir = common::programDirectory().toStdString();
    board.mkdirs(dir + "/config");
    for (const auto& e : std::filesystem::directory_iterator(configDir))
        std::filesystem::copy_file(e.path(), board.root() + dir + "/config/" + e.path().filename().string());
    board.writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n");
    // Reads the copy made by the loop above, so it must come after it.
    board.writeFile(dir + "/KybPlayerFailover.xml", board.readFile(dir + "/config/KybPlayerFailover.xml").value_or(""));
    board.writeFile(dir + "/Advanced.settings.xml",
                    "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" ApplicationPath=\"\" "
                    "PlayerFailOverValue=\"1\"/>\n");
    board.writeFile(dir + "/KybState.settings.xml",
                    "<KybConfigurationSetting CurrentKybDisplayState=\"4\" CurrentKybState=\"6\" ConfigStatus=\"0\"/>\n");
    // Both directions go in: board A gets A to B, then B to A.
    board.writeFile(dir + "/PairedInfoDetails.xml",
                    "<ConfiguredKYBKeysDetails><PairedKYBsDetailTag SelfKybKey=\"" + ownKey + "\" PairedKYBKey=\"" +
                        partnerKey + "\"/><PairedKYBsDetailTag SelfKybKey=\"" + partnerKey + "\" PairedKYBKey=\"" +
                        ownKey + "\"/></ConfiguredKYBKeysDetails>\n");
    board.writeFile(dir + "/EDID.settings.xml",
                    "<EDIDInfo><Detail manufacture_name=\"ACM\" EDID=\"" + display + "\"/></EDIDInfo>\n");
    emu::wmi::update(board, [](emu::wmi::State& s) { s.emulationMode = 3; });
}

}  // namespace

void preparePair(const emu::Board& a, const emu::Board& b, const std::string& configDir) {
    // Both keys come first because each board's table names both.
    const std::string ka = keyOf(a), kb = keyOf(b);
    prepare(a, "PANEL-A", ka, kb, configDir);
    prepare(b, "PANEL-B", kb, ka, configDir);
}

// Counts from the start of the request log, so a caller waiting for new cycles compares with an
// earlier count.
int hotPlugReads(const emu::Board& board) {
    int n = 0;
    for (const auto& c : emu::wmi::requests(board))
        if (c.code == emu::wmi::requestCode(emu::wmi::kHotPlug)) ++n;
    return n;
}

}  // namespace failoverpair
