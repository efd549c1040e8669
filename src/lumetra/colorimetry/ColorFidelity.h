#ifndef LUMETRA_COLORIMETRY_COLORFIDELITY_H
#define LUMETRA_COLORIMETRY_COLORFIDELITY_H

#include <lumetra/LumetraExport.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/Spectrum.h>

#include <QPointF>
#include <QVector>

namespace Lumetra {

class ColorFidelityPrivate;

/// The CIE 2017 colour fidelity index (CIE 224:2017) of a light source and,
/// on the same computation, the figures of ANSI/IES TM-30-20: the fidelity
/// index Rf, the 99 special indices Rf,i, the gamut index Rg and, for each
/// of the 16 hue-angle bins, the local fidelity Rf,hj, the chroma shift
/// Rcs,hj and the hue shift Rhs,hj.
///
/// The source must cover 380–780 nm; it is brought onto that range at 1 nm
/// (Interpolation::sprague from a coarser uniform grid, CIE 167:2005). Its
/// CCT is found by Ohno's method (AccurateCCT::Ohno2014) on the CIE 1931 2°
/// chromaticity. The reference is a Planckian radiator below 4000 K, CIE
/// daylight above 5000 K, and between them the mixture
/// (1 − m)·P/Y_P + m·D/Y_D with m = (T − 4000) / 1000, each normalised by its
/// CIE 1931 Y. The 99 colour evaluation samples (StandardTables::
/// colorEvaluationSample) are computed with the CIE 1964 10° observer, each
/// illuminant's white at Y = 100, in CIECAM02 with L_A = 100 cd/m²,
/// Y_b = 20, average surround and complete adaptation (D = 1), then in
/// CAM02-UCS. Rf,i = 10 ln(exp((100 − 6.73 ΔE′_i) / 10) + 1), Rf likewise
/// from the mean ΔE′.
///
/// TM-30-20: a sample's bin is set by the hue angle of its reference
/// coordinates a′, b′ (bin j covers j·22.5° up to (j + 1)·22.5°). The bin
/// averages of a′, b′ under test and reference make two 16-gons; Rg is 100
/// times the ratio of their areas. With Δa′, Δb′ the shift of a bin's test
/// average from its reference average, Cr the reference average's chroma
/// and θ its hue angle, Rcs,hj = (Δa′ cos θ + Δb′ sin θ) / Cr and
/// Rhs,hj = (−Δa′ sin θ + Δb′ cos θ) / Cr (fractions; Rhs,hj is close to the
/// hue shift in radians); Rf,hj is the index of the mean ΔE′ of the bin.
///
/// After a failure error() says why and every figure is 0 or empty. Copies
/// are deep; a moved-from object is a default one (MeasureNotComputed).
/// \ingroup colorimetry
class LUMETRA_EXPORT ColorFidelity
{
public:
    static constexpr int sampleCount = 99; ///< colour evaluation samples CES01 … CES99
    static constexpr int binCount = 16;    ///< TM-30 hue-angle bins

    /// MeasureNotComputed, all figures 0.
    ColorFidelity();
    /// Computes every figure of source (any radiometric unit: only the
    /// relative spectrum matters).
    explicit ColorFidelity(const Spectrum &source);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    ColorFidelity(const ColorFidelity &other);
    ColorFidelity(ColorFidelity &&other) noexcept;
    ColorFidelity &operator=(const ColorFidelity &other);
    ColorFidelity &operator=(ColorFidelity &&other) noexcept;
    ~ColorFidelity();
    ///@}

    /// MeasureOk when the figures below are held, else why not:
    /// MeasureNotComputed (default-constructed: no source given),
    /// MeasureInvalidSpectrum (invalid or empty), MeasureRangeNotCovered (the
    /// grid does not reach from 380 nm to 780 nm), MeasureNonFiniteValue or
    /// MeasureNegativeValue (between 380 and 780 nm), MeasureNoLight (no
    /// luminance under the CIE 1931 or 1964 observer),
    /// MeasureTemperatureOutOfRange (no CCT by AccurateCCT, or one above
    /// 25000 K, where CIE daylight is not defined), MeasureEmptyHueBin (a TM-30
    /// hue bin holds no sample), MeasureNoMemory (the source on 380–780 nm at
    /// 1 nm could not be had).
    MeasureStatus error() const;
    bool isValid() const; ///< error() == MeasureOk

    double Rf() const;                      ///< general fidelity index Rf
    QVector<double> sampleFidelity() const; ///< Rf,1 … Rf,99 (index 0 is CES01)
    double Rg() const;                      ///< TM-30 gamut index
    double cct() const;                     ///< CCT (K) by AccurateCCT::Ohno2014
    double duv() const;                     ///< Duv by AccurateCCT::Ohno2014
    QVector<double> binFidelity() const;    ///< Rf,h1 … Rf,h16
    QVector<double> binChromaShift() const; ///< Rcs,h1 … Rcs,h16 (fractions: −0.12 is −12 %)
    QVector<double> binHueShift() const;    ///< Rhs,h1 … Rhs,h16
    /// Bin averages (a′, b′) of the reference and of the test samples, for
    /// the TM-30 colour vector graphic.
    ///@{
    QVector<QPointF> binReferenceAverage() const;
    QVector<QPointF> binTestAverage() const;
    ///@}
    /// The reference illuminant on 380–780 nm at 1 nm (empty after a failure).
    Spectrum reference() const;

private:
    ValueRecord<ColorFidelityPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_COLORFIDELITY_H
