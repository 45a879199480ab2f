/*
 * Keeps a board's systemd state in files, so no unit state lives in memory and each call sees what
 * is on disk. Unit files are searched for in the board's tree, enablement is the presence of the
 * links that the unit's [Install] section asks for, and the active state and forced failures are
 * marker files. Names pass through unitName before they become paths, so "foo" and "foo.service"
 * share one state.
 */
#include "emu/systemd.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace emu::systemd {
namespace {

constexpr const char* kLinkFolder = "/etc/systemd/system";

// For example, foo.service with "active" gives the file foo.service.active.
std::string stateFile(const Board& board, const std::string& unit, const std::string& what) {
    return board.stateDir() + "/state/systemd/" + unit + "." + what;
}

// The error_code form makes a path that cannot be examined count as absent instead of throwing.
bool markerExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The file's presence is the state; its content is not read here. Setting or clearing twice is
// harmless.
void setMarker(const std::string& path, bool on) {
    std::error_code ec;
    if (on) {
        // An ofstream does not create missing folders, so they have to exist before it opens the
        // file.
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::ofstream(path) << "1\n";
    } else {
        fs::remove(path, ec);
    }
}

std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    // For "  ab " b is 2 and e is 3, so two characters are kept; a blank string has no b and gives
    // an empty one.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

// The order is the precedence: unitPath stops at the first hit, so a unit in /etc hides one of the
// same name in /lib.
const std::vector<std::string>& unitFolders() {
    static const std::vector<std::string> folders = {
        "/etc/systemd/system",
        "/run/systemd/system",
        "/lib/systemd/system",
        "/usr/lib/systemd/system",
    };
    return folders;
}

// Only the listed suffixes count: "foo.timer" stays, while "foo.bar" becomes "foo.bar.service". A
// name already completed comes back unchanged, so callers may apply it repeatedly.
std::string unitName(const std::string& name) {
    static const char* suffixes[] = {".service", ".timer",  ".socket", ".target", ".path",
                                     ".mount",   ".device", ".scope",  ".slice",  ".swap"};
    for (const char* s : suffixes) {
        std::string suf = s;
        if (name.size() > suf.size() && name.compare(name.size() - suf.size(), suf.size(), suf) == 0) return name;
    }
    return name + ".service";
}

void installUnit(const Board& board, const std::string& name, const std::string& content, const std::string& folder) {
    board.writeFile(folder + "/" + unitName(name), content);
}

// Looks at the top level of the folder only, and throws when the folder cannot be opened.
void installUnitsFrom(const Board& board, const std::string& sourceFolder) {
    for (const auto& file : fs::directory_iterator(sourceFolder)) {
        const std::string name = file.path().filename().string();
        if (!name.ends_with(".timer") && !name.ends_with(".service")) continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        installUnit(board, name, text.str());
    }
}

// The file is tested at its place in the board's tree, but the path returned is the one the
// emulated host would see.
std::optional<std::string> unitPath(const Board& board, const std::string& name) {
    std::string unit = unitName(name);
    for (const auto& folder : unitFolders()) {
        std::string host = folder + "/" + unit;
        auto tree = board.map(host);
        if (!tree) continue;
        std::error_code ec;
        // A link in the link folder is an install link, not a unit file.
        if (fs::is_regular_file(*tree, ec)) return host;
    }
    return std::nullopt;
}

namespace {
// (target, ".wants" or ".requires") for each [Install] entry of the unit.
std::vector<std::pair<std::string, std::string>> installEntries(const Board& board, const std::string& unit) {
    std::vector<std::pair<std::string, std::string>> targets;
    auto path = unitPath(board, unit);
    if (!path) return targets;
    auto text = board.readFile(*path);
    if (!text) return targets;
    std::istringstream in(*text);
    bool install = false;
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // Any other section header switches collecting off again, so a WantedBy= outside
            // [Install] is ignored.
            install = line == "[Install]";
            continue;
        }
        if (!install) continue;
        // One line may name several targets: "WantedBy=a.target b.target" adds two entries, both
        // with ".wants".
        for (auto [key, kind] : {std::pair{"WantedBy=", ".wants"}, std::pair{"RequiredBy=", ".requires"}}) {
            std::string k = key;
            if (line.compare(0, k.size(), k) != 0) continue;
            std::istringstream words(line.substr(k.size()));
            for (std::string w; words >> w;) targets.emplace_back(w, kind);
        }
    }
    return targets;
}

// Host paths of the links `systemctl enable` makes for the unit.
std::vector<std::string> installLinks(const Board& board, const std::string& unit) {
    // With WantedBy=a.target, foo.service gets /etc/systemd/system/a.target.wants/foo.service.
    std::vector<std::string> links;
    for (const auto& [target, kind] : installEntries(board, unit))
        links.push_back(std::string(kLinkFolder) + "/" + target + kind + "/" + unit);
    return links;
}
}  // namespace

std::vector<std::string> installTargets(const Board& board, const std::string& name) {
    std::vector<std::string> targets;
    for (const auto& entry : installEntries(board, unitName(name))) targets.push_back(entry.first);
    return targets;
}

bool isEnabled(const Board& board, const std::string& name) {
    std::string unit = unitName(name);
    // One existing link is enough, even if the unit names several targets.
    for (const auto& link : installLinks(board, unit)) {
        if (board.exists(link)) return true;
    }
    return false;
}

// False means only that no unit file was found; a unit without install entries gives true though
// nothing changes.
bool setEnabled(const Board& board, const std::string& name, bool enabled) {
    std::string unit = unitName(name);
    auto path = unitPath(board, unit);
    if (!path) return false;
    // The links are worked out from the unit file as it reads now, so disabling does not reach
    // links for targets since taken out of it.
    for (const auto& link : installLinks(board, unit)) {
        if (enabled)
            board.symlink(*path, link);
        else if (board.exists(link))
            board.remove(link);
    }
    return true;
}

bool isActive(const Board& board, const std::string& name) {
    return markerExists(stateFile(board, unitName(name), "active"));
}

// Does not check that the unit exists; callers that care ask unitPath first.
void setActive(const Board& board, const std::string& name, bool active) {
    setMarker(stateFile(board, unitName(name), "active"), active);
}

// Each verb has its own marker, which stays in force until this is called with false.
void setVerbFails(const Board& board, const std::string& name, const std::string& verb, bool fails) {
    setMarker(stateFile(board, unitName(name), "fail-" + verb), fails);
}

bool verbFails(const Board& board, const std::string& name, const std::string& verb) {
    return markerExists(stateFile(board, unitName(name), "fail-" + verb));
}

}  // namespace emu::systemd
