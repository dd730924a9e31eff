// Reading, converting and fitting the 5800-galaxy sample set with ReadGalaxySet, measured against the
// least any reader must do: read the same file into memory the same way and find every line end.
// Prints the ratio of the two median CPU times as a figure line after the benchmarks: CPU time, not wall
// time, because the machines these run on are shared and the read is single-threaded.
#include "catalogue/GalaxySet.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/TextLineReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* StressSetFile = "Nearby Galaxies Extended.txt";
constexpr const char* ReadFitName = "ReadConvertFit5800";
constexpr const char* BytesName = "ReadBytesSplitLines5800";
constexpr double Budget = 3; // the full read may take at most this many times the baseline

// The folder the benchmark runs from, with "/" appended: the bundled data is copied there.
std::string ProgramDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : executable.parent_path()).string() + "/";
}

const std::string& SetFilePath()
{
    static const std::string path = ProgramDirectory() + StressSetFile;
    return path;
}

struct LineCount {
    std::size_t Lines = 0;
    std::size_t Characters = 0;
};

// Finds every line end (CR LF, LF or a lone CR) the way the set reader does: one cached memchr
// per line-end character over the rest of the text.
LineCount SplitLines(std::string_view text)
{
    LineCount count;
    std::size_t position = 0;
    std::size_t nextLineFeed = 0;
    std::size_t nextCarriageReturn = 0;
    const auto next = [&](std::size_t& cached, char wanted) {
        if (cached != std::string_view::npos && cached < position) {
            const void* found = std::memchr(text.data() + position, wanted, text.size() - position);
            cached = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                           : std::string_view::npos;
        }
        return cached == std::string_view::npos ? text.size() : cached;
    };
    while (position < text.size()) {
        const std::size_t end = std::min(next(nextLineFeed, '\n'), next(nextCarriageReturn, '\r'));
        count.Lines += 1;
        count.Characters += end - position;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            position = end + 2;
        else
            position = end + 1;
    }
    return count;
}

void ReadConvertFit5800(benchmark::State& state)
{
    auto set = std::make_unique<GalaxySet>();
    const std::string programDirectory = ProgramDirectory();
    for (auto _ : state) {
        try {
            ReadGalaxySet(SetFilePath(), programDirectory, *set);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(set->Positions.data());
        benchmark::ClobberMemory();
    }
    state.counters["galaxies"] = set->GalaxyCount;
}

void ReadBytesSplitLines5800(benchmark::State& state)
{
    LineCount count;
    for (auto _ : state) {
        try {
            const std::string bytes = ReadFileBytes(SetFilePath());
            count = SplitLines(bytes);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["lines"] = static_cast<double>(count.Lines);
}

// Several repetitions, interleaved at random (see main), so that a burst of load from other work on
// the machine falls on both benchmarks alike instead of on whichever ran at that moment.
constexpr int Repetitions = 6;
BENCHMARK(ReadConvertFit5800)->Name(ReadFitName)->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)->DisplayAggregatesOnly();
BENCHMARK(ReadBytesSplitLines5800)->Name(BytesName)->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)->DisplayAggregatesOnly();

// The console output as usual, and the median CPU time per iteration of each benchmark: the
// "median" aggregate over the repetitions when there is one (a burst of other work that slows one
// repetition moves a mean, not the median), otherwise the single run's. No colours: the figure
// line must start its line for a script to find it.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                Totals& totals = TotalsByName[run.run_name.function_name];
                (median ? totals.Median : totals.Single) = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median CPU time in the benchmarks' unit, or a negative value when the benchmark did not run.
    double Median(const std::string& name) const
    {
        const auto found = TotalsByName.find(name);
        if (found == TotalsByName.end())
            return -1;
        return found->second.Median >= 0 ? found->second.Median : found->second.Single;
    }

private:
    struct Totals {
        double Median = -1;
        double Single = -1;
    };
    std::map<std::string, Totals> TotalsByName;
};

} // namespace

int main(int argc, char** argv)
{
    // Interleaving is on unless the command line says otherwise: a later flag overrides this one.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double readFit = reporter.Median(ReadFitName);
    const double bytes = reporter.Median(BytesName);
    if (readFit <= 0 || bytes <= 0) {
        std::fprintf(stderr, "figure read_fit_5800_vs_bytes not measured: both benchmarks must run on %s\n",
                     SetFilePath().c_str());
        return 1;
    }
    // Judged on the printed value, so the verdict always agrees with the number beside it.
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f", readFit / bytes);
    std::printf("figure read_fit_5800_vs_bytes %s x budget <= 3 %s\n", ratio,
                std::strtod(ratio, nullptr) <= Budget ? "ok" : "over");
    return 0;
}
