/*
 * Models the EFI variable folder on top of plain tree files. A path is matched to its file
 * whatever the case of the GUID, open takes a copy of the image, and a write replaces the file
 * with the bytes of that call. Flags and write refusals live in separate state files named after
 * the tree's spelling, which the public functions look up first, so different spellings of a
 * variable in the tree share one entry.
 */
#include "efivarfs.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <strings.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "attribute_file.h"
#include "emu/efivars.h"

namespace fs = std::filesystem;

namespace emu {
namespace {

const std::string kDir = kEfiVarsDir;
constexpr size_t kGuidLength = 36;

// "<Name>-<GUID>" equal with the GUID compared without regard to case.
bool sameVariable(const std::string& a, const std::string& b) {
    // The length test also keeps split from wrapping below zero. A name of 40 characters splits at
    // 4: the first four must match exactly, the last 36 in either case.
    if (a.size() != b.size() || a.size() <= kGuidLength) return false;
    size_t split = a.size() - kGuidLength;
    return a.compare(0, split, b, 0, split) == 0 &&
           ::strncasecmp(a.c_str() + split, b.c_str() + split, kGuidLength) == 0;
}

// The variable's file name as the tree has it, for any spelling of the GUID.
std::optional<std::string> treeName(const Board& board, const std::string& fileName) {
    std::error_code ec;
    // With ec given, a missing folder yields no entries instead of an exception, and the variable
    // counts as not found.
    for (const auto& e : fs::directory_iterator(*board.map(kDir), ec)) {
        std::string n = e.path().filename().string();
        // The exact comparison also finds names too short to hold a GUID, which sameVariable
        // rejects.
        if (n == fileName || sameVariable(n, fileName)) return n;
    }
    return std::nullopt;
}

// Creates the folder even for a lookup, so a caller can write to the returned path straight away.
std::string stateFile(const Board& board, const std::string& name, const char* what) {
    std::error_code ec;
    fs::create_directories(board.stateDir() + "/state/efivars", ec);
    return board.stateDir() + "/state/efivars/" + name + what;
}

long readNumber(const std::string& path, long fallback) {
    std::ifstream in(path);
    long v = 0;
    return in >> v ? v : fallback;
}

// Passes no store callback because write is overridden; reading, seeking and identity come from
// AttributeFile. Reads keep showing the image taken at open, even after a write through the same
// file.
class EfiVarFile final : public AttributeFile {
public:
    EfiVarFile(const Board& board, std::string name, std::string tree, std::string contents)
        : AttributeFile(tree, std::move(contents), nullptr), board_(board), name_(std::move(name)) {}

    ssize_t write(const void* buf, size_t count) override {
        // Read anew on each write, so a refusal set after the open still takes effect. A missing
        // file or a 0 means no refusal, and its errno takes precedence over the EINVAL for a write
        // under 4 bytes.
        int refused = static_cast<int>(readNumber(stateFile(board_, name_, ".refuse"), 0));
        if (refused != 0 || count < 4) {
            board_.recordEvent("efivar-write-refused " + name_);
            errno = refused != 0 ? refused : EINVAL;
            return -1;
        }
        // The image must arrive in a single write, as a second call replaces the first instead of
        // adding to it.
        writeTreeFile(treePath_, std::string(static_cast<const char*>(buf), count));
        board_.recordEvent("efivar-write " + name_ + " " + std::to_string(count));
        return static_cast<ssize_t>(count);
    }

    int ioctl(unsigned long request, void* arg) override {
        if (request == FS_IOC_GETFLAGS) {
            *static_cast<int*>(arg) = static_cast<int>(efiVariableFlags(board_, name_));
            return 0;
        }
        // Works on a read-only open too, which matters because open refuses write access while the
        // immutable flag is set: a program clears the flag through a read-only descriptor and then
        // opens the variable again for writing.
        if (request == FS_IOC_SETFLAGS) {
            // efivarfs lets only the immutable flag change.
            auto flags = static_cast<unsigned int>(*static_cast<int*>(arg));
            setEfiVariableFlags(board_, name_, flags & FS_IMMUTABLE_FL);
            board_.recordEvent("efivar-setflags " + name_ + " " + std::to_string(flags & FS_IMMUTABLE_FL));
            return 0;
        }
        // Other requests end in ENOTTY.
        return DeviceFile::ioctl(request, arg);
    }

private:
    // Held by value, so the open file does not need the caller's Board object to stay alive.
    Board board_;
    std::string name_;
};

class EfiVarsModel final : public DeviceModel {
public:
    bool handles(const Board&, const std::string& p) const override {
        // Takes direct children of the folder only: the name must not be empty or contain another
        // slash.
        return p.size() > kDir.size() + 1 && p.compare(0, kDir.size() + 1, kDir + "/") == 0 &&
               p.find('/', kDir.size() + 1) == std::string::npos;
    }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& p, int flags, int* error) override {
        // A name absent from the tree gives ENOENT even with O_CREAT in the flags; addEfiVariable
        // is the way to add one.
        auto name = treeName(board, p.substr(kDir.size() + 1));
        if (!name) {
            *error = ENOENT;
            return nullptr;
        }
        // The immutable flag is tested at open only, so a descriptor already open for writing
        // keeps working after the flag is set.
        if ((flags & O_ACCMODE) != O_RDONLY && (efiVariableFlags(board, *name) & FS_IMMUTABLE_FL)) {
            *error = EPERM;
            return nullptr;
        }
        std::string tree = *board.map(kDir + "/" + *name);
        std::string contents = readTreeFile(tree, nullptr);
        return std::make_unique<EfiVarFile>(board, *name, tree, contents);
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeEfiVarsModel() { return std::make_unique<EfiVarsModel>(); }

void addEfiVariable(const Board& board, const std::string& fileName, const std::string& image) {
    board.writeFile(kDir + "/" + fileName, image);
}

void setEfiVariableFlags(const Board& board, const std::string& fileName, unsigned int flags) {
    // Flags can be set before the variable exists. They are then filed under the spelling given
    // here, and are found later only if the tree uses that same spelling.
    std::string name = treeName(board, fileName).value_or(fileName);
    std::ofstream(stateFile(board, name, ".flags")) << flags << "\n";
}

unsigned int efiVariableFlags(const Board& board, const std::string& fileName) {
    std::string name = treeName(board, fileName).value_or(fileName);
    return static_cast<unsigned int>(readNumber(stateFile(board, name, ".flags"), 0));
}

// An err of 0 lifts the refusal, since write takes 0 as none.
void refuseEfiVariableWrites(const Board& board, const std::string& fileName, int err) {
    std::string name = treeName(board, fileName).value_or(fileName);
    std::ofstream(stateFile(board, name, ".refuse")) << err << "\n";
}

std::optional<std::string> efiVariable(const Board& board, const std::string& fileName) {
    auto name = treeName(board, fileName);
    if (!name) return std::nullopt;
    return board.readFile(kDir + "/" + *name);
}

}  // namespace emu
