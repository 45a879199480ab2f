#include "fan_speed_model.h"

#include <fcntl.h>
#include <fnmatch.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "emu/fan_attributes.h"

namespace emu {
namespace {

// A read-only attribute whose text is fixed when it is opened, as sysfs
// fills an attribute's buffer on open.
class TextFile final : public DeviceFile {
public:
    explicit TextFile(std::string text) : text_(std::move(text)) {}
    ssize_t read(void* buf, size_t count) override {
        if (pos_ >= text_.size()) return 0;
        size_t n = std::min(count, text_.size() - pos_);
        std::memcpy(buf, text_.data() + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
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
    size_t pos_ = 0;
};

std::string parentOf(const std::string& p) { return p.substr(0, p.find_last_of('/')); }
std::string baseOf(const std::string& p) { return p.substr(p.find_last_of('/') + 1); }

std::optional<FanChip> chipOf(const Board& board, const std::string& dir) {
    if (parentOf(dir) == "/sys/devices/platform" && ::fnmatch("nct61x6*", baseOf(dir).c_str(), 0) == 0)
        return FanChip::SuperIo;
    if (auto name = board.readFile(dir + "/name"); name && (*name == "it5125\n" || *name == "it5125"))
        return FanChip::EmbeddedController;
    return std::nullopt;
}

class FanSpeedModel final : public DeviceModel {
public:
    bool handles(const Board& board, const std::string& hostPath) const override {
        static const std::regex input("fan[1-9][0-9]*_input");
        if (!std::regex_match(baseOf(hostPath), input)) return false;
        // Only fans with control attributes run by their duty; a plain
        // sensor input keeps the value it was given.
        std::string pwm = parentOf(hostPath) + "/pwm" + baseOf(hostPath).substr(3, baseOf(hostPath).find('_') - 3);
        return board.exists(hostPath) && board.exists(pwm) && chipOf(board, parentOf(hostPath)).has_value();
    }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int flags, int* error) override {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            *error = EACCES;
            return nullptr;
        }
        std::string dir = parentOf(hostPath);
        int fan = std::stoi(baseOf(hostPath).substr(3));
        int rpm = emulatedFanRpm(board, dir, *chipOf(board, dir), fan);
        return std::make_unique<TextFile>(std::to_string(rpm) + "\n");
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeFanSpeedModel() { return std::make_unique<FanSpeedModel>(); }

}  // namespace emu
