#ifndef LUMETRA_TESTS_UNCERTAINTYTESTSUPPORT_H
#define LUMETRA_TESTS_UNCERTAINTYTESTSUPPORT_H

// Spectra and sums shared by the uncertainty tests. The observer is read
// from data/cie, not from the library's tables.

#include "colorimetry/ColorimetryTestSupport.h"

#include <lumetra/spectral/Spectrum.h>

#include <QString>

#include <cmath>
#include <vector>

namespace UncertaintyTestSupport {

// Km of CIE 15:2018 (683 lm/W at 555.016 nm over V there).
constexpr double kKm = 683.002;

// Km Δλ x̄(λᵢ) (column "x_bar", "y_bar" or "z_bar") on the grid of s.
inline std::vector<double> observerWeights(const Lumetra::Spectrum &s, const char *column)
{
    const auto table = ColorimetryTestSupport::readCieColumn("cie1931_2deg_1nm.csv", column);
    std::vector<double> w(s.length());
    for (int i = 0; i < s.length(); ++i) {
        const int row = int(std::lround((s.start() + i * s.delta() - table.first) / table.step));
        w[i] = kKm * s.delta() * table.values.value(row);
    }
    return w;
}

// wᵀ S w for a dense covariance S (n × n).
inline double quadratic(const std::vector<double> &w, const std::vector<double> &s)
{
    const std::size_t n = w.size();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            sum += w[i] * s[i * n + j] * w[j];
    return sum;
}

// A CIE lamp of data/samples (5 nm, 380-780 nm).
inline Lumetra::Spectrum lamp(const char *file)
{
    QString name;
    return Lumetra::Spectrum::fromFile(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/") + QString::fromLatin1(file),
                                       name);
}

} // namespace UncertaintyTestSupport

#endif // LUMETRA_TESTS_UNCERTAINTYTESTSUPPORT_H
