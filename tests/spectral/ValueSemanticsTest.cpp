// The shared value-semantics test (tests/ValueSemantics.h) for the value
// types of the spectral subsystem.

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <QBuffer>

#include "ValueSemantics.h"

using Lumetra::SpectralRange;
using Lumetra::Spectrum;
using Lumetra::SpectrumReader;

namespace lumetra_test {

template <>
struct ValueSample<Spectrum> {
    static Spectrum sample() { return Spectrum(380.0, 400.0, 5.0, QVector<double>{1.0, 4.0, 2.0, -1.0, 3.0}); }
    static void probe(const Spectrum &s, Probe &p)
    {
        int peakIndex = -7;
        const double peak = s.peak(peakIndex);
        double energy = -1.0, photons = -1.0;
        const bool energies = s.radiometricEnergy(energy, photons);
        p << s.start() << s.end() << s.delta() << s.radiometricType() << s.data() << s.length() << s.toIndex(390.0)
          << s.minimum() << s.minimumIndex() << s.maximum() << s.maximumIndex() << s.integratedRadiometricEnergy()
          << s.photonRadiometricEnergy() << s.isValid() << s.isEmpty() << s.isSimilar(Spectrum())
          << s.isSimilar(380.0, 400.0, 5.0) << s.sum() << s.absSum() << s.integral() << peak << peakIndex << energies
          << energy << photons << s.toTristimulus(Lumetra::CIE1931).Y()
          << s.interpolate(380.0, 400.0, 10.0, Lumetra::Interpolation::linear).data() << (s * 2.0).data();
    }
};

template <>
struct ValueSample<SpectralRange> {
    static SpectralRange sample()
    {
        SpectralRange r;
        r.setRange(400.0, 700.0, 2.0);
        r.setAutoRange(false);
        return r;
    }
    static void probe(const SpectralRange &r, Probe &p)
    {
        p << r.start() << r.end() << r.delta() << r.minimumRange() << r.maximumRange() << r.minimumDelta()
          << r.maximumDelta() << r.interpolationMethod() << r.autoRange() << r.length() << r.isEmpty();
    }
};

template <>
struct ValueSample<SpectrumReader> {
    static SpectrumReader sample()
    {
        SpectrumReader r;
        r.setSeparator(SpectrumReader::Separator::Semicolon);
        r.setStep(2.0);
        r.setValueColumnNames({QStringLiteral("b")});
        r.setUncertaintyColumnName(QStringLiteral("u (%)"));
        r.setUncertaintyCoverageFactor(2.0);
        QByteArray bytes("nm;a;b;u (%)\n400;1;2;0.5\n401;3;4;0.7\n404;5;6;0.9\n");
        QBuffer buffer(&bytes);
        r.read(&buffer);
        return r;
    }
    static void probe(const SpectrumReader &r, Probe &p)
    {
        p << static_cast<int>(r.format()) << static_cast<int>(r.separator()) << static_cast<int>(r.decimalMark())
          << r.wavelengthColumn() << r.wavelengthColumnName() << r.valueColumns().size()
          << r.valueColumnNames().join(QLatin1Char('|')) << r.step() << r.maximumLineLength()
          << static_cast<int>(r.status()) << r.errorString() << r.errorLine() << static_cast<int>(r.detectedFormat())
          << static_cast<int>(r.detectedSeparator()) << static_cast<int>(r.detectedDecimalMark())
          << r.names().join(QLatin1Char('|')) << r.sourceSampleCount() << r.sourceMinimumStep() << r.sourceMaximumStep()
          << r.sourceDescending() << r.resampled() << r.rowCount() << r.firstDataLine() << r.uncertaintyColumn()
          << r.uncertaintyColumnName() << r.uncertaintyCoverageFactor() << static_cast<int>(r.uncertaintyScale())
          << r.uncertaintyNames().join(QLatin1Char('|')) << r.hasUncertainties();
        for (const QVector<double> &u : r.uncertainties())
            p << u;
        for (bool relative : r.uncertaintiesRelative())
            p << relative;
        for (double k : r.uncertaintyCoverageFactors())
            p << k;
        for (const Spectrum &s : r.spectra())
            p << s.start() << s.end() << s.delta() << s.data();
        // A read from a moved-from reader works as from a new one.
        SpectrumReader copy(r);
        QByteArray bytes("380,1\n390,2\n");
        QBuffer buffer(&bytes);
        p << copy.read(&buffer) << copy.spectra().value(0).data();
    }
};

// Every value type of the subsystem; a new one is added here.
using SpectralValueTypes = testing::Types<Spectrum, SpectralRange, SpectrumReader>;
INSTANTIATE_TYPED_TEST_SUITE_P(Spectral, ValueSemantics, SpectralValueTypes);

} // namespace lumetra_test
