/*
 * Runs a directory tree that stands in for the board's file system: host paths are translated to
 * places below the tree's root, and files, links and logs are read and written there. The clock,
 * tool call log, event log, time zone and profile are plain files in the state folder, reread on
 * each query, so separate objects and processes on one tree agree. A tree has to be laid out by
 * create() before open() accepts it. Clock changes go through one locked read-modify-write, while
 * log entries are appended one per line.
 */
#include "emu/board.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "path_util.h"
#include "time_zone.h"

namespace fs = std::filesystem;

namespace emu {
namespace {

// open() compares the first line of the tree's "board" file with this text exactly, so changing it
// makes existing trees unopenable.
constexpr const char* kMarker = "boardemu-tree 1";

// The host folders a board tree stands for. Anything else is not the
// board's business and is a strict-mode violation under emulation.
const std::vector<std::string>& defaultRoots() {
    static const std::vector<std::string> roots = {
        "/sys",
        "/dev",
        "/proc",
        "/run",
        "/etc",
        "/usr/lib/Brivanta",
        "/var/log/brivanta",
        "/lib/systemd",
        "/usr/lib/systemd",
        "/boot/efi",
    };
    return roots;
}

// A file that cannot be opened gives an empty string, which is why readFile() tests for existence
// first.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Text and newline go out in a single write on an O_APPEND descriptor, so lines from several
// processes follow one another. The line itself must hold no newline, because lines() would split
// it into two entries.
void appendLine(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string l = line + "\n";
    ssize_t n = ::write(fd, l.data(), l.size());
    (void)n;
    ::close(fd);
}

// A missing file yields an empty list, so a log nobody has written to reads as having no entries.
std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

Board::Board(std::string root) : root_(std::move(root)), roots_(defaultRoots()) {}

// On an existing tree this keeps the mapped files and the event log but resets the clock and
// empties the tool call log. The folder is made first because fs::canonical fails on a path that
// does not exist.
Board Board::create(const std::string& rootIn) {
    fs::create_directories(rootIn);
    std::string root = fs::canonical(rootIn).string();
    Board b(root);
    fs::create_directories(b.stateDir() + "/bin");
    fs::create_directories(b.stateDir() + "/state");
    // Plain string joining is needed here: the roots start with "/", and fs::path's "/" operator
    // would drop the tree's root in front of an absolute path.
    for (const auto& r : b.roots_) fs::create_directories(root + r);
    std::ofstream(b.stateDir() + "/board") << kMarker << "\n";
    std::ofstream(b.stateDir() + "/clock") << "0 real\n";
    b.clearToolCalls();
    return b;
}

std::optional<Board> Board::open(const std::string& rootIn) {
    std::error_code ec;
    auto canon = fs::canonical(rootIn, ec);
    if (ec) return std::nullopt;
    std::string root = canon.string();
    std::ifstream in(root + "/.emu/board");
    std::string first;
    if (!std::getline(in, first) || first != kMarker) return std::nullopt;
    return Board(root);
}

Board Board::createTemporary() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, hence the writable, NUL-terminated copy below. An empty
    // TMPDIR counts as unset.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/boardemu-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("boardemu: cannot make a temporary board tree");
    return create(buf.data());
}

// With the tree at "/tmp/b", "/sys/class/x" becomes "/tmp/b/sys/class/x" and "/home/x" gives
// nullopt. Paths already inside the tree are tested first and returned unchanged; otherwise a tree
// at "/run/b" would turn "/run/b/sys" into "/run/b/run/b/sys".
std::optional<std::string> Board::map(const std::string& hostPath) const {
    std::string p = normalisePath(hostPath);
    if (isUnder(p, root_)) return p;
    for (const auto& r : roots_)
        if (isUnder(p, r)) return root_ + p;
    return std::nullopt;
}

static std::string mustMap(const Board& b, const std::string& hostPath) {
    auto p = b.map(hostPath);
    if (!p) throw std::runtime_error("boardemu: not a board path: " + hostPath);
    return *p;
}

void Board::mkdirs(const std::string& hostPath) const { fs::create_directories(mustMap(*this, hostPath)); }

void Board::writeFile(const std::string& hostPath, const std::string& content, mode_t mode) const {
    std::string p = mustMap(*this, hostPath);
    fs::create_directories(fs::path(p).parent_path());
    {
        // The inner block closes the stream, so the content is flushed before chmod sets the exact
        // mode, whatever the umask or the file's earlier mode.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("boardemu: cannot write " + p);
        out << content;
    }
    ::chmod(p.c_str(), mode);
}

std::optional<std::string> Board::readFile(const std::string& hostPath) const {
    std::string p = mustMap(*this, hostPath);
    if (::access(p.c_str(), F_OK) != 0) return std::nullopt;
    return slurp(p);
}

// lstat looks at the link itself, so a dangling link exists here although readFile(), which
// follows links, returns nullopt for it.
bool Board::exists(const std::string& hostPath) const {
    struct stat st {};
    return ::lstat(mustMap(*this, hostPath).c_str(), &st) == 0;
}

void Board::symlink(const std::string& hostTarget, const std::string& hostLink) const {
    fs::path link = mustMap(*this, hostLink);
    fs::path target = mustMap(*this, hostTarget);
    fs::create_directories(link.parent_path());
    fs::remove(link);
    // The link is relative so that it resolves inside the tree and not on the machine:
    // "/sys/class/watchdog/watchdog0" pointing to "/sys/devices/x" is stored as "../../devices/x".
    fs::create_symlink(fs::relative(target, link.parent_path()), link);
}

void Board::remove(const std::string& hostPath) const { fs::remove_all(mustMap(*this, hostPath)); }

std::vector<std::vector<std::string>> Board::toolCalls() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& l : lines(stateDir() + "/tools.log")) out.push_back(decodeArgv(l));
    return out;
}

