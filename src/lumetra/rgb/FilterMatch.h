#ifndef LUMETRA_RGB_FILTERMATCH_H
#define LUMETRA_RGB_FILTERMATCH_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/Spectrum.h>

#include <memory>

namespace Lumetra {

class FilterMatchState;

/// How well a detector with a filter matches a reference spectral curve, by
/// the mismatch index f1′ in percent. The filter's transmission is derived
/// as measured / source (the Spectrum division) whenever either changes; it
/// is normalized to the reference over start … end and compared with it over
/// its whole grid.
///
/// An object and its copies share one state record, released with the last
/// of them: a setter on one changes what all of them read. Const members
/// only read it; a setter on one of them while another is used from a second
/// thread needs outside locking. A moved-from object reads as a default
/// one (empty spectra, range 0 … 0) and gets a record of its own when set.
/// \ingroup rgb
class LUMETRA_EXPORT FilterMatch
{
public:
    FilterMatch(); ///< empty spectra, range 0 … 0
    /// The spectra are copied, not modified.
    FilterMatch(Spectrum &reference, Spectrum &measured, Spectrum &source, double start, double end);
    ///@{
    /// Copies share the state record (see the class description); a moved-from object reads as a default one.
    FilterMatch(const FilterMatch &other);
    FilterMatch(FilterMatch &&other) noexcept;
    FilterMatch &operator=(const FilterMatch &other);
    FilterMatch &operator=(FilterMatch &&other) noexcept;
    virtual ~FilterMatch();
    ///@}

    Spectrum reference() const;   ///< the target response (such as V(λ))
    Spectrum measured() const;    ///< the source as measured through the filter
    Spectrum source() const;      ///< the source without the filter
    Spectrum transmitted() const; ///< the filter's transmission, measured / source
    double start() const;         ///< start of the normalisation range, nm
    double end() const;           ///< end of the normalisation range, nm

    void setReference(Spectrum &reference); ///< stores a copy
    void setMeasured(Spectrum &measured);   ///< derives transmitted again
    void setSource(Spectrum &source);       ///< derives transmitted again

    /// k = reference.sum(start, end) / transmitted.sum(start, end), or 1 when
    /// the transmission sums to exactly 0 over the range.
    double normalizer() const;
    /// 100 · Σ|k · transmitted − reference| over the whole grid of the
    /// difference / reference.sum(start, end); not finite when the reference
    /// sums to 0 over the range (an empty reference, for one).
    double f1prime() const;
    /// The f1′ of ISO/CIE 19476:2014 (CIE S 023:2013) beside the one above,
    /// in percent: the transmission taken as the detector's relative
    /// responsivity s(λ), compared on its own grid with the reference t(λ)
    /// (V(λ) in the standard) after normalising with the calibration source
    /// S(λ), s*(λ) = s(λ) Σ S·t / Σ S·s, f1′ = 100 Σ |s* − t| / Σ t (t and S
    /// taken at the transmission's wavelengths by linear interpolation, 0
    /// outside their ranges; the range start … end is not used). S is CIE
    /// standard illuminant A unless a calibration source is given. NaN where
    /// Spectrum::f1PrimeISO19476 gives NaN (an invalid spectrum, Σ S·s = 0,
    /// a reference that sums to 0 on the transmission's grid).
    ///@{
    double f1PrimeISO19476() const;
    double f1PrimeISO19476(const Spectrum &calibrationSource) const;
    ///@}

private:
    const FilterMatchState &state() const;
    FilterMatchState &state();

    std::shared_ptr<FilterMatchState> s;
};

} // namespace Lumetra

#endif // LUMETRA_RGB_FILTERMATCH_H
