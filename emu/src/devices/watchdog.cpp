/*
 * Emulates the Linux watchdog device and its sysfs attributes. The state of a device is one line
 * of text in the board's state directory, shared by the processes that use the board. Device
 * requests, attribute opens and status queries go through a Locked, which locks and loads that
 * state, applies an overdue expiry, and on destruction saves it, refreshes the attribute files and
 * unlocks. No timer runs, so an expiry is noticed at the next access. Opening the node claims it
 * and starts the countdown; closing frees it but stops the countdown only after the magic
 * character.
 */
#include "watchdog.h"

#include <fcntl.h>
#include <linux/watchdog.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sstream>

#include "emu/watchdog.h"
#include "text_file.h"

namespace emu {
namespace {

constexpr int kMaxTimeout = 65535;
constexpr long long kNsPerSec = 1000000000LL;

// What the state file holds. load() and store() must keep the same field order.
struct State {
    bool running = false;
    int timeout = 60;
    long long lastKickNs = 0;  // board monotonic clock
    long holder = 0;           // pid of the process that has it open, 0 when free
    bool fired = false;        // this countdown already ran out
    int expiries = 0;
};

// CLOCK_MONOTONIC is common to the processes of the host, so a kick time stored by one can be
// compared by another. The board's offset shifts emulated time without waiting.
long long boardNowNs(const Board& board) {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * kNsPerSec + ts.tv_nsec + board.clockOffsetNs();
}

// At least one digit must follow: "watchdog0" passes, "watchdog" and "watchdog0a" do not.
bool isWatchdogName(const std::string& name) {
    const std::string prefix = "watchdog";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string classDir(const std::string& name) { return "/sys/class/watchdog/" + name; }

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists under
// another user. The pid > 0 test matters because kill() takes zero and negative values as process
// groups.
bool processAlive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Rounds down: with a timeout of 60 and 1.5 s since the last kick, 58.5 s remain and 58 is
// returned. Stopped and run out both give 0.
int timeleft(const State& s, long long now) {
    if (!s.running) return 0;
    long long left = static_cast<long long>(s.timeout) * kNsPerSec - (now - s.lastKickNs);
    return left > 0 ? static_cast<int>(left / kNsPerSec) : 0;
}

// One device's state in the tree, read and written under an exclusive lock
// so that several processes on the board see one device.
class Locked {
public:
    // The lock comes before load() so that no other process changes the state in between, and the
    // clock is read after the wait for the lock, so now_ is not older than a kick saved meanwhile.
    // Never build a second one for the same device while the first lives in the same thread: its
    // flock() would wait forever. If the file cannot be opened, the object works on defaults and
    // saves nothing.
    Locked(const Board& board, const std::string& name) : board_(board), name_(name) {
        std::string path = board.stateDir() + "/state/watchdog-" + name;
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
        load();
        now_ = boardNowNs(board);
        expire();
    }
    ~Locked() {
        // Runs after a refused request set errno: keep it for the caller.
        int saved = errno;
        // Both steps belong under the lock; attributes written after the unlock could overwrite
        // those of a newer state.
        store();
        refreshAttributes();
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
        errno = saved;
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    // Changes made through this reference are saved by the destructor, and it must not be used
    // after that.
    State& state() { return s_; }
    long long now() const { return now_; }

    void start() {
        if (s_.running) return;  // opening a running watchdog does not ping it
        s_.running = true;
        s_.fired = false;
        s_.lastKickNs = now_;
        board_.recordEvent(name_ + " start timeout=" + std::to_string(s_.timeout));
    }
    void stop() {
        if (!s_.running) return;
        s_.running = false;
        s_.fired = false;
        board_.recordEvent(name_ + " stop");
    }
    // Clearing fired lets the new countdown record its own expiry. The constructor has already
    // applied an overdue one: with a timeout of 10, a ping after 12 s first counts one expiry,
    // then starts another 10 s.
    void ping() {
        if (!s_.running) return;
        s_.lastKickNs = now_;
        s_.fired = false;
    }
    // An explicit keep-alive request is recorded, so a board's events show
    // who kept it alive and when.
    void keepAlive() {
        if (!s_.running) return;
        ping();
        board_.recordEvent(name_ + " keepalive");
    }

private:
    // A record counts only if all six fields parse, so the empty file that O_CREAT just made is
    // treated as no record. The timeout then comes from the attribute file, or stays at 60 when
    // that is absent or not a number.
    void load() {
        bool known = false;
        if (fd_ >= 0) {
            char buf[256] = {};
            ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
            if (n > 0) {
                std::istringstream in(std::string(buf, static_cast<size_t>(n)));
                int running = 0, fired = 0;
                known = static_cast<bool>(in >> running >> s_.timeout >> s_.lastKickNs >> s_.holder >> fired >>
                                          s_.expiries);
                s_.running = running != 0;
                s_.fired = fired != 0;
            }
        }
        if (!known) {
            // A failed parse may have filled some of the fields, so start again from the defaults.
            s_ = State{};
            if (auto t = board_.readFile(classDir(name_) + "/timeout")) {
                try {
                    s_.timeout = std::stoi(*t);
                } catch (...) {
                }
            }
        }
    }
    void store() {
        if (fd_ < 0) return;
        std::ostringstream out;
        out << (s_.running ? 1 : 0) << ' ' << s_.timeout << ' ' << s_.lastKickNs << ' ' << s_.holder << ' '
            << (s_.fired ? 1 : 0) << ' ' << s_.expiries << '\n';
        std::string text = out.str();
        // Cut off the old record first, so that a shorter one leaves no stale bytes behind it.
        if (::ftruncate(fd_, 0) == 0) {
            ssize_t w = ::pwrite(fd_, text.data(), text.size(), 0);
            (void)w;
        }
    }
    // The countdown ran out: a board would reset here. The emulated one
    // records it once per countdown and keeps going.
    void expire() {
        if (!s_.running || s_.fired) return;
        // Reaching the limit counts as run out: a kick at 100 s with a timeout of 60 expires at
        // 160 s. running stays true, and the time left reads 0 until the next ping.
        if (now_ - s_.lastKickNs < static_cast<long long>(s_.timeout) * kNsPerSec) return;
        s_.fired = true;
        ++s_.expiries;
        board_.recordEvent(name_ + " would-reset timeout=" + std::to_string(s_.timeout));
    }
    void refreshAttributes() {
        std::string dir = classDir(name_);
        // Writes only files that are already there, so a layout without timeleft does not gain
        // one.
        auto put = [&](const char* attr, const std::string& text) {
            if (board_.exists(dir + "/" + attr)) board_.writeFile(dir + "/" + attr, text + "\n");
        };
        put("state", s_.running ? "active" : "inactive");
        put("timeout", std::to_string(s_.timeout));
        put("timeleft", std::to_string(timeleft(s_, now_)));
    }

    const Board& board_;
    std::string name_;
    int fd_ = -1;
    State s_;
    long long now_ = 0;
};

// Holds no lock between calls; it is taken anew for each operation, so other processes can get in.
class WatchdogFile : public DeviceFile {
public:
    WatchdogFile(Board board, std::string name) : board_(std::move(board)), name_(std::move(name)) {}

    ssize_t write(const void* buf, size_t count) override {
        // As the kernel does: the magic character anywhere in the last write
        // allows the stop at close; every write is a keep-alive.
        const char* p = static_cast<const char*>(buf);
        // Set afresh by each write: "V" followed by a write of "x" withdraws the permission to
        // stop.
        allowRelease_ = std::find(p, p + count, 'V') != p + count;
        Locked(board_, name_).ping();
        return static_cast<ssize_t>(count);
    }

    // dev stays locked for the whole request, and s refers to its state, so a change to s is saved
    // on return. The destructor keeps the errno set by a refusal.
    int ioctl(unsigned long request, void* arg) override {
        Locked dev(board_, name_);
        State& s = dev.state();
        switch (request) {
            case WDIOC_KEEPALIVE:
                dev.keepAlive();
                return 0;
            case WDIOC_SETTIMEOUT: {
                int v = *static_cast<int*>(arg);
                if (v < 1 || v > maxTimeout()) {
                    errno = EINVAL;
                    return -1;
                }
                s.timeout = v;
                // Restarts the countdown too, so going from 60 to 10 with 30 s already gone does
                // not expire at once.
                dev.ping();
                *static_cast<int*>(arg) = s.timeout;
                return 0;
            }
            case WDIOC_GETTIMEOUT:
                *static_cast<int*>(arg) = s.timeout;
                return 0;
            case WDIOC_GETTIMELEFT:
                *static_cast<int*>(arg) = timeleft(s, dev.now());
                return 0;
            case WDIOC_GETSTATUS:
            case WDIOC_GETBOOTSTATUS:
                *static_cast<int*>(arg) = 0;
                return 0;
            case WDIOC_GETSUPPORT: {
                watchdog_info info{};
                info.options = WDIOF_SETTIMEOUT | WDIOF_MAGICCLOSE | WDIOF_KEEPALIVEPING;
                auto id = board_.readFile(classDir(name_) + "/identity").value_or("");
                // The identity file ends in a newline that must not reach the caller; without one,
                // find() gives npos and the whole text is kept.
                id = id.substr(0, id.find('\n'));
                // info starts zeroed and one byte is held back, so a long name is cut and still
                // ends in NUL.
                std::strncpy(reinterpret_cast<char*>(info.identity), id.c_str(), sizeof info.identity - 1);
                *static_cast<watchdog_info*>(arg) = info;
                return 0;
            }
            case WDIOC_SETOPTIONS: {
                int opts = *static_cast<int*>(arg);
                // With both flags set, the stop comes first and the result is a fresh countdown.
                if (opts & WDIOS_DISABLECARD) dev.stop();
                if (opts & WDIOS_ENABLECARD) dev.start();
                return 0;
            }
            default:
                errno = ENOTTY;
                return -1;
        }
    }

    void close() override {
        Locked dev(board_, name_);
        // The holder is cleared even if the countdown goes on, so another process can open the
        // device and keep it alive.
        dev.state().holder = 0;
        if (allowRelease_) dev.stop();
    }

private:
    // The file can lower the limit but not raise it: 120 gives 120, 70000 gives 65535, as does a
    // missing or unreadable number. It runs while ioctl() holds the lock, so it must not build a
    // Locked.
    int maxTimeout() const {
        auto text = board_.readFile(classDir(name_) + "/max_timeout");
        try {
            if (text) return std::min(std::stoi(*text), kMaxTimeout);
        } catch (...) {
        }
        return kMaxTimeout;
    }

    Board board_;
    std::string name_;
    bool allowRelease_ = false;
};

class WatchdogModel : public DeviceModel {
public:
    bool handles(const Board& board, const std::string& hostPath) const override {
        std::string name;
        return deviceNode(board, hostPath, &name) || attribute(board, hostPath, &name);
    }

    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int flags, int* error) override {
        std::string name;
        if (deviceNode(board, hostPath, &name)) {
            Locked dev(board, name);
            // A holder that died without closing does not block the device. A second open by the
            // same live process is refused as well.
            if (processAlive(dev.state().holder)) {
                *error = EBUSY;
                return nullptr;
            }
            dev.state().holder = static_cast<long>(::getpid());
            dev.start();
            return std::make_unique<WatchdogFile>(board, name);
        }
        // handles() has matched the path already; this call is for the name.
        attribute(board, hostPath, &name);
        if ((flags & O_ACCMODE) != O_RDONLY) {
            *error = EACCES;  // read-only attributes
            return nullptr;
        }
        { Locked refresh(board, name); }
        // The refresh above must be destroyed first, since its destructor writes the timeleft read
        // here.
        return std::make_unique<TextFile>(board.readFile(hostPath).value_or(""));
    }

private:
    static bool deviceNode(const Board& board, const std::string& path, std::string* name) {
        if (path.rfind("/dev/watchdog", 0) != 0) return false;
        std::string n = baseName(path);
        // Both paths share one state file, so holding either makes the other busy.
        if (n == "watchdog") n = "watchdog0";
        if (dirName(path) != "/dev" || !isWatchdogName(n)) return false;
        if (!board.exists(classDir(n))) return false;
        *name = n;
        return true;
    }
    // ".../watchdog/watchdogN/{state,timeout,timeleft}" that the layout offers.
    static bool attribute(const Board& board, const std::string& path, std::string* name) {
        std::string attr = baseName(path);
        if (attr != "state" && attr != "timeout" && attr != "timeleft") return false;
        std::string dir = dirName(path);
        std::string n = baseName(dir);
        // Looks only at the two nearest directories, so the class path and the device path behind
        // its link both match.
        if (!isWatchdogName(n) || baseName(dirName(dir)) != "watchdog") return false;
        if (path.rfind("/sys/", 0) != 0 || !board.exists(path)) return false;
        *name = n;
        return true;
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeWatchdogModel() { return std::make_unique<WatchdogModel>(); }

std::string addWatchdog(const Board& board, const WatchdogLayout& layout) {
    std::string name = "watchdog" + std::to_string(layout.index);
    std::string dir = layout.devicePath + "/watchdog/" + name;
    board.writeFile(dir + "/identity", layout.identity + "\n");
    board.writeFile(dir + "/timeout", std::to_string(layout.timeout) + "\n");
    board.writeFile(dir + "/max_timeout", std::to_string(layout.maxTimeout) + "\n");
    board.writeFile(dir + "/state", "inactive\n");
    if (layout.timeleft) board.writeFile(dir + "/timeleft", "0\n");
    // The files live under the device path; the class directory is a link to them.
    board.symlink(dir, classDir(name));
    // A state left from before would outrank the timeout just written and bring back its expiry
    // count.
    board.remove(board.stateDir() + "/state/watchdog-" + name);
    return classDir(name);
}

// Asking for the status can itself record an expiry that is due. held is false when the stored
// holder has died.
WatchdogStatus watchdogStatus(const Board& board, const std::string& name) {
    Locked dev(board, name);
    const State& s = dev.state();
    WatchdogStatus out;
    out.running = s.running;
    out.held = processAlive(s.holder);
    out.timeout = s.timeout;
    out.timeleft = timeleft(s, dev.now());
    out.expiries = s.expiries;
    return out;
}

}  // namespace emu