void Board::recordToolCall(const std::vector<std::string>& argv) const {
    // The desktop program runs as another user (65534) than the board's
    // owner: its calls go to the same log, which every user may append to.
    const std::string log = stateDir() + "/tools.log";
    // O_EXCL lets just the process that creates the log widen its mode; later callers fail with
    // EEXIST here and go straight to appending.
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        (void)::fchmod(fd, 0666);  // past the umask
        ::close(fd);
    }
    appendLine(log, encodeArgv(argv));
}

void Board::clearToolCalls() const {
    const std::string log = stateDir() + "/tools.log";
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    (void)::fchmod(fd, 0666);  // see recordToolCall
    ::close(fd);
}

void Board::recordEvent(const std::string& line) const { appendLine(stateDir() + "/events.log", line); }

std::vector<std::string> Board::events() const { return lines(stateDir() + "/events.log"); }

std::vector<std::string> Board::violations() const { return lines(stateDir() + "/violations"); }

namespace {
struct ClockState {
    long long offset = 0;  // added to the machine's clocks, or the fixed reading
    bool virt = false;
    bool fixed = false;
};
// The text is "<offset> <real|virtual> [fixed]". Missing words keep the defaults, so empty text
// means offset 0, real sleeps and a running clock.
ClockState parseClock(const std::string& text) {
    ClockState c;
    std::istringstream in(text);
    std::string mode, kind;
    in >> c.offset >> mode >> kind;
    c.virt = mode == "virtual";
    c.fixed = kind == "fixed";
    return c;
}
std::string formatClock(const ClockState& c) {
    return std::to_string(c.offset) + (c.virt ? " virtual" : " real") + (c.fixed ? " fixed\n" : "\n");
}
// Read-modify-write of the clock file under an exclusive lock, so processes
// sharing the board advance one clock.
template <typename Fn>
void updateClock(const std::string& path, Fn fn) {
    // The lock sits on the clock file itself, so the file must be rewritten in place, not
    // replaced. fn must not read or update the clock through Board: that opens the file again, and
    // its flock would wait for this one forever.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ::flock(fd, LOCK_EX);
    char buf[128] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ClockState c = parseClock(n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string());
    fn(c);
    std::string out = formatClock(c);
    // Without emptying the file, a shorter text would leave a tail: "5 real" written over "10 real
    // fixed" would keep " fixed" and still parse as a fixed clock.
    if (::ftruncate(fd, 0) == 0) {
        ssize_t w = ::pwrite(fd, out.data(), out.size(), 0);
        (void)w;
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
}
// Reads under a shared lock: an update empties the file before it writes
// the new state, and a reader must never see that moment.
ClockState readClock(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    ::flock(fd, LOCK_SH);
    char buf[128] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return parseClock(n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string());
}
}  // namespace

long long Board::clockOffsetNs() const { return readClock(stateDir() + "/clock").offset; }
// Also ends a fixed clock, since the offset is from now on added to the machine's clocks; the
// sleep mode stays as it was.
void Board::setClockOffsetNs(long long ns) const {
    updateClock(stateDir() + "/clock", [&](ClockState& c) {
        c.offset = ns;
        c.fixed = false;
    });
}
void Board::setFixedClock(long long realtimeNs) const {
    updateClock(stateDir() + "/clock", [&](ClockState& c) {
        c.offset = realtimeNs;
        c.fixed = true;
    });
}
bool Board::fixedClock() const { return readClock(stateDir() + "/clock").fixed; }
// Takes all three values from one locked read, so they belong together; separate calls to the
// single getters could straddle another process's update.
Board::ClockReading Board::clock() const {
    ClockState c = readClock(stateDir() + "/clock");
    return {c.offset, c.virt, c.fixed};
}

void Board::setTimeZone(const std::string& tz) const {
    std::ofstream(stateDir() + "/tz") << tz << "\n";
    const char* active = std::getenv(kTreeEnv);
    std::error_code ec;
    // The zone is applied to this process only when the environment names this very tree;
    // fs::equivalent compares the folders themselves, so a different spelling of the path still
    // matches.
    if (active && fs::equivalent(active, root_, ec)) applyBoardTimeZone(tz);
}
// On a fixed clock this moves the fixed reading itself, as both modes share the offset field.
void Board::advanceClock(long long ns) const {
    updateClock(stateDir() + "/clock", [&](ClockState& c) { c.offset += ns; });
}
bool Board::virtualSleep() const { return readClock(stateDir() + "/clock").virt; }
void Board::setVirtualSleep(bool on) const {
    updateClock(stateDir() + "/clock", [&](ClockState& c) { c.virt = on; });
}

void Board::activate() const { ::setenv(kTreeEnv, root_.c_str(), 1); }

std::string Board::profile() const {
    auto l = lines(stateDir() + "/profile");
    return l.empty() ? std::string() : l.front();
}
void Board::setProfile(const std::string& name) const { std::ofstream(stateDir() + "/profile") << name << "\n"; }

// Produces one log line per call: {"a b", ""} becomes "a b" "", so spaces and empty arguments
// survive decodeArgv().
std::string encodeArgv(const std::vector<std::string>& argv) {
    std::string out;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i) out += ' ';
        out += '"';
        // Unsigned, so that bytes from 0x80 up (UTF-8 text) are copied as they are and do not
        // compare as negative, below 0x20.
        for (unsigned char c : argv[i]) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c < 0x20 || c == 0x7f) {
                char hex[8];
                // Always two digits, since decodeArgv() reads exactly two: a tab becomes \x09.
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += '"';
    }
    return out;
}

std::vector<std::string> decodeArgv(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '"') {
            ++i;
            continue;
        }
        ++i;
        std::string w;
        while (i < line.size() && line[i] != '"') {
            if (line[i] == '\\' && i + 1 < line.size()) {
                char n = line[i + 1];
                if (n == 'n') {
                    w += '\n';
                    i += 2;
                } else if (n == 'x' && i + 3 < line.size()) {
                    w += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                    i += 4;
                } else {
                    // Covers the escaped quote and backslash. A literal backslash followed by n is
                    // logged as \\n; the pair is consumed here as one backslash and the n is then
                    // copied as an ordinary character, not taken for a newline.
                    w += n;
                    i += 2;
                }
            } else {
                w += line[i++];
            }
        }
        ++i;
        out.push_back(w);
    }
    return out;
}

}  // namespace emu
