// The library's complex transform (in place, separate real and imaginary
// arrays, positive exponent) against FFTW planned with FFTW_ESTIMATE in the
// same run: once with the same split layout, once interleaved. Every timed
// transform starts from a fresh copy of one input, for every contestant; the
// copy alone is measured too, and the summary subtracts it before taking the
// ratio. Goal: within 1.5x of FFTW up to 4096 for lengths of factors 2, 3
// and 5; within 5x for 1009, 10007 and 65537.
#include "records/KxFftTransform.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int kLengths[] = {20, 24, 32, 64, 80, 96, 128, 256, 384, 1000, 1009, 4096, 10007, 65536, 65537, 1000000};

struct Input
{
    std::vector<double> re, im;
};

const Input& input(int n)
{
    static std::map<int, Input> inputs;
    Input& in = inputs[n];
    if (in.re.empty()) {
        std::mt19937 generator{unsigned(n)};
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        for (int i = 0; i < n; ++i) {
            in.re.push_back(value(generator));
            in.im.push_back(value(generator));
        }
    }
    return in;
}

void setLabels(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["n"] = n;
}

void BM_Copy(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Input& in = input(n);
    std::vector<double> re(in.re.size()), im(in.im.size());
    for (auto _ : state) {
        std::memcpy(re.data(), in.re.data(), sizeof(double) * std::size_t(n));
        std::memcpy(im.data(), in.im.data(), sizeof(double) * std::size_t(n));
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
        benchmark::ClobberMemory();
    }
    setLabels(state, n);
}

void BM_Wavemill(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Input& in = input(n);
    std::vector<double> re(in.re), im(in.im);
    KxFftTransform fft;
    const int dims[1] = {n};
    fft.fftns(1, dims, re.data(), im.data(), +1, 0.0); // prepares the length
    for (auto _ : state) {
        std::memcpy(re.data(), in.re.data(), sizeof(double) * std::size_t(n));
        std::memcpy(im.data(), in.im.data(), sizeof(double) * std::size_t(n));
        if (fft.fftns(1, dims, re.data(), im.data(), +1, 0.0) != 0)
            state.SkipWithError("transform failed");
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    setLabels(state, n);
}

void BM_FftwSplit(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Input& in = input(n);
    double* re = fftw_alloc_real(std::size_t(n));
    double* im = fftw_alloc_real(std::size_t(n));
    fftw_iodim dim{n, 1, 1};
    // Exchanging the real and imaginary arrays gives the positive exponent.
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, im, re, im, re, FFTW_ESTIMATE);
    for (auto _ : state) {
        std::memcpy(re, in.re.data(), sizeof(double) * std::size_t(n));
        std::memcpy(im, in.im.data(), sizeof(double) * std::size_t(n));
        fftw_execute_split_dft(plan, im, re, im, re);
        benchmark::DoNotOptimize(re);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(re);
    fftw_free(im);
    setLabels(state, n);
}

void BM_FftwInterleaved(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Input& in = input(n);
    fftw_complex* data = fftw_alloc_complex(std::size_t(n));
    fftw_plan plan = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            data[i][0] = in.re[std::size_t(i)];
            data[i][1] = in.im[std::size_t(i)];
        }
        fftw_execute(plan);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
    setLabels(state, n);
}

void lengths(benchmark::internal::Benchmark* b)
{
    for (int n : kLengths)
        b->Arg(n);
}

BENCHMARK(BM_Copy)->Apply(lengths);
BENCHMARK(BM_Wavemill)->Apply(lengths);
BENCHMARK(BM_FftwSplit)->Apply(lengths);
BENCHMARK(BM_FftwInterleaved)->Apply(lengths);

// Collects the times per contestant and length for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, std::map<int, double>> ns;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Single runs, or the median of repetitions when there are some.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1)
                continue;
            ns[run.run_name.function_name][std::stoi(run.run_name.args)] = run.GetAdjustedRealTime();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& ns = reporter.ns;
    std::printf("\n%8s %12s %12s %12s %8s %12s %8s\n", "n", "copy ns", "wavemill ns", "fftw split", "ratio",
                "fftw inter.", "ratio");
    for (int n : kLengths) {
        if (!ns["BM_Wavemill"].count(n) || !ns["BM_FftwSplit"].count(n))
            continue;
        const double copy = ns["BM_Copy"][n];
        const double ours = ns["BM_Wavemill"][n] - copy;
        const double split = ns["BM_FftwSplit"][n] - copy;
        const double interleaved = ns["BM_FftwInterleaved"][n] - copy;
        std::printf("%8d %12.1f %12.1f %12.1f %8.2f %12.1f %8.2f\n", n, copy, ours, split, ours / split, interleaved,
                    ours / interleaved);
    }
    return 0;
}
