// The Monte Carlo propagation runs on several threads: the results must be
// the same, bit for bit, for any number of them (each trial draws from its
// own counter of the generator; the sums run in fixed blocks). Run under
// ThreadSanitizer (suites named *Concurrency), a shared write is reported.

#include "ConcurrencyTestSupport.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <gtest/gtest.h>

using namespace Lumetra;
using Component = SpectralUncertaintyComponent;

namespace {

concurrency::Fingerprint run(int threads)
{
    const Spectrum s = Spectrum::blackbody(380.0, 780.0, 10.0, 4000.0);
    const SpectralUncertainty model(QVector<Component>{Component::independent({0.01}, true),
                                                       Component::smoothDeviation({0.01}, 2, true),
                                                       Component::wavelengthShift(0.1)});
    UncertaintyOptions options;
    options.setTrials(600);
    options.setBatchSize(250); // three batches, the last one short
    options.setThreads(threads);
    const QVector<UncertaintyFigure> figures{FigureX, Figure_x, Figure_y, FigureCCT, FigureDuv, FigureRa};
    const UncertaintyResult r = MonteCarloPropagation::propagate(s, model, figures, options);
    concurrency::Fingerprint out;
    for (UncertaintyFigure f : figures) {
        out.push_back(r.estimate(f));
        out.push_back(r.symmetricLow(f));
        out.push_back(r.shortestHigh(f));
        for (UncertaintyFigure g : figures)
            out.push_back(r.covariance(f, g));
    }
    return out;
}

TEST(UncertaintyConcurrency, MonteCarloResultsDoNotDependOnTheNumberOfThreads)
{
    const concurrency::Fingerprint one = run(1);
    for (int threads : {2, 3, 8})
        EXPECT_TRUE(concurrency::sameBits(run(threads), one)) << threads << " threads";
}

} // namespace
