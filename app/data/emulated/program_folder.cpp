#include "program_folder.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/program_directory.h"

namespace panelapp::emulated {
namespace {

namespace fs = std::filesystem;

// The working copies panelapp keeps: its two lists and their templates.
constexpr const char* kWorkingCopies[] = {"WatchDogTimer.data.xml", "WatchDogApplicationXMLFormat.xml",
                                          "ServerMontoringDataFile.xml", "ServerMonitoringDataFormatFile.xml"};

void copyFolder(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms(0644));
    }
}

}  // namespace

void placeProgramFolder(const emu::Board& board, uid_t desktopUid, gid_t desktopGid) {
    const std::string dir = common::programDirectory().toStdString();
    board.mkdirs(dir + "/config");
    const fs::path folder = board.root() + dir;
    copyFolder(SERVICE_CONFIG_DIR, folder / "config");
    copyFolder(PANELAPP_CONFIG_DIR, folder / "config");
    for (const char* name : kWorkingCopies) {
        const fs::path target = folder / name;
        fs::copy_file(folder / "config" / name, target, fs::copy_options::overwrite_existing);
        // As the install lays them: the server list is its owner's alone.
        const bool serverList = std::string(name).rfind("Server", 0) == 0;
        fs::permissions(target, fs::perms(serverList ? 0600 : 0644));
        if (::chown(target.c_str(), desktopUid, desktopGid) != 0)
            throw std::runtime_error("cannot hand " + target.string() + " to the desktop user");
    }
}

}  // namespace panelapp::emulated
