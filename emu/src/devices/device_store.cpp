/*
 * Keeps device state, injected faults and a request log as text files in one folder per device, so
 * separate processes share them. State passes through read and update, which hold the folder lock
 * while they parse, and update replaces the file by a rename. Faults and requests are appended a
 * line at a time and parsed on lookup without the lock. The remaining helpers convert codes, clock
 * readings, hex and numbers to and from that text.
 */
#include "device_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace emu::devstate {
namespace {

// An exclusive (or shared) flock on the device folder's lock file for the
// life of the object; processes sharing the board take turns.
class FolderLock {
public:
    // Creates the folder first, so a device's first use needs no setup. flock then waits until the
    // lock is free.
    FolderLock(const std::string& dir, int how) {
        std::filesystem::create_directories(dir);
        fd_ = ::open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, how);
    }
    // Closing the descriptor releases the flock; O_CLOEXEC keeps a program started by exec from
    // holding on to it.
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// A missing file gives an empty list, the same as a file with no content.
std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// The first space ends the key, so "a b c" gives key "a" and value "b c", and a key must not
// contain a space itself. When a key repeats, the last line wins.
Fields parse(const std::string& path) {
    Fields f;
    for (const auto& l : lines(path)) {
        auto sp = l.find(' ');
        if (sp == std::string::npos)
            f[l] = "";
        else
            f[l.substr(0, sp)] = l.substr(sp + 1);
    }
    return f;
}

void store(const std::string& path, const Fields& f) {
    // Whole file at once, so a reader that skips the lock never sees half of it.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [k, v] : f) out << k << ' ' << v << '\n';
    }
    // The inner scope has closed the stream by now, so its buffer is flushed before the rename
    // puts the file in place.
    std::filesystem::rename(tmp, path);
}

// O_APPEND with one write call per line puts each line at the current end, so writers that skip
// the lock do not overwrite one another.
void appendLine(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string l = line + "\n";
    ssize_t n = ::write(fd, l.data(), l.size());
    (void)n;
    ::close(fd);
}

}  // namespace

std::string folder(const Board& board, const std::string& device) { return board.stateDir() + "/state/" + device; }

Fields read(const Board& board, const std::string& device) {
    std::string dir = folder(board, device);
    FolderLock lock(dir, LOCK_SH);
    return parse(dir + "/state");
}

// fn runs with the exclusive lock held. Each FolderLock opens its own descriptor, and flock treats
// those as rivals even within one process, so fn must not call read, update or setFault for the
// same device: it would wait for itself.
void update(const Board& board, const std::string& device, const std::function<bool(Fields&)>& fn) {
    std::string dir = folder(board, device);
    FolderLock lock(dir, LOCK_EX);
    Fields f = parse(dir + "/state");
    if (fn(f)) store(dir + "/state", f);
}

// Pads to two digits, so 4 becomes "0x04", while codeText writes the same number as "0x4". Fault
// lines are matched as text, so the two forms are not interchangeable.
std::string requestKey(unsigned nr) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%02x", nr);
    return b;
}

// kind and request must be non-empty and free of whitespace, because fault splits the line on it.
void setFault(const Board& board, const std::string& device, const std::string& kind, const std::string& request,
              long value) {
    std::string dir = folder(board, device);
    FolderLock lock(dir, LOCK_EX);
    appendLine(dir + "/inject", kind + " " + request + " " + std::to_string(value));
}

// An empty result means no line matched, which differs from a stored value of 0. Lines that do not
// parse are skipped.
std::optional<long> fault(const Board& board, const std::string& device, const std::string& kind,
                          const std::string& request) {
    std::optional<long> found;
    // Later lines win, so a test can change a fault by adding a line.
    for (const auto& l : lines(folder(board, device) + "/inject")) {
        std::istringstream in(l);
        std::string k, r;
        long v = 0;
        if (in >> k >> r >> v && k == kind && r == request) found = v;
    }
    return found;
}

void clearFaults(const Board& board, const std::string& device) {
    std::string dir = folder(board, device);
    FolderLock lock(dir, LOCK_EX);
    std::filesystem::remove(dir + "/inject");
}

// bytes must not be empty: loggedRequests reads three words, so the time would slip into the place
// of the bytes and the line would be dropped. That is the use of "-" for a request without bytes.
void logRequest(const Board& board, const std::string& device, unsigned long code, const std::string& bytes) {
    std::string dir = folder(board, device);
    std::filesystem::create_directories(dir);
    appendLine(dir + "/requests", codeText(code) + " " + bytes + " " + std::to_string(boardClockNs(board)));
}

std::string codeText(unsigned long code) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%lx", code);
    return b;
}

int refuseUnknownRequest(const Board& board, const std::string& device, unsigned long request) {
    logRequest(board, device, request, "-");
    board.recordEvent(device + " " + codeText(request) + " unknown request");
    errno = ENOTTY;
    return -1;
}

std::vector<LoggedRequest> loggedRequests(const Board& board, const std::string& device) {
    std::vector<LoggedRequest> out;
    for (const auto& line : lines(folder(board, device) + "/requests")) {
        std::istringstream in(line);
        std::string code, bytes;
        long long timeNs = 0;
        if (!(in >> code >> bytes >> timeNs)) continue;
        out.push_back({std::stoul(code, nullptr, 16), bytes, timeNs});
    }
    return out;
}

void clearRequestLog(const Board& board, const std::string& device) {
    std::filesystem::remove(folder(board, device) + "/requests");
}

// Adds the offset without looking at the fixed flag of the clock reading, which boardClockNs does
// honour.
long long monotonicNs(const Board& board) {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec + board.clockOffsetNs();
}

long long boardClockNs(const Board& board) {
    const Board::ClockReading c = board.clock();
    // A fixed clock's offset is the whole reading: 5000 gives 5000 ns whatever the host clock
    // shows, while otherwise 5000 is added to it.
    if (c.fixed) return c.offsetNs;
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec + c.offsetNs;
}

std::string hex(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // High half first, so the byte 0x3f becomes "3f".
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 0xf];
    }
    return s;
}

// The text needs exactly two digits a byte, with no "0x" or spaces. On a bad digit the bytes
// before it have already been written.
bool unhex(const std::string& text, uint8_t* bytes, size_t n) {
    if (text.size() != n * 2) return false;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < n; ++i) {
        int hi = val(text[2 * i]), lo = val(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

// Base 0 follows the prefix: "0x10" is 16 and "010" is 8. In "12ms" only 2 of 4 characters are
// used, so the fallback is returned; text that is empty or out of range throws and ends in the
// fallback too.
long long number(const Fields& f, const std::string& key, long long fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    try {
        size_t used = 0;
        long long v = std::stoll(it->second, &used, 0);
        return used == it->second.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

// Follows the parsing rules of number, but also holds values above the signed range.
uint64_t u64(const Fields& f, const std::string& key, uint64_t fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    try {
        size_t used = 0;
        unsigned long long v = std::stoull(it->second, &used, 0);
        return used == it->second.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

void bytesField(const Fields& f, const std::string& key, uint8_t* bytes, size_t n) {
    auto it = f.find(key);
    if (it == f.end()) return;
    // unhex can fail halfway, so it decodes into a temporary and the caller's bytes stay whole.
    std::vector<uint8_t> tmp(n);
    if (unhex(it->second, tmp.data(), n)) std::copy(tmp.begin(), tmp.end(), bytes);
}

}  // namespace emu::devstate
