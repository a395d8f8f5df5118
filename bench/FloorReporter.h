#pragma once
// The console report of a benchmark run, followed by each figure as a multiple of its
// floor: a benchmark named BM_X (with arguments /N) is set beside BM_XFloor (/N), the
// minimal reader/writer of the same bytes. The figure is the median of the repetitions,
// or of the single run.
#include "RBX_F_bookmark.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

class FloorReporter : public benchmark::ConsoleReporter {
public:
    // Made at the start of every benchmark main: the program's start-up hooks go in here.
    FloorReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
        RBX_F::InstallFibuRepairs();
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string name = key(r.run_name.function_name, r.run_name.args);
            if (r.run_type == Run::RT_Iteration) times_[name].push_back(seconds);
            else if (r.aggregate_name == "median") medians_[name] = seconds;
            args_[name] = r.run_name.args;
            functions_[name] = r.run_name.function_name;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::map<std::string, double> all = figures();
        for (const auto& [name, time] : all) {
            const auto floor = all.find(key(functions_[name] + "Floor", args_[name]));
            if (floor == all.end() || floor->second <= 0) continue;
            std::printf("%-34s %10.1f us = %5.2f x its floor %.1f us\n", name.c_str(), time * 1e6,
                        time / floor->second, floor->second * 1e6);
        }
    }

private:
    static std::string key(const std::string& function, const std::string& args)
    {
        return args.empty() ? function : function + "/" + args;
    }
    std::map<std::string, double> figures() const
    {
        std::map<std::string, double> out = medians_;
        for (auto [name, times] : times_) {
            if (out.count(name) || times.empty()) continue;
            std::sort(times.begin(), times.end());
            out[name] = times[times.size() / 2];
        }
        return out;
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
    std::map<std::string, std::string> args_, functions_;
};

} // namespace bench

// A benchmark main whose report ends with the multiples of the floors.
#define BENCH_MAIN_WITH_FLOORS()                                              \
    int main(int argc, char** argv)                                           \
    {                                                                         \
        benchmark::Initialize(&argc, argv);                                   \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;     \
        bench::FloorReporter reporter;                                        \
        benchmark::RunSpecifiedBenchmarks(&reporter);                         \
        benchmark::Shutdown();                                                \
        return 0;                                                             \
    }
