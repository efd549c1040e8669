#ifndef LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_P_H
#define LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_P_H

// Private to Lumetra1: not installed. The record of UncertaintyResult,
// filled by GumPropagation and MonteCarloPropagation.

#include <lumetra/uncertainty/UncertaintyOptions.h>
#include <lumetra/uncertainty/UncertaintyResult.h>

#include <QVector>

#include <array>
#include <limits>
#include <vector>

namespace Lumetra {

class UncertaintyResultPrivate
{
public:
    static constexpr double nan() { return std::numeric_limits<double>::quiet_NaN(); }

    MeasureStatus status = MeasureInvalidSpectrum;
    int failedComponent = -1;
    UncertaintyResult::Method method = UncertaintyResult::Gum;
    double repair = 0.0;
    double k = 2.0;
    double p = 0.95;
    qint64 trials = 0;
    std::array<bool, FigureCount> present{};
    std::array<bool, FigureCount> defined{};
    std::array<int, FigureCount> flag{};
    std::array<double, FigureCount> estimate{};
    std::array<double, FigureCount> symmetricLow{};
    std::array<double, FigureCount> symmetricHigh{};
    std::array<double, FigureCount> shortestLow{};
    std::array<double, FigureCount> shortestHigh{};
    std::array<qint64, FigureCount> undefined{};
    std::vector<double> covariance = std::vector<double>(FigureCount * FigureCount, nan());
    std::vector<std::vector<double>> draws;

    // The start of every propagation: its method, the coverage of the
    // options, and the figures asked for, each once, in the order asked
    // (out-of-range values dropped); returns them.
    std::vector<int> begin(UncertaintyResult::Method how, const UncertaintyOptions &options,
                           const QVector<UncertaintyFigure> &figures)
    {
        method = how;
        k = options.coverageFactor();
        p = options.coverageProbability();
        std::vector<int> wanted;
        for (UncertaintyFigure f : figures)
            if (f >= 0 && f < FigureCount && !present[f]) {
                present[f] = true;
                wanted.push_back(f);
            }
        return wanted;
    }

    double &cov(int a, int b) { return covariance[std::size_t(a) * FigureCount + b]; }
    double cov(int a, int b) const { return covariance[std::size_t(a) * FigureCount + b]; }
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_P_H
