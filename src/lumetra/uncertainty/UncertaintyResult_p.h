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
    // The covariance is held over the figures asked for alone, in the order
    // asked: slot[f] is the row of figure f plus one (0: not asked for). A
    // record of every figure's pairs would be set up on each propagation for
    // the few that are read.
    std::array<int, FigureCount> slot{};
    int slots = 0;
    std::vector<double> covariance;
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
                slot[f] = int(wanted.size());
            }
        slots = int(wanted.size());
        covariance.assign(std::size_t(slots) * slots, nan());
        return wanted;
    }

    // The covariance of two figures asked for; a pair with a figure not
    // asked for reads NaN, and a write to one goes to a sink no reader sees.
    double &cov(int a, int b)
    {
        if (!slot[a] || !slot[b]) {
            sink = nan();
            return sink;
        }
        return covariance[std::size_t(slot[a] - 1) * slots + std::size_t(slot[b] - 1)];
    }
    double cov(int a, int b) const
    {
        if (!slot[a] || !slot[b])
            return nan();
        return covariance[std::size_t(slot[a] - 1) * slots + std::size_t(slot[b] - 1)];
    }

private:
    double sink = nan();
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_P_H
