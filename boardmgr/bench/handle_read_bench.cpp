// What a read through libboardmgr's handle interface costs against reading
// the same sysfs attribute directly through the platform layer, on an
// emulated board: a temperature, a fan speed and a GPIO level. Between the
// two, the same read through libboardio's export shows where the cost lies.
//
//   boardemu-nsrun boardmgr_bench [--board=model-NN] [benchmark flags]
//
// The program makes its own board and loads libboardmgr.so only once the
// board is active, so libboardio.so's load-time reads stay in the board
// tree. It runs inside boardemu-nsrun: the board lock is a named semaphore.
// The last lines give the ratio handle / direct per read (target: at most 3).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "boardio/boardio.h"
#include "boardmgr/hw_io_handle.h"
#include "emu/board.h"
#include "emu/profiles.h"
#include "platform/files.h"
#include "platform/host.h"
#include "ratio_reporter.h"

namespace {

constexpr double kTargetRatio = 3.0;

// --- the libraries, bound by name once the board is active

struct Libraries {
    decltype(&CreateTeskCHwIoManagerClass) create = nullptr;
    decltype(&DisposeTeskCHwIoMgrClass) dispose = nullptr;
    decltype(&_IsModelSupported) isModelSupported = nullptr;
    decltype(&_GPIOExportSysNode) gpioExportSysNode = nullptr;
    decltype(&_HwmGetTemperature) temperature = nullptr;
    decltype(&_HwmGetFanSpeed) fanSpeed = nullptr;
    decltype(&_GPIOGetLevel) gpioLevel = nullptr;
    // libboardio's exports
    decltype(&::HwmGetTemperature) ioTemperature = nullptr;
    decltype(&::HwmGetFanSpeed) ioFanSpeed = nullptr;
    decltype(&::GPIOnGetLevel) ioGpioLevel = nullptr;
};

template <class F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function) std::fprintf(stderr, "boardmgr_bench: %s: %s\n", name, ::dlerror());
    return function != nullptr;
}

std::optional<Libraries> load() {
    // The build's own libraries, not host paths of the board.
    void* mgr = ::dlopen(BOARDMGR_SO, RTLD_NOW | RTLD_LOCAL);
    void* io = mgr ? ::dlopen(BOARDIO_SO, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!mgr || !io) {
        std::fprintf(stderr, "boardmgr_bench: %s\n", ::dlerror());
        return std::nullopt;
    }
    Libraries l;
    bool ok = bind(mgr, "CreateTeskCHwIoManagerClass", l.create) & bind(mgr, "DisposeTeskCHwIoMgrClass", l.dispose) &
              bind(mgr, "_IsModelSupported", l.isModelSupported) &
              bind(mgr, "_GPIOExportSysNode", l.gpioExportSysNode) & bind(mgr, "_HwmGetTemperature", l.temperature) &
              bind(mgr, "_HwmGetFanSpeed", l.fanSpeed) & bind(mgr, "_GPIOGetLevel", l.gpioLevel) &
              bind(io, "HwmGetTemperature", l.ioTemperature) & bind(io, "HwmGetFanSpeed", l.ioFanSpeed) &
              bind(io, "GPIOnGetLevel", l.ioGpioLevel);
    if (!ok) return std::nullopt;
    return l;
}

// --- what is read on the board

// One board's three reads: the manager's ids, and where the driver shows
// the same values (the sensor chip's folder, found as libboardio finds it:
// a hwmon by its name, or a platform device by its name's start).
struct BoardReads {
    std::string profile;
    std::string description;
    std::function<std::optional<std::string>()> sensorFolder;
    int temperatureId;
    std::string temperatureAttribute;
    int fanId;
    std::string fanAttribute;
    unsigned int gpioId;   // the manager's id
    unsigned int gpioPin;  // the kernel's GPIO number behind it
    int gpioDriver;        // as libboardmgr passes it to libboardio
};

std::optional<std::string> firstEntry(const std::string& folder,
                                      const std::function<bool(const std::string&)>& wanted) {
    auto entries = platform::host().listDir(folder);
    if (!entries) return std::nullopt;
    for (const auto& e : *entries)
        if (e != "." && e != ".." && wanted(e)) return folder + "/" + e;
    return std::nullopt;
}

std::function<std::optional<std::string>()> hwmonNamed(const std::string& name) {
    return [name] {
        return firstEntry("/sys/class/hwmon", [&](const std::string& e) {
            auto text = platform::readFile("/sys/class/hwmon/" + e + "/name");
            return text && text->substr(0, text->find('\n')) == name;
        });
    };
}

