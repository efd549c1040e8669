#ifndef LUMETRA_INSTRUMENT_STRAYLIGHTCORRECTION_H
#define LUMETRA_INSTRUMENT_STRAYLIGHTCORRECTION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/MeasureStatus.h>

#include <QVector>

namespace Lumetra {

class StrayLightCorrectionPrivate;

/// The response of the detector to one narrow line (a tunable laser or a
/// narrow-band source): signal per pixel, dark-corrected, at any scale.
struct LineSpreadFunction {
    double centre = 0.0;    ///< the pixel (fractional) the line is centred on
    QVector<double> values; ///< one value per pixel of the detector
};

/// Spectral stray-light correction of an array spectroradiometer by the
/// matrix method of Y. Zong, S. W. Brown, B. C. Johnson, K. R. Lykke and
/// Y. Ohno, "Simple spectral stray light correction method for array
/// spectroradiometers", Applied Optics 45, 1111 (2006).
///
/// Each measured line-spread function gives a stray-light distribution
/// function: the signal at every pixel divided by the signal summed over the
/// line's in-band region (pixels within ±inBandHalfWidth of its centre), with
/// the in-band region itself set to zero. The distribution function of every
/// other pixel j is interpolated between the two measured ones whose centres
/// enclose j, as functions of the offset from their centres (linearly in the
/// offset and in j; the nearest measured one, shifted, beyond the first and
/// last). A measured function covers only the offsets its own centre
/// leaves on the detector; beyond them it takes its value at the detector's
/// nearer end (the flat far tail of stray light). Column j
/// of the distribution matrix D holds pixel j's function, zero within its
/// own in-band region. A measured signal is Y = (I + D) Y_IB; the correction
/// C = (I + D)⁻¹ is computed once, and apply() gives Y_IB = C Y, one
/// matrix-vector product per measurement. C - I (the stray-light terms, of
/// the order of 1e-2 of the signal) is kept in single precision, which moves
/// a corrected value by less than 1e-9 of itself and halves the memory the
/// product reads; the sums run in double precision.
///
/// The matrix is shared, immutable, between copies; a default correction is
/// empty and apply() returns its input unchanged. Building it takes time of
/// the order of the cube of the pixel count, spread over worker threads for
/// large detectors (joined before the call returns); apply() is const and may
/// be called from several threads at once. \ingroup instrument
class LUMETRA_EXPORT StrayLightCorrection
{
public:
    /// The largest detector the correction is built for: the matrix takes
    /// pixelCount² floats (256 MiB at this size) and its inversion of the
    /// order of 2 pixelCount³ operations.
    static constexpr int maximumPixelCount = 8192;

    StrayLightCorrection(); ///< no correction
    ///@{
    /// Value semantics: copies are independent values (sharing the immutable matrix); a moved-from object is left a
    /// valid default value.
    StrayLightCorrection(const StrayLightCorrection &other);
    StrayLightCorrection(StrayLightCorrection &&other) noexcept;
    StrayLightCorrection &operator=(const StrayLightCorrection &other);
    StrayLightCorrection &operator=(StrayLightCorrection &&other) noexcept;
    ~StrayLightCorrection();
    ///@}

    /// Builds the correction of a detector of pixelCount pixels. Refuses
    /// (an empty correction, and the reason in status) no or fewer than two
    /// pixels, more than maximumPixelCount (MeasureInvalidParameter), a line-spread function of another length, with
    /// non-finite values, a centre outside the detector or no positive in-band signal
    /// (negative values, noise of a dark-corrected tail, are kept) (MeasureInvalidParameter, MeasureSizeMismatch,
    /// MeasureNonFiniteValue), a negative in-band width, and a singular
    /// I + D (MeasureIllConditioned).
    static StrayLightCorrection fromLineSpreadFunctions(int pixelCount, const QVector<LineSpreadFunction> &functions,
                                                        int inBandHalfWidth, MeasureStatus *status = nullptr);

    bool isEmpty() const;                                    ///< no correction (default, or a refused build)
    int pixelCount() const;                                  ///< 0 when empty
    int inBandHalfWidth() const;                             ///< as built
    QVector<LineSpreadFunction> lineSpreadFunctions() const; ///< as given to the builder

    /// D's element at (row, column); 0 outside the matrix or when empty.
    double distribution(int row, int column) const;
    /// C's element at (row, column); 0 outside the matrix or when empty.
    double correction(int row, int column) const;

    /// C times signal; signal unchanged when empty, and an empty vector for a
    /// signal of another length.
    QVector<double> apply(const QVector<double> &signal) const;

private:
    ValueRecord<StrayLightCorrectionPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_STRAYLIGHTCORRECTION_H
