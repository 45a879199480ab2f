/*
 * Emulates the sysfs GPIO class on files in the board's tree. Each chip is a folder holding "base"
 * and "ngpio" with a link in the class folder, and these links are the only index used to find a
 * line's chip. A write to "export" or "unexport" creates or removes a line's folder and its class
 * link, and a write to "direction" or "value" then changes the line's files. Chips have to be
 * added first, because an export succeeds only for a line inside a chip's range. Write handlers
 * return 0 or an errno value.
 */
#include "gpio_sysfs.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "attribute_faults.h"
#include "attribute_file.h"
#include "emu/gpio_chips.h"
#include "path_util.h"

namespace fs = std::filesystem;

namespace emu {
namespace {

const std::string kClass = "/sys/class/gpio";

// Cuts trailing blanks only. Leading ones stay, and strtol skips them in parseNumber.
std::string trimmed(const std::string& s) {
    size_t e = s.find_last_not_of(" \n\t");
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Base 0 lets the prefix choose the radix: "16", "0x10" and "020" all give 16. Empty text,
// trailing characters ("12a") and values too large for a long give nullopt, so callers can tell a
// bad number from a written 0.
std::optional<long> parseNumber(const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return v;
}

struct Chip {
    std::string hostDir;  // ".../gpio/gpiochip<base>" below the device folder
    long base = 0;
    long ngpio = 0;
};

// The chip whose range holds line, found through the class links.
std::optional<Chip> chipOf(const Board& board, long line) {
    auto root = board.map(kClass);
    std::error_code ec;
    // With the error code overload a missing class folder gives an empty loop, so a board with no
    // chips ends in nullopt instead of an exception.
    for (const auto& e : fs::directory_iterator(*root, ec)) {
        std::string name = e.path().filename().string();
        // Exported lines ("gpio5") sit in the same folder, and the longer prefix keeps them out.
        // Only links count, since the link target is what leads to the chip's device folder.
        if (name.rfind("gpiochip", 0) != 0 || !e.is_symlink()) continue;
        auto base = board.readFile(kClass + "/" + name + "/base");
        auto ngpio = board.readFile(kClass + "/" + name + "/ngpio");
        if (!base || !ngpio) continue;
        auto b = parseNumber(*base), n = parseNumber(*ngpio);
        if (!b || !n || line < *b || line >= *b + *n) continue;
        std::string target = fs::read_symlink(e.path(), ec).string();
        if (ec) continue;
        // The link target is taken as relative to the class folder, so it is joined to that folder
        // before the path is normalised.
        return Chip{normalisePath(kClass + "/" + target), *b, *n};
    }
    return std::nullopt;
}

std::string lineLink(long line) { return kClass + "/gpio" + std::to_string(line); }

// All checks come before the first write, so a refused export leaves the tree and the event list
// as they were. A line outside every chip gives EINVAL, and one already exported gives EBUSY.
int exportLine(const Board& board, const std::string& data) {
    auto line = parseNumber(data);
    if (!line || *line < 0) return EINVAL;
    auto chip = chipOf(board, *line);
    if (!chip) return EINVAL;
    if (board.exists(lineLink(*line))) return EBUSY;
    board.recordEvent("gpio-export " + std::to_string(*line));
    // The line's device sits beside the chip's, below the same device folder.
    std::string dir = fs::path(chip->hostDir).parent_path().string() + "/gpio" + std::to_string(*line);
    board.writeFile(dir + "/direction", "in\n");
    board.writeFile(dir + "/value", "0\n");
    // The link comes last, after both attribute files, because its presence is what marks the line
    // as exported.
    board.symlink(dir, lineLink(*line));
    return 0;
}

// A line that is not exported gives EINVAL, so a second unexport of the same line fails.
int unexportLine(const Board& board, const std::string& data) {
    auto line = parseNumber(data);
    if (!line || *line < 0 || !board.exists(lineLink(*line))) return EINVAL;
    auto link = board.map(lineLink(*line));
    std::error_code ec;
    // The folder has to be resolved through the link while the link still exists. If that fails,
    // the folder is left alone and just the link goes.
    fs::path target = fs::canonical(*link, ec);
    if (!ec) fs::remove_all(target, ec);
    fs::remove(*link, ec);
    board.recordEvent("gpio-unexport " + std::to_string(*line));
    return 0;
}

class ExportModel final : public DeviceModel {
public:
    bool handles(const Board&, const std::string& p) const override {
        return p == kClass + "/export" || p == kClass + "/unexport";
    }
    // The open fails with ENOENT until addGpioChip has created the two control files.
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& p, int, int* error) override {
        bool exists = false;
        std::string tree = *board.map(p);
        std::string contents = readTreeFile(tree, &exists);
        if (!exists) {
            *error = ENOENT;
            return nullptr;
        }
        bool isExport = p == kClass + "/export";
        // The callback runs after open has returned, so it holds its own Board instead of the
        // caller's reference.
        Board b = board;
        return std::make_unique<AttributeFile>(tree, contents, [b, isExport](const std::string& data) {
            return isExport ? exportLine(b, data) : unexportLine(b, data);
        });
    }
};

const std::regex kLineAttr("^/sys/class/gpio/gpio([0-9]+)/(direction|value)$");

class LineModel final : public DeviceModel {
public:
    bool handles(const Board&, const std::string& p) const override { return std::regex_match(p, kLineAttr); }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& p, int, int* error) override {
        std::smatch m;
        std::regex_match(p, m, kLineAttr);
        bool isDirection = m[2] == "direction";
        std::string node = p.substr(0, p.find_last_of('/'));
        bool exists = false;
        std::string tree = *board.map(p);
        std::string contents = readTreeFile(tree, &exists);
        if (!exists) {
            *error = ENOENT;
            return nullptr;
        }
        std::string dirTree = *board.map(node + "/direction");
        std::string valueTree = *board.map(node + "/value");
        // Capturing by value copies the board, the path and the tree paths, as the open file
        // outlives this call. The current direction is read again at each write, so a change made
        // through another open file is seen.
        return std::make_unique<AttributeFile>(tree, contents, [=](const std::string& data) {
            // An injected fault is answered before the data is looked at, so it also hides an
            // EINVAL for bad text.
            if (int err = attributeWriteFault(board, p)) return err;
            std::string word = trimmed(data);
            if (isDirection) {
                if (word == "in") {
                    writeTreeFile(dirTree, "in\n");
                } else if (word == "out" || word == "low" || word == "high") {
                    writeTreeFile(dirTree, "out\n");
                    // Choosing an output direction also sets the level: "high" stores 1, while
                    // "out" and "low" store 0, even if the value was 1 before.
                    writeTreeFile(valueTree, word == "high" ? "1\n" : "0\n");
                } else {
                    return EINVAL;
                }
                return 0;
            }
            // An input line refuses a level, as gpiolib does.
            if (trimmed(readTreeFile(dirTree, nullptr)) == "in") return EPERM;
            auto v = parseNumber(word);
            if (!v) return EINVAL;
            // The level is reduced to one bit: "5" and "-1" are both stored as 1.
            writeTreeFile(valueTree, *v ? "1\n" : "0\n");
            return 0;
        });
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeGpioExportModel() { return std::make_unique<ExportModel>(); }
std::unique_ptr<DeviceModel> makeGpioLineModel() { return std::make_unique<LineModel>(); }

// Lays out the files chipOf reads: "base" and "ngpio" give the range, and the class link makes the
// chip findable. The label is the last part of the device path.
void addGpioChip(const Board& board, const std::string& devicePath, int base, int ngpio) {
    std::string chip = devicePath + "/gpio/gpiochip" + std::to_string(base);
    board.writeFile(chip + "/base", std::to_string(base) + "\n");
    board.writeFile(chip + "/ngpio", std::to_string(ngpio) + "\n");
    board.writeFile(chip + "/label", fs::path(devicePath).filename().string() + "\n");
    board.symlink(chip, kClass + "/gpiochip" + std::to_string(base));
    // The control files are shared by all chips, so a second chip leaves them as they are. Mode
    // 0200 makes them write-only for the owner.
    if (!board.exists(kClass + "/export")) board.writeFile(kClass + "/export", "", 0200);
    if (!board.exists(kClass + "/unexport")) board.writeFile(kClass + "/unexport", "", 0200);
}

// Sets up a line as already exported, without the checks or the event of exportLine. The chip
// should be added before the line: if no chip covers it, its folder goes below the virtual devices
// instead.
void addGpioLine(const Board& board, int line, const std::string& direction, int value) {
    auto chip = chipOf(board, line);
    std::string dir = chip ? fs::path(chip->hostDir).parent_path().string() + "/gpio" + std::to_string(line)
                           : "/sys/devices/virtual/gpio/gpio" + std::to_string(line);
    board.writeFile(dir + "/direction", direction + "\n");
    board.writeFile(dir + "/value", std::to_string(value) + "\n");
    board.symlink(dir, lineLink(line));
}

}  // namespace emu