std::function<std::optional<std::string>()> platformDevice(const std::string& prefix) {
    return [prefix] {
        return firstEntry("/sys/devices/platform", [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    };
}

const std::vector<BoardReads>& knownBoards() {
    static const std::vector<BoardReads> boards = {
        {"model-22", "Super I/O board: Super I/O sensors and GPIO pins", platformDevice("nct61x6"), 2, "temp19_input",
         1, "fan1_input", 0, 0, 1},
        {"model-16", "embedded-controller board: EC sensors (hwmon by name), the EC's GPIO chip", hwmonNamed("it5125"),
         2, "temp1_input", 1, "fan1_input", 48, 4, 3},
    };
    return boards;
}

// The direct read: the attribute's text through the platform layer, parsed.
std::optional<long> readNumber(const std::string& path) {
    auto text = platform::readFile(path, 64);
    if (!text || text->empty()) return std::nullopt;
    return std::strtol(text->c_str(), nullptr, 10);
}

// --- the benchmarks

struct Read {
    std::string name;                 // "temperature", "fan speed", "GPIO level"
    std::function<bool()> viaHandle;  // true when the read succeeded
    std::function<bool()> viaLibboardio;
    std::function<bool()> direct;
    std::function<bool(std::string&)> check;  // all three give the same value
};

void registerRead(const Read& read) {
    auto add = [&](const char* way, std::function<bool()> call) {
        benchmark::RegisterBenchmark((read.name + "/" + way).c_str(), [call](benchmark::State& state) {
            for (auto _ : state) {
                if (!call()) {
                    state.SkipWithError("the read failed");
                    break;
                }
            }
        });
    };
    add("direct", read.direct);
    add("libboardio", read.viaLibboardio);
    add("handle", read.viaHandle);
}

void printRatios(const bench::RatioReporter& reporter, const std::vector<Read>& reads) {
    std::printf("\nhandle / direct (target at most %.0fx):\n", kTargetRatio);
    for (const auto& read : reads) {
        auto direct = reporter.perIteration(read.name + "/direct");
        auto io = reporter.perIteration(read.name + "/libboardio");
        auto handle = reporter.perIteration(read.name + "/handle");
        if (!direct || !handle) continue;
        std::printf("  %-12s direct %8.2f us  libboardio %8.2f us  handle %8.2f us  ratio %.2fx%s\n", read.name.c_str(),
                    *direct * 1e6, io ? *io * 1e6 : NAN, *handle * 1e6, *handle / *direct,
                    *handle / *direct > kTargetRatio ? "  (over target)" : "");
    }
}

std::string boardArgument(int& argc, char** argv) {
    std::string profile = knownBoards().front().profile;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--board=", 8) == 0)
            profile = argv[i] + 8;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return profile;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string profile = boardArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    const BoardReads* reads = nullptr;
    for (const auto& b : knownBoards())
        if (b.profile == profile) reads = &b;
    if (!reads) {
        std::fprintf(stderr, "boardmgr_bench: no reads known for board %s\n", profile.c_str());
        return 2;
    }

    // The board first: everything after this runs on it.
    emu::Board board = emu::createTemporaryBoard(profile);
    board.setVirtualSleep(true);
    board.activate();
    struct RemoveTree {
        std::string root;
        ~RemoveTree() {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    } removeTree{board.root()};

    std::printf("board %s: %s\n", profile.c_str(), reads->description.c_str());
    std::fflush(stdout);
    auto libs = load();
    if (!libs) return 1;
    void* handle = libs->create();
    bool identified = false;
    if (!handle || libs->isModelSupported(handle, &identified) != 1 || !identified) {
        std::fprintf(stderr, "boardmgr_bench: the board %s was not set up\n", profile.c_str());
        return 1;
    }
    libs->gpioExportSysNode(handle);

    auto folder = reads->sensorFolder();
    if (!folder) {
        std::fprintf(stderr, "boardmgr_bench: the sensor chip's folder is not on the board\n");
        return 1;
    }
    const std::string temperaturePath = *folder + "/" + reads->temperatureAttribute;
    const std::string fanPath = *folder + "/" + reads->fanAttribute;
    const std::string gpioPath = "/sys/class/gpio/gpio" + std::to_string(reads->gpioPin) + "/value";
    const Libraries& l = *libs;
    const BoardReads& r = *reads;

    float degrees = 0;
    int rpm = 0;
    unsigned int levels = 0;
    bool high = false;
    long number = 0;
    auto directInto = [&number](const std::string& path) {
        auto n = readNumber(path);
        if (n) number = *n;
        return n.has_value();
    };
    std::vector<Read> all = {
        {"temperature", [&] { return l.temperature(handle, r.temperatureId, &degrees) == 1; },
         [&] { return l.ioTemperature(r.temperatureId, &degrees) == 1; }, [&] { return directInto(temperaturePath); },
         [&](std::string& why) {
             why = "handle " + std::to_string(degrees) + " C, file " + std::to_string(number) + " m C";
             return std::lround(degrees * 1000) == number;
         }},
        {"fan speed", [&] { return l.fanSpeed(handle, r.fanId, &rpm) == 1; },
         [&] { return l.ioFanSpeed(r.fanId, &rpm) == 1; }, [&] { return directInto(fanPath); },
         [&](std::string& why) {
             why = "handle " + std::to_string(rpm) + " rpm, file " + std::to_string(number);
             return rpm == number;
         }},
        {"GPIO level", [&] { return l.gpioLevel(handle, r.gpioId, 1, &levels) == 1; },
         [&] { return l.ioGpioLevel(r.gpioPin, &high, r.gpioDriver) == 1; }, [&] { return directInto(gpioPath); },
         [&](std::string& why) {
             why = "handle " + std::to_string(levels) + ", file " + std::to_string(number);
             return static_cast<long>(levels) == number;
         }},
    };
    // Each read once before timing: it works, and all ways read the same value.
    bool usable = true;
    for (const auto& read : all) {
        std::string why;
        if (!read.direct())
            why = "the direct read fails";
        else if (!read.viaLibboardio())
            why = "libboardio's read fails";
        else if (!read.viaHandle())
            why = "the handle's read fails";
        else if (!read.check(why))
            why = "not the same value: " + why;
        else
            why.clear();
        if (!why.empty()) {
            std::fprintf(stderr, "boardmgr_bench: %s: %s\n", read.name.c_str(), why.c_str());
            usable = false;
        }
        registerRead(read);
    }

    // A read that fails is reported as an error of its benchmarks.
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, all);
    benchmark::Shutdown();
    libs->dispose(handle);
    return usable && !reporter.failed() ? 0 : 1;
}
