#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report, keeping the time per iteration of every run so that a
// benchmark can print ratios between its runs at the end.
class RunTimesReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e9;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the run of this name; 0 when it did not run.
    double time_of(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0.0 : found->second;
    }

  private:
    std::map<std::string, double> seconds_;
};

// The main of a benchmark that registers its runs and prints ratios between
// them at the end.
inline int run_benchmarks(int argc, char** argv, void (*register_runs)(),
                          void (*print_ratios)(const RunTimesReporter& reporter)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    register_runs();
    RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
