/*
 * Emulates sysfs power switches whose files live in the board's tree. Opening one takes a snapshot
 * of its text for reads; an accepted write replaces the file, records an event and appends a line
 * to a times file. The functions at the end create the switches and read those two records back,
 * so the event text written here and the parser there must agree.
 */
#include "usb_power_switch.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "attribute_faults.h"
#include "emu/usb_power.h"
#include "text_file.h"

namespace emu {
namespace {

constexpr const char* kPrefix = "usb_power_switch";
constexpr const char* kEventTag = "usb-power ";
constexpr const char* kTimesFile = "/usb-power-times";

// Wants one to three digits after the prefix, which also keeps std::stoi from throwing:
// "usb_power_switch12" gives 12, the bare prefix fails. *nr stays untouched on failure.
bool switchNumber(const std::string& attr, int* nr) {
    std::string p = kPrefix;
    if (attr.size() <= p.size() || attr.compare(0, p.size(), p) != 0) return false;
    std::string digits = attr.substr(p.size());
    if (digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    *nr = std::stoi(digits);
    return true;
}

// One open of a switch attribute. A write of "0" or "1" (newline allowed)
// switches; anything else is refused with EINVAL as the driver would.
class SwitchFile : public TextFile {
public:
    // current becomes the text that reads return. A later write does not change it, so this open
    // keeps showing the old value.
    SwitchFile(Board board, std::string path, std::string attr, std::string current, bool writable)
        : TextFile(std::move(current)),
          board_(std::move(board)),
          path_(std::move(path)),
          attr_(std::move(attr)),
          writable_(writable) {}

    ssize_t write(const void* buf, size_t count) override {
        if (!writable_) {
            errno = EBADF;
            return -1;
        }
        // The buffer comes with a length and need not end in NUL. "1\n" is trimmed to "1"; an
        // empty write stays empty and is refused.
        std::string text(static_cast<const char*>(buf), count);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text != "0" && text != "1") {
            errno = EINVAL;
            return -1;
        }
        // Asked only once the value is accepted, so a bad value gives EINVAL even with a fault
        // set. A fault leaves the file, events and times as they were.
        if (int err = attributeWriteFault(board_, path_)) {
            errno = err;
            return -1;
        }
        board_.writeFile(path_, text + "\n");
        board_.recordEvent(kEventTag + attr_ + " " + text);
        // The number stored is the board's clock offset, one line per accepted write, in the order
        // of the events.
        std::ofstream(board_.stateDir() + kTimesFile, std::ios::app) << board_.clockOffsetNs() << "\n";
        return static_cast<ssize_t>(count);
    }

private:
    Board board_;
    std::string path_;
    std::string attr_;
    bool writable_;
};

class UsbPowerSwitchModel : public DeviceModel {
public:
    bool handles(const Board& board, const std::string& hostPath) const override {
        int nr = 0;
        return baseName(dirName(hostPath)) == "oem_gpio_usb_power" && hostPath.rfind("/sys/", 0) == 0 &&
               switchNumber(baseName(hostPath), &nr) && board.exists(hostPath);
    }

    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int flags, int*) override {
        // O_RDONLY is 0 and cannot be tested as a bit, hence the mask; O_WRONLY and O_RDWR both
        // count as writable.
        return std::make_unique<SwitchFile>(board, hostPath, baseName(hostPath), board.readFile(hostPath).value_or(""),
                                            (flags & O_ACCMODE) != O_RDONLY);
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeUsbPowerSwitchModel() { return std::make_unique<UsbPowerSwitchModel>(); }

void addUsbPowerSwitches(const Board& board, int count) {
    board.mkdirs(kUsbPowerDir);
    for (int i = 0; i < count; ++i)
        board.writeFile(std::string(kUsbPowerDir) + "/" + kPrefix + std::to_string(i), "1\n");
}

std::vector<UsbPowerWrite> usbPowerWrites(const Board& board) {
    std::vector<UsbPowerWrite> out;
    const std::string tag = kEventTag;
    for (const auto& e : board.events()) {
        if (e.rfind(tag, 0) != 0) continue;
        std::istringstream in(e.substr(tag.size()));
        std::string attr;
        int value = 0, nr = 0;
        // "usb-power usb_power_switch2 0" becomes {2, 0}; an event that does not parse is skipped.
        if (in >> attr >> value && switchNumber(attr, &nr)) out.push_back({nr, value});
    }
    return out;
}

std::vector<long long> usbPowerWriteTimes(const Board& board) {
    std::vector<long long> out;
    std::ifstream in(board.stateDir() + kTimesFile);
    // A file that was never written gives an empty list.
    for (long long t = 0; in >> t;) out.push_back(t);
    return out;
}

}  // namespace emu
