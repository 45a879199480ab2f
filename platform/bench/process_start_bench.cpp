// What a run of an outside program costs, by the caller's size: /bin/true
// through spawnAndCapture started tied to the calling thread (the
// parent-death signal, as the firmware-setup tool is started) against a
// plain start (posix_spawn), in a caller holding 8 MB and 512 MB of written
// memory. Each iteration runs one of each in turn, so a change in the
// machine's load meets both alike, and each is counted by the CPU time it
// cost, the caller's and the child's together (what stays put on a shared
// machine). The last lines give the ratio tied / plain per size (goal: at
// most 1x; set on one CPU: taskset -c N).
//
//   process_start_bench [benchmark flags]
//
// Runs /bin/true on this machine and nothing else: no device, no board.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/process.h"

namespace {

constexpr double kGoalRatio = 1.0;
constexpr long kSizesMb[] = {8, 512};

// The caller's size: memory mapped and written, so its pages are the
// caller's own (what a fork copies the page tables of).
struct Ballast {
    void* at = MAP_FAILED;
    size_t bytes = 0;
    bool resize(long mb) {
        if (at != MAP_FAILED) ::munmap(at, bytes);
        bytes = static_cast<size_t>(mb) << 20;
        at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) return false;
        std::memset(at, 1, bytes);
        return true;
    }
} g_ballast;

// CPU seconds of each form per caller size, over every run.
struct Totals {
    double plain = 0, tied = 0;
    long starts = 0;
};
std::map<long, Totals> g_totals;

// This process's CPU time and that of its children that ended.
double cpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        ::getrusage(who, &u);
        for (const timeval& t : {u.ru_utime, u.ru_stime})
            total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    }
    return total;
}

void startBoth(benchmark::State& state) {
    const long mb = state.range(0);
    if (!g_ballast.resize(mb)) {
        state.SkipWithError("no memory for the caller's size");
        return;
    }
    Totals& totals = g_totals[mb];
    for (auto _ : state) {
        for (bool tied : {false, true}) {
            platform::RunOptions options;
            options.endWithCaller = tied;
            const double before = cpuSeconds();
            if (!platform::spawnAndCapture({"/bin/true"}, options).ok()) {
                state.SkipWithError("/bin/true did not run");
                return;
            }
            (tied ? totals.tied : totals.plain) += cpuSeconds() - before;
        }
        ++totals.starts;
    }
    const double n = static_cast<double>(totals.starts);
    state.counters["plain_cpu_us"] = totals.plain / n * 1e6;
    state.counters["tied_cpu_us"] = totals.tied / n * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    for (long mb : kSizesMb)
        benchmark::RegisterBenchmark("start/caller_MB", startBoth)->Arg(mb)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\ntied / plain start, CPU time of caller and child (goal at most %.0fx):\n", kGoalRatio);
    bool ran = true;
    for (long mb : kSizesMb) {
        const Totals& t = g_totals[mb];
        if (t.starts == 0 || t.plain <= 0) {
            ran = false;
            continue;
        }
        const double ratio = t.tied / t.plain;
        std::printf("  caller %4ld MB: plain %8.1f us  tied %8.1f us  ratio %.2fx%s  (%ld starts each)\n", mb,
                    t.plain / static_cast<double>(t.starts) * 1e6, t.tied / static_cast<double>(t.starts) * 1e6, ratio,
                    ratio > kGoalRatio ? "  (over goal)" : "", t.starts);
    }
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
