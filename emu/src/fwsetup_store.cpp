// The emulated firmware's setup options, kept in the board tree so that
// every process on the board sees the same firmware.
//
// ".emu/fwsetup/options": one option a line, as an encoded argument vector
//   name, decimal value [, decimal bytes of the additional data separated by blanks]
// ".emu/fwsetup/password": the accepted password (missing: the default)
// ".emu/fwsetup/failures": one injected failure a line: kind [, option]
// ".emu/fwsetup/delay-ms": how long every call of the tool takes (missing: none)
#include "fwsetup_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace emu::fwsetup {
namespace {

std::string dir(const Board& board) { return board.stateDir() + "/fwsetup"; }

// Serialises the read-modify-write of the option file between processes.
class FileLock {
public:
    // Blocks until the lock is free. The directory comes first because O_CREAT makes no parent
    // directories. The lock has its own file since writeLines replaces the data files by rename,
    // and a lock on a replaced file would no longer keep others out.
    explicit FileLock(const Board& board) {
        std::filesystem::create_directories(dir(board));
        fd_ = ::open((dir(board) + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        // Closing the descriptor also releases the flock.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// A missing file gives an empty list, which is how a board without stored options, failures,
// password or delay reads. Blank lines are dropped.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// Writes a temporary file and renames it over the target, so a reader without the lock, such as
// injectedFailure, sees the old or the new content whole. The temporary name is fixed, so callers
// hold the FileLock.
void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& l : lines) out << l << '\n';
    }
    // The stream's scope has ended here, so the text is flushed and closed before the file takes
    // the target's name.
    std::filesystem::rename(tmp, path);
}

// Value 5 with data {1, 20} gives the words name, "5", "1 20". Without data there is no third
// word, while data of length zero adds an empty one.
std::string encodeOption(const std::string& name, const Option& o) {
    std::vector<std::string> words = {name, std::to_string(o.value)};
    if (o.data) {
        std::string bytes;
        for (size_t i = 0; i < o.data->size(); ++i) {
            if (i) bytes += ' ';
            bytes += std::to_string((*o.data)[i]);
        }
        words.push_back(bytes);
    }
    return encodeArgv(words);
}

// Lines with fewer than two words are skipped, and a later line for the same name replaces an
// earlier one. The second word must start with a number, as stoll throws otherwise.
OptionMap parseOptions(const std::vector<std::string>& lines) {
    OptionMap out;
    for (const auto& l : lines) {
        auto w = decodeArgv(l);
        if (w.size() < 2) continue;
        Option o;
        o.value = std::stoll(w[1]);
        if (w.size() > 2) {
            std::vector<uint8_t> bytes;
            std::istringstream in(w[2]);
            // Reads into an int, because extracting into a uint8_t would take single characters
            // instead of decimal numbers.
            for (int b; in >> b;) bytes.push_back(static_cast<uint8_t>(b));
            o.data = std::move(bytes);
        }
        out[w[0]] = std::move(o);
    }
    return out;
}

void store(const Board& board, const OptionMap& options) {
    std::vector<std::string> lines;
    for (const auto& [name, o] : options) lines.push_back(encodeOption(name, o));
    writeLines(dir(board) + "/options", lines);
}

// Runs load, change and store under one lock, so changes by two processes cannot overwrite each
// other. The callback must not call loadOptions, option or another function that takes the
// FileLock: a second flock through a new descriptor would wait for this one forever.
template <class F>
void update(const Board& board, F change) {
    FileLock lock(board);
    OptionMap all = parseOptions(readLines(dir(board) + "/options"));
    change(all);
    store(board, all);
}

// injectFailure writes these words and injectedFailure compares against them, so both sides stay
// in step through this function.
const char* failureWord(Failure f) {
    switch (f) {
        case Failure::NoMarker:
            return "no-marker";
        case Failure::NonZeroExit:
            return "non-zero-exit";
        case Failure::NotStarted:
            return "not-started";
    }
    return "";
}

}  // namespace

OptionMap loadOptions(const Board& board) {
    FileLock lock(board);
    return parseOptions(readLines(dir(board) + "/options"));
}

// Changes an existing option only and returns false for an unknown name, whereas setOption creates
// it.
bool writeOptionValue(const Board& board, const std::string& name, long long value) {
    bool found = false;
    update(board, [&](OptionMap& all) {
        auto it = all.find(name);
        if (it == all.end()) return;
        it->second.value = value;
        found = true;
    });
    return found;
}

// The first matching line wins, and a line without an option name matches every option. With
// "no-marker" stored before "not-started" for one option, that option still gets NoMarker.
std::optional<Failure> injectedFailure(const Board& board, const std::string& optionName) {
    for (const auto& l : readLines(dir(board) + "/failures")) {
        auto w = decodeArgv(l);
        if (w.empty()) continue;
        if (w.size() > 1 && w[1] != optionName) continue;
        for (Failure f : {Failure::NoMarker, Failure::NonZeroExit, Failure::NotStarted})
            if (w[0] == failureWord(f)) return f;
    }
    return std::nullopt;
}

// Creates the option if needed; data it already has is kept.
void setOption(const Board& board, const std::string& name, long long value) {
    update(board, [&](OptionMap& all) { all[name].value = value; });
}

// Sets the data only; the value of an existing option stays as it is.
void setOptionData(const Board& board, const std::string& name, const std::vector<uint8_t>& data) {
    update(board, [&](OptionMap& all) { all[name].data = data; });
}

void removeOption(const Board& board, const std::string& name) {
    update(board, [&](OptionMap& all) { all.erase(name); });
}

std::optional<Option> option(const Board& board, const std::string& name) {
    auto all = loadOptions(board);
    auto it = all.find(name);
    if (it == all.end()) return std::nullopt;
    return it->second;
}

std::optional<long long> optionValue(const Board& board, const std::string& name) {
    auto o = option(board, name);
    if (!o) return std::nullopt;
    return o->value;
}

void setPassword(const Board& board, const std::string& pw) {
    // No FileLock is taken here, so the directory it would have made has to be created first.
    std::filesystem::create_directories(dir(board));
    std::ofstream(dir(board) + "/password", std::ios::trunc) << pw << '\n';
}

std::string password(const Board& board) {
    auto lines = readLines(dir(board) + "/password");
    // Since readLines drops blank lines, a file with nothing but those gives the default too.
    return lines.empty() ? std::string(kDefaultPassword) : lines.front();
}

// Appends, so injected failures add up until clearFailures, and an earlier line goes before a
// later one that also matches.
void injectFailure(const Board& board, Failure failure, const std::string& optionName) {
    FileLock lock(board);
    auto lines = readLines(dir(board) + "/failures");
    std::vector<std::string> words = {failureWord(failure)};
    if (!optionName.empty()) words.push_back(optionName);
    lines.push_back(encodeArgv(words));
    writeLines(dir(board) + "/failures", lines);
}

void clearFailures(const Board& board) {
    FileLock lock(board);
    // Removing a file that does not exist is no error, so this may be called with nothing
    // injected.
    std::filesystem::remove(dir(board) + "/failures");
}

void setToolDelay(const Board& board, std::chrono::milliseconds delay) {
    std::filesystem::create_directories(dir(board));
    std::ofstream(dir(board) + "/delay-ms", std::ios::trunc) << delay.count() << '\n';
}

std::chrono::milliseconds toolDelay(const Board& board) {
    auto lines = readLines(dir(board) + "/delay-ms");
    if (lines.empty()) return std::chrono::milliseconds(0);
    // atoll gives 0 for text that is not a number, which means no delay.
    return std::chrono::milliseconds(std::atoll(lines.front().c_str()));
}

// Builds a 160-byte block in which only bytes 0, 4, 5 and 6 are set, each from the low eight bits
// of its argument.
std::vector<uint8_t> capabilityData(int version, int modeListBitMap, int curveStep, int manualBitMap) {
    std::vector<uint8_t> d(160, 0);
    d[0] = static_cast<uint8_t>(version);
    d[4] = static_cast<uint8_t>(modeListBitMap);
    d[5] = static_cast<uint8_t>(curveStep);
    d[6] = static_cast<uint8_t>(manualBitMap);
    return d;
}

void addBoardOptions(const Board& board) {
    update(board, [&](OptionMap& all) {
        for (const char* n : {"RtcWakeMode", "RtcWakeDay", "FixedTimeDay", "FixedTimeHour", "FixedTimeMin",
                              "FixedTimeSec", "LPTToGPIOMode"})
            all.try_emplace(n);
    });
}

// Adds 80 curve options, 8 points with two names each for 5 fans, and keeps those that exist. The
// fan mode and the data blocks are overwritten on every call.
void addFanOptions(const Board& board, int curveStep) {
    update(board, [&](OptionMap& all) {
        all["TESKFanMode"].value = 1;
        for (int fan = 1; fan <= 5; ++fan) {
            std::string f = "Fan" + std::to_string(fan);
            for (int p = 1; p <= 8; ++p) {
                all.try_emplace(f + "Temp" + std::to_string(p));
                // The point number appears twice: fan 2, point 3 gives "Fan2FD3RPM3".
                all.try_emplace(f + "FD" + std::to_string(p) + "RPM" + std::to_string(p));
            }
        }
        all["Nolv_Va"].data = capabilityData(2, 31, curveStep, 31);
        all["NSMF"].data = std::vector<uint8_t>(60, 0);
        for (const char* n : {"NSMF_NM", "NSMF_SL", "NSMF_PF"}) all[n].data = std::vector<uint8_t>(120, 0);
    });
}

}  // namespace emu::fwsetup
