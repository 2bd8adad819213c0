// The bench program's entry: runs the selected benchmarks with the usual console output (and the file
// output of --benchmark_out), collects every run on the way and ends with the goal table (GoalTable.h).
// The exit code is 0 even when a goal is missed: the table says so, and a slow machine is no build error.
#include "GoalTable.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// The table names runs without the settings the library adds to a name ("/iterations:1200").
std::string TableName(std::string name) {
    const std::string setting = "/iterations:";
    if (const std::size_t at = name.find(setting); at != std::string::npos) {
        const std::size_t end = name.find('/', at + 1);
        name.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return name;
}

class CollectingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            bench::RunFigures& figures = results_[TableName(run.benchmark_name())];
            figures.error = run.error_occurred ? run.error_message : std::string();
            figures.label = run.report_label;
            figures.secondsPerIteration =
                run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0.0;
            figures.cpuSecondsPerIteration =
                run.iterations > 0 ? run.cpu_accumulated_time / static_cast<double>(run.iterations) : 0.0;
            figures.counters.clear();
            for (const auto& [name, counter] : run.counters) {
                figures.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const bench::Results& Results() const { return results_; }

private:
    bench::Results results_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << '\n';
    bench::PrintGoalTable(std::cout, reporter.Results());
    benchmark::Shutdown();
    return 0;
}
