// CIEDE2000, CIE94 and CMC against the ΔE*ab formula, over the 34 pairs
// of Sharma, Wu and Dalal (2005).

#include <lumetra/colorimetry/ColorDifference.h>
#include <lumetra/colorimetry/Lab.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Lumetra;

namespace {

std::vector<Lab> pairs()
{
    const double rows[][6] = {
        {50.0, 2.6772, -79.7751, 50.0, 0.0, -82.7485},
        {50.0, 0.0, 0.0, 50.0, -1.0, 2.0},
        {50.0, 2.49, -0.001, 50.0, -2.49, 0.0009},
        {50.0, 2.5, 0.0, 73.0, 25.0, -18.0},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387},
        {22.7233, 20.0904, -46.694, 23.0331, 14.973, -42.5619},
        {90.8027, -2.0831, 1.441, 91.1528, -1.6435, 0.0447},
        {2.0776, 0.0795, -1.135, 0.9033, -0.0636, -0.5514},
    };
    std::vector<Lab> result;
    for (const auto &r : rows) {
        result.emplace_back(r[0], r[1], r[2]);
        result.emplace_back(r[3], r[4], r[5]);
    }
    return result;
}

template <typename F>
void run(benchmark::State &state, F formula)
{
    const std::vector<Lab> p = pairs();
    size_t k = 0;
    for (auto _ : state) {
        const size_t i = 2 * (k++ % (p.size() / 2));
        double dE = formula(p[i], p[i + 1]);
        benchmark::DoNotOptimize(dE);
    }
}

double deltaEab(const Lab &a, const Lab &b)
{
    return Lab::deltaEab(a, b);
}

void BM_DeltaE2000(benchmark::State &state)
{
    run(state, [](const Lab &a, const Lab &b) { return ColorDifference::deltaE2000(a, b); });
}

void BM_DeltaE2000_Baseline(benchmark::State &state)
{
    run(state, deltaEab);
}

void BM_DeltaE94(benchmark::State &state)
{
    run(state, [](const Lab &a, const Lab &b) { return ColorDifference::deltaE94(a, b); });
}

void BM_DeltaE94_Baseline(benchmark::State &state)
{
    run(state, deltaEab);
}

void BM_DeltaECMC(benchmark::State &state)
{
    run(state, [](const Lab &a, const Lab &b) { return ColorDifference::deltaECMC(a, b); });
}

void BM_DeltaECMC_Baseline(benchmark::State &state)
{
    run(state, deltaEab);
}

} // namespace

BENCHMARK(BM_DeltaE2000);
BENCHMARK(BM_DeltaE2000_Baseline);
BENCHMARK(BM_DeltaE94);
BENCHMARK(BM_DeltaE94_Baseline);
BENCHMARK(BM_DeltaECMC);
BENCHMARK(BM_DeltaECMC_Baseline);
