// DisplayPort AUX nodes: plain tree files, and a model that takes over a
// node only while a fault is injected into it.
#include "emu/dp_aux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "models.h"

namespace emu {
namespace dpaux {
namespace {

// The mere presence of this file makes DpAuxFaultModel take over the node, so injectFault creates
// it and clearFaults hands the node back.
std::string faultFile(const Board& board, unsigned id) {
    return board.stateDir() + "/dp_aux/" + std::to_string(id) + ".faults";
}

// These words go into the fault file and are looked up again as literals by FaultyAuxFile and by
// the model's open, so both sides must change together.
const char* faultName(Fault f) {
    switch (f) {
        case Fault::Open:
            return "open";
        case Fault::Seek:
            return "seek";
        case Fault::Read:
            return "read";
        case Fault::Write:
            return "write";
    }
    return "?";
}

std::string treePath(const Board& board, unsigned id) {
    auto p = board.map(nodePath(id));
    if (!p) throw std::runtime_error("boardemu: not a board path");
    return *p;
}

}  // namespace

std::string nodePath(unsigned id) { return "/dev/drm_dp_aux" + std::to_string(id); }

// The node gets its full size at once, filled with zeros; byteAt relies on that size to tell which
// addresses exist.
void addNode(const Board& board, unsigned id) { board.writeFile(nodePath(id), std::string(kDpcdSize, '\0'), 0600); }

uint8_t byteAt(const Board& board, unsigned id, unsigned address) {
    std::ifstream in(treePath(board, id), std::ios::binary);
    in.seekg(address);
    char c = 0;
    // Seeking past the end does not fail by itself; the read that follows does, and that is how an
    // address outside the node is noticed.
    if (!in.get(c)) throw std::runtime_error("boardemu: DPCD address beyond the node");
    return static_cast<uint8_t>(c);
}

void setByte(const Board& board, unsigned id, unsigned address, uint8_t value) {
    // Opening for both in and out keeps the contents; with out alone the file would be truncated
    // and the other bytes lost.
    std::fstream f(treePath(board, id), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(address);
    f.put(static_cast<char>(value));
}

void injectFault(const Board& board, unsigned id, Fault fault, int error) {
    std::filesystem::create_directories(board.stateDir() + "/dp_aux");
    std::ofstream(faultFile(board, id), std::ios::app) << faultName(fault) << " " << error << "\n";
}

void clearFaults(const Board& board, unsigned id) { std::filesystem::remove(faultFile(board, id)); }

}  // namespace dpaux

namespace {

using Faults = std::map<std::string, int>;

// Each kind keeps its last line, so "read 5" followed by "read 11" leaves 11.
Faults loadFaults(const Board& board, unsigned id) {
    Faults out;
    std::ifstream in(dpaux::faultFile(board, id));
    std::string what;
    int err = 0;
    while (in >> what >> err) out[what] = err;
    return out;
}

// "/dev/drm_dp_auxN" -> N, or -1.
long idOf(const std::string& path) {
    const std::string prefix = "/dev/drm_dp_aux";
    // At least one and at most nine digits may follow the prefix, so the number cannot exceed
    // 999999999 and fits both the long here and the unsigned id of the callers.
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size() || path.size() > prefix.size() + 9)
        return -1;
    long n = 0;
    for (size_t i = prefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9') return -1;
        // For "12", n becomes 1 and then 1 * 10 + 2 = 12.
        n = n * 10 + (path[i] - '0');
    }
    return n;
}

// Owns the descriptor and keeps the faults as they were at open time, so injecting or clearing one
// later shows only on the next open. Calls without a fault pass to the tree file, whose own
// position serves reads, writes and seeks.
class FaultyAuxFile final : public DeviceFile {
public:
    FaultyAuxFile(int fd, Faults faults) : fd_(fd), faults_(std::move(faults)) {}
    ~FaultyAuxFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    ssize_t read(void* buf, size_t count) override {
        // The fault comes before the real call, so a refused read does not move the file position.
        if (int e = fault("read")) return fail(e);
        return ::read(fd_, buf, count);
    }
    ssize_t write(const void* buf, size_t count) override {
        if (int e = fault("write")) return fail(e);
        return ::write(fd_, buf, count);
    }
    off_t lseek(off_t offset, int whence) override {
        if (int e = fault("seek")) return fail(e);
        return ::lseek(fd_, offset, whence);
    }

private:
    // 0 stands for no fault, so an entry of 0 lets the call through.
    int fault(const char* what) const {
        auto it = faults_.find(what);
        return it == faults_.end() ? 0 : it->second;
    }
    static int fail(int e) {
        errno = e;
        return -1;
    }
    int fd_;
    Faults faults_;
};

class DpAuxFaultModel final : public DeviceModel {
public:
    // Checks the fault file on each call, so the choice between this model and the plain node
    // follows injectFault and clearFaults without a restart.
    bool handles(const Board& board, const std::string& hostPath) const override {
        long id = idOf(hostPath);
        if (id < 0) return false;
        struct stat st {};
        return ::stat(dpaux::faultFile(board, static_cast<unsigned>(id)).c_str(), &st) == 0;
    }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int flags, int* error) override {
        // Relies on handles having accepted the path; for another path idOf gives -1, which the
        // cast would turn into a huge id.
        unsigned id = static_cast<unsigned>(idOf(hostPath));
        Faults faults = loadFaults(board, id);
        // An open fault is decided before the tree file is touched, and no object is created for
        // it.
        if (auto it = faults.find("open"); it != faults.end()) {
            *error = it->second;
            return nullptr;
        }
        // The caller's access mode reaches the tree file, so a write on a read-only open fails in
        // the system call itself.
        int fd = ::open(dpaux::treePath(board, id).c_str(), flags | O_CLOEXEC);
        if (fd < 0) {
            *error = errno;
            return nullptr;
        }
        return std::make_unique<FaultyAuxFile>(fd, std::move(faults));
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeDpAuxFaultModel() { return std::make_unique<DpAuxFaultModel>(); }

}  // namespace emu
