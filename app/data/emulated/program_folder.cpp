#include "program_folder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/program_directory.h"
#include "common/settings_file.h"

namespace panelapp::emulated {
namespace {

namespace fs = std::filesystem;

// The working copies panelapp keeps: its two lists and their templates.
constexpr const char* kWorkingCopies[] = {"WatchDogTimer.data.xml", "WatchDogApplicationXMLFormat.xml",
                                          "ServerMontoringDataFile.xml", "ServerMonitoringDataFormatFile.xml"};
const std::string kLists[] = {"WatchDogTimer.data.xml", "ServerMontoringDataFile.xml"};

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
    // Beside each of them, as the install lays them out: its lock file, and
    // for a list its second copy, owned like the file.
    for (const char* name : kWorkingCopies) {
        const fs::path file = folder / name;
        std::vector<fs::path> beside = {file.string() + ".lock"};
        if (std::find(std::begin(kLists), std::end(kLists), std::string(name)) != std::end(kLists))
            beside.push_back(file.string() + ".copy");
        for (const fs::path& made : beside) {
            if (made.extension() == ".lock")
                std::ofstream(made).flush();
            else
                fs::copy_file(file, made, fs::copy_options::overwrite_existing);
            fs::permissions(made, made.extension() == ".lock" ? fs::perms(0660) : fs::status(file).permissions());
            if (::chown(made.c_str(), desktopUid, desktopGid) != 0)
                throw std::runtime_error("cannot hand " + made.string() + " to the desktop user");
        }
    }
    // The folder damaged lists are kept in before anything replaces them:
    // the desktop operator's alone.
    const fs::path kept = folder / "kept";
    fs::create_directories(kept);
    fs::permissions(kept, fs::perms(common::kKeptFolderMode));
    if (::chown(kept.c_str(), desktopUid, desktopGid) != 0)
        throw std::runtime_error("cannot hand " + kept.string() + " to the desktop user");
}

}  // namespace panelapp::emulated
