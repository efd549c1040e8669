#ifndef LUMETRA_COLORIMETRY_CRI_H
#define LUMETRA_COLORIMETRY_CRI_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/Spectrum.h>

#include <QVector>

namespace Lumetra {

class CRIPrivate;

/// The CIE colour rendering index of a light source by the test-colour-sample
/// method of CIE 13.3-1995: the special indices R1 ... R14 of the fourteen
/// CIE test colour samples and the general index Ra, the mean of R1 ... R8.
///
/// The source is compared with a reference illuminant. When none is given,
/// one is synthesized at the source's correlated colour temperature (CCT,
/// Robertson's method): a Planckian radiator below the reference colour
/// temperature (5000 K by default), CIE daylight at or above it. The
/// synthesized daylight is the CIE D-series formula evaluated at exactly the
/// CCT, not the temperature-scaled form of Spectrum::daylight, so it exists
/// for CCTs of 4000-25000 K only (CIE 15:2004, 3.1); Spectrum::daylight,
/// which scales the temperature up by 2-4 %, reaches down to 3846 K. With the
/// reference colour temperature lowered below 4000 K, a source whose CCT lies
/// between it and 4000 K gets ReferenceUnavailable, at 3846-4000 K too. A
/// given reference is resampled linearly onto the measurement's grid.
///
/// The indices are computed by the constructors that take spectra, by
/// calculate() and by a change of the reference colour temperature. After a
/// failure length() and average() are 0 and isValid() is false.
///
/// Copies are deep and include the results; a moved-from object is a default
/// one.
/// \ingroup colorimetry
class LUMETRA_EXPORT CRI
{
public:
    /// Outcome of calculate().
    enum ErrorFlag : int {
        Success = 0,
        ReferenceUnavailable = -1,   ///< the synthesized reference came out empty (daylight at a CCT
                                     ///< outside 4000-25000 K)
        InvalidTemperature = -2,     ///< the source's CCT is not positive (a zero or unreadable spectrum)
        StartTooHigh = -3,           ///< no reference given and the measurement starts above 420 nm
        EndTooLow = -4,              ///< no reference given and the measurement ends below 700 nm
        DegenerateChromaticity = -5, ///< a chromaticity left the adaptation undefined (v = 0, a zero or
                                     ///< non-finite coefficient), or an index came out undefined (a sample
                                     ///< without light, a negative luminance, NaN in the input); also a
                                     ///< given reference with a measurement grid longer than
                                     ///< Spectrum::maximumSampleCount, onto which nothing is resampled
        NoMemory = -6                ///< the memory for the spectra on the measurement's grid could not be
                                     ///< had (a very long grid): no indices
    };

    CRI(); ///< no spectra; calculate() fails
    /// Computes at once with the default reference colour temperature (5000 K); an empty reference is synthesized.
    CRI(const Spectrum &measurement, const Spectrum &reference);
    /// Computes at once; below referenceColorTemperature (K) the synthesized reference is Planckian, at or above it CIE
    /// daylight.
    CRI(const Spectrum &measurement, const Spectrum &reference, double referenceColorTemperature);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    CRI(const CRI &other);
    CRI(CRI &&other) noexcept;
    CRI &operator=(const CRI &other);
    CRI &operator=(CRI &&other) noexcept;
    virtual ~CRI();
    ///@}

    /// Compares measurement, reference and reference colour temperature; the
    /// results do not take part.
    ///@{
    bool operator==(const CRI &other) const;
    bool operator!=(const CRI &other) const;
    ///@}

    /// Recomputes the indices from the stored spectra.
    ///@{
    ErrorFlag calculate();
    static CRI calculate(const Spectrum &measurement, const Spectrum &reference, double referenceColorTemperature);
    ///@}
    /// Outcome of the last calculation (by a constructor, calculate() or
    /// setReferenceColorTemperature()), kept with the results and copied with
    /// them. A CRI that has calculated nothing (a default or moved-from one)
    /// reports InvalidTemperature, what calculate() gives for its empty spectra.
    ErrorFlag errorFlag() const;

    /// Ra of the last successful calculation, else 0.
    double average() const;
    /// R1 ... R14 (index 0 is R1), or nothing after a failure.
    ///@{
    QVector<double> data() const;
    int length() const;
    ///@}
    /// Index i of 0 ... length() - 1; not validated.
    ///@{
    double &operator[](int i);
    const double &operator[](int i) const;
    const double &at(int i) const;
    ///@}

    /// The chromaticity difference DC of CIE 13.3-1995 (5.3): the distance
    /// in the CIE 1960 uv diagram between the source and its reference
    /// illuminant, which a synthesized reference places at the source's CCT
    /// on the Planckian (below the reference colour temperature) or daylight
    /// locus. Kept after a failure once both chromaticities were found; NaN
    /// before that. The indices and the error flags do not depend on it.
    double chromaticityDistance() const;
    /// True when chromaticityDistance() is below chromaticityLimit(): only
    /// then does CIE 13.3 regard the indices as meaningful.
    bool isWithinChromaticityLimit() const;
    /// 5.4e-3, the limit of DC in CIE 13.3-1995.
    static double chromaticityLimit();

    Spectrum measurement() const; ///< the measured spectrum as supplied
    /// The reference as supplied (possibly empty), never the synthesized one.
    Spectrum reference() const;

    /// The temperature (K) that chooses between a Planckian and a daylight reference.
    double referenceColorTemperature() const;
    /// Stores a new temperature and recalculates; the current value does nothing.
    void setReferenceColorTemperature(double temperature);

    static double defaultReferenceColorTemperature(); ///< 5000 K
    static int averageIndices();                      ///< 8: R1 ... R8 make Ra
    static int maximumIndices();                      ///< 14

    /// Both measurement and reference are empty spectra.
    virtual bool isEmpty() const;
    /// Indices are held and the object is not empty.
    virtual bool isValid() const;

    /// True when a and b lie on the same grid (exactly), their CCTs differ by
    /// at most cctTolerance kelvin and their CIE 1960 uv chromaticities by at
    /// most uvTolerance.
    static bool checkTolerances(const Spectrum &a, const Spectrum &b, double uvTolerance, double cctTolerance);

private:
    ValueRecord<CRIPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_CRI_H
