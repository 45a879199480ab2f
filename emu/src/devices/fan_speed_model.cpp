/*
 * Models the sysfs attributes of the emulated fan chips. A path is accepted by its name, its
 * presence in the tree and the chip its folder belongs to. Opening it fixes a text: a speed worked
 * out by emulatedFanRpm for a fan input, or the stored contents for a control. A write to a
 * control is checked as a number, then against an injected refusal, and lands in the tree, where
 * the next open picks it up.
 */
#include "fan_speed_model.h"

#include <fcntl.h>
#include <fnmatch.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <regex>

#include "attribute_faults.h"
#include "emu/fan_attributes.h"

namespace emu {
namespace {

// An attribute whose text is fixed when it is opened, as sysfs fills an
// attribute's buffer on open. A writable one takes a whole number per write
// and keeps it in the tree as the driver shows it: the number and a newline.
class AttributeText final : public DeviceFile {
public:
    // A null board marks the text as read-only, and write then fails with EBADF. Otherwise the
    // board is copied, so the open file does not depend on the caller's object.
    AttributeText(std::string text, const Board* board = nullptr, std::string path = {})
        : text_(std::move(text)), board_(board ? std::optional<Board>(*board) : std::nullopt), path_(std::move(path)) {}
    ssize_t read(void* buf, size_t count) override {
        // Also covers a position that lseek has put beyond the end.
        if (pos_ >= text_.size()) return 0;
        size_t n = std::min(count, text_.size() - pos_);
        std::memcpy(buf, text_.data() + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const void* buf, size_t count) override {
        if (!board_) {
            errno = EBADF;
            return -1;
        }
        std::string text(static_cast<const char*>(buf), count);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        // Nine digits at most keep the value within a long, so std::stol below cannot throw. The
        // trailing newline that echo sends has been stripped by now, so "128\n" passes.
        static const std::regex number("-?[0-9]{1,9}");
        if (!std::regex_match(text, number)) {
            errno = EINVAL;
            return -1;
        }
        // Comes after the syntax check, so malformed text gives EINVAL even while a refusal is
        // set.
        if (int err = attributeWriteFault(*board_, path_)) {
            errno = err;
            return -1;
        }
        // Going through a number normalises the text: "007" is stored as "7" and a newline. The
        // text of this open file stays as it was.
        board_->writeFile(path_, std::to_string(std::stol(text)) + "\n");
        return static_cast<ssize_t>(count);
    }
    off_t lseek(off_t offset, int whence) override {
        off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<off_t>(pos_)
                                          : static_cast<off_t>(text_.size());
        if (base + offset < 0) {
            errno = EINVAL;
            return -1;
        }
        pos_ = static_cast<size_t>(base + offset);
        return static_cast<off_t>(pos_);
    }

private:
    std::string text_;
    std::optional<Board> board_;
    std::string path_;
    size_t pos_ = 0;
};

// "/a/b/fan1_input" splits into "/a/b" and, through baseOf, "fan1_input".
std::string parentOf(const std::string& p) { return p.substr(0, p.find_last_of('/')); }
std::string baseOf(const std::string& p) { return p.substr(p.find_last_of('/') + 1); }

// One chip is known by its folder's name directly under the platform folder, the other by the
// contents of its name file, with or without the newline.
std::optional<FanChip> chipOf(const Board& board, const std::string& dir) {
    if (parentOf(dir) == "/sys/devices/platform" && ::fnmatch("nct61x6*", baseOf(dir).c_str(), 0) == 0)
        return FanChip::SuperIo;
    if (auto name = board.readFile(dir + "/name"); name && (*name == "it5125\n" || *name == "it5125"))
        return FanChip::EmbeddedController;
    return std::nullopt;
}

bool isFanInput(const std::string& name) {
    static const std::regex input("fan[1-9][0-9]*_input");
    return std::regex_match(name, input);
}

// The whole name must match, and the chip decides: "pwm1_enable" is a control on the embedded
// controller but not on the Super I/O chip.
bool isControl(FanChip chip, const std::string& name) {
    static const std::regex ec("fan[1-9]_p([1-9]|10)_(on|off|setpoint)|pwm[1-9](_enable)?");
    static const std::regex sio("fan[1-9]_(mode|SFAN_[TD][1-4])|pwm[1-9]");
    return std::regex_match(name, chip == FanChip::EmbeddedController ? ec : sio);
}

// The fans of the emulated fan chips: "fanN_input" follows the duty, the
// control attributes hold what was last written.
class FanSpeedModel final : public DeviceModel {
public:
    bool handles(const Board& board, const std::string& hostPath) const override {
        std::string name = baseOf(hostPath);
        // The name test needs no file access, so it comes first and drops unrelated paths cheaply.
        if (!isFanInput(name) && name.rfind("fan", 0) != 0 && name.rfind("pwm", 0) != 0) return false;
        if (hostPath.rfind("/sys/", 0) != 0 || !board.exists(hostPath)) return false;
        auto chip = chipOf(board, parentOf(hostPath));
        if (!chip) return false;
        if (isControl(*chip, name)) return true;
        // Only fans with control attributes run by their duty; a plain
        // sensor input keeps the value it was given.
        return isFanInput(name) && board.exists(parentOf(hostPath) + "/pwm" + name.substr(3, name.find('_') - 3));
    }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int flags, int* error) override {
        std::string dir = parentOf(hostPath), name = baseOf(hostPath);
        bool writing = (flags & O_ACCMODE) != O_RDONLY;
        if (isFanInput(name)) {
            if (writing) {
                *error = EACCES;
                return nullptr;
            }
            // Relies on handles having found a chip for this folder. std::stoi stops at the
            // underscore, so "2_input" gives fan 2. The speed is computed once per open, so a
            // program must open the input again to see a change.
            int rpm = emulatedFanRpm(board, dir, *chipOf(board, dir), std::stoi(name.substr(3)));
            return std::make_unique<AttributeText>(std::to_string(rpm) + "\n");
        }
        std::string text = board.readFile(hostPath).value_or("");
        // Only an open with write access gets the board and path that a write needs.
        return writing ? std::make_unique<AttributeText>(text, &board, hostPath)
                       : std::make_unique<AttributeText>(text);
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeFanSpeedModel() { return std::make_unique<FanSpeedModel>(); }

}  // namespace emu
