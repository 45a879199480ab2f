// The benchmarks' reporter: shows the runs as the library's own display
// would (its flags apply) and keeps each run's wall time per iteration, for
// the ratios a benchmark prints at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::BenchmarkReporter {
public:
    // Runs are looked up by their full name ("read/handle") or, for
    // benchmarks that run under several thread counts, by their function.
    enum class Key { FullName, FunctionName };
    explicit RatioReporter(Key key = Key::FullName) : key_(key) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) {
                failed_ = true;
                continue;
            }
            const std::string name = key_ == Key::FullName ? r.benchmark_name() : r.run_name.function_name;
            if (r.iterations > 0) seconds_[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

    std::optional<double> perIteration(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // A run ended with an error.
    bool failed() const { return failed_; }

private:
    Key key_;
    benchmark::BenchmarkReporter* display_ = benchmark::CreateDefaultDisplayReporter();  // the library's own
    std::map<std::string, double> seconds_;
    bool failed_ = false;
};

}  // namespace bench
