#ifndef LUMETRA_SPECTRAL_SPECTRUM_P_H
#define LUMETRA_SPECTRAL_SPECTRUM_P_H

// Private to Lumetra1: not installed. The record of Spectrum, shared by the
// files that implement it (Spectrum*.cpp, one role each).

#include <lumetra/spectral/Spectrum.h>

#include <QVector>

#include <atomic>

namespace Lumetra {

// The cached statistics of a spectrum (see Spectrum::updateStatistics).
struct SpectrumStatistics {
    double minimum = 0.0;
    int minimumIndex = 0;
    double maximum = 0.0;
    int maximumIndex = 0;
    double integratedRadiometricEnergy = 0.0;
    double photonRadiometricEnergy = 0.0;
};

class SpectrumPrivate
{
public:
    // The statistics are computed when first read after a change of the
    // amplitudes. Const members may run on several threads at once, so the
    // computed values are published through an atomic state: the thread that
    // moves it from Stale to Publishing writes them and then sets Current
    // (release); a reader that sees Current (acquire) reads them, one that
    // does not computes them for itself and writes nothing. A copy takes the
    // values only when they are Current.
    enum StatisticsState : int { Current, Stale, Publishing };

    SpectrumPrivate() = default;
    SpectrumPrivate(const SpectrumPrivate &other)
        : radiometricType(other.radiometricType)
        , start(other.start)
        , end(other.end)
        , delta(other.delta)
        , amplitudes(other.amplitudes)
    {
        copyStatistics(other);
    }
    SpectrumPrivate &operator=(const SpectrumPrivate &other)
    {
        if (this != &other) {
            radiometricType = other.radiometricType;
            start = other.start;
            end = other.end;
            delta = other.delta;
            amplitudes = other.amplitudes;
            copyStatistics(other);
        }
        return *this;
    }

    RadiometricType radiometricType = RadiometricTypeNone;
    double start = 0.0;
    double end = 0.0;
    double delta = 0.0;
    QVector<double> amplitudes;
    mutable std::atomic<int> statisticsState{Current};
    mutable SpectrumStatistics statistics;

private:
    void copyStatistics(const SpectrumPrivate &other)
    {
        if (other.statisticsState.load(std::memory_order_acquire) == Current) {
            statistics = other.statistics;
            statisticsState.store(Current, std::memory_order_relaxed);
        } else {
            statistics = SpectrumStatistics();
            statisticsState.store(Stale, std::memory_order_relaxed);
        }
    }
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_SPECTRUM_P_H
