#ifndef LUMETRA_COLORIMETRY_ALPHAOPIC_H
#define LUMETRA_COLORIMETRY_ALPHAOPIC_H

#include <lumetra/LumetraExport.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/Spectrum.h>

#include <QString>
#include <QVector>

namespace Lumetra {

class AlphaOpicPrivate;

/// The α-opic quantities of CIE S 026/E:2018 of a light: for each of the five
/// photoreceptor types (s-cone, m-cone, l-cone, rods, melanopsin-containing
/// ipRGCs) the α-opic irradiance (or radiance), the α-opic efficacy of
/// luminous radiation K_α,v, the α-opic equivalent daylight (D65)
/// illuminance (EDI, or luminance EDL) and the α-opic daylight efficacy ratio
/// (DER), beside the illuminance (or luminance) of the same light.
///
/// The spectrum holds spectral irradiance in W·m⁻²·nm⁻¹ (or spectral radiance
/// in W·m⁻²·sr⁻¹·nm⁻¹, intensity, flux: radiometricType() says which; the
/// arithmetic is the same, only the names and units differ). The sums run
/// over 380–780 nm on the spectrum's own grid, as the CIE's S 026 toolbox
/// sums them: the action spectra of StandardTables::alphaOpicActionSpectrum()
/// and the CIE 1931 ȳ (taken over 380–780 nm only) are brought onto the grid
/// by the library's linear resampling (0 outside 380–780 nm), and each figure
/// is the step times the sum of amplitude × weight. On a grid coarser than
/// the tables' 1 nm (5 or 10 nm) the weights are instead the table values
/// shared out between the two grid points around each 1 nm node by linear
/// interpolation: the figures are then those of the spectrum brought linearly
/// to 1 nm within its span, where sampling the narrow action spectra at the
/// grid's points would cost up to 0.7 % on 10 nm. The figures:
///
/// - α-opic irradiance E_e,α = Δλ Σ E_e,λ s_α (W/m²);
/// - illuminance E_v = 683.002 lm/W × Δλ Σ E_e,λ ȳ (lx); it can differ from
///   Spectrum::toTristimulus().Y() by the part of ȳ outside 380–780 nm;
/// - K_α,v = E_e,α / E_v, reported in mW/lm;
/// - EDI E_v,α^D65 = E_e,α / K_α,v^D65 (lx);
/// - DER γ_α,v^D65 = K_α,v / K_α,v^D65.
///
/// The D65 efficacies K_α,v^D65 are computed once, when the library is
/// loaded, from the embedded CIE D65 1 nm table by the same sums, so CIE D65
/// on its own grid has a DER of exactly 1 for every quantity; rounded to four
/// decimals they are the values S 026 prints (publishedDaylightEfficacy()).
///
/// The weights are resampled once per grid and kept in a small process-wide
/// cache of immutable tables (the last few grids used), so computing many
/// spectra on one grid costs the six sums each. All members, static ones
/// included, may be called from several threads at once.
///
/// Failures are a status beside zero figures (status()): an empty or invalid
/// spectrum gives zeros and MeasureInvalidSpectrum; a NaN or infinite
/// amplitude (or a figure that would overflow) gives zeros and
/// MeasureNonFiniteValue, as the library's other measures give 0 for such
/// input. What a computed result lacks is flags(), several at once: a grid
/// that does not reach 380 nm or 780 nm is computed on what it covers and
/// flagged with the side missing; an illuminance that is not positive leaves
/// the efficacies and DERs undefined (RatioUndefined, reported as 0, never as
/// NaN or an infinity).
///
/// Copies are independent values; a moved-from object is a default one (no
/// spectrum: zeros, MeasureInvalidSpectrum and RatioUndefined).
/// \ingroup colorimetry
class LUMETRA_EXPORT AlphaOpic
{
public:
    /// The five α-opic quantities, in the order of CIE S 026 Table 2.
    enum Quantity : int {
        SConeOpic = 0, ///< s-cone-opic (symbol "sc")
        MConeOpic = 1, ///< m-cone-opic ("mc")
        LConeOpic = 2, ///< l-cone-opic ("lc")
        Rhodopic = 3,  ///< rhodopic ("rh"), action spectrum V′(λ)
        Melanopic = 4  ///< melanopic ("mel")
    };
    /// Number of α-opic quantities.
    static constexpr int quantityCount = 5;

    /// What a computed result lacks, or-ed together in flags(); several may
    /// hold at once. 0 is a complete result. Failures (no figures at all) are
    /// status(), not flags.
    enum Flag : int {
        Complete = 0,                   ///< every figure computed over all of 380–780 nm
        MissingShortWavelengths = 0x04, ///< the grid starts above 380 nm (on a grid of up to 1 nm, by
                                        ///< more than half a step): the figures lack the part from
                                        ///< 380 nm to the grid's start
        MissingLongWavelengths = 0x08,  ///< the grid ends below 780 nm (likewise): the figures lack
                                        ///< the part from the grid's end to 780 nm
        RatioUndefined = 0x10           ///< the illuminance is not positive (or below the smallest normal
                                        ///< double), or there are no figures: efficacy() and
                                        ///< daylightEfficacyRatio() are not defined and read 0
    };

    /// No spectrum: zeros, MeasureInvalidSpectrum with RatioUndefined, irradiance.
    AlphaOpic();
    /// The α-opic quantities of spectrum, which holds the radiometric quantity
    /// type (an unknown value is taken as RadiometricTypeNone, a relative
    /// spectrum without units).
    explicit AlphaOpic(const Spectrum &spectrum, RadiometricType type = RadiometricTypeIrradiance);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    AlphaOpic(const AlphaOpic &other);
    AlphaOpic(AlphaOpic &&other) noexcept;
    AlphaOpic &operator=(const AlphaOpic &other);
    AlphaOpic &operator=(AlphaOpic &&other) noexcept;
    ~AlphaOpic();
    ///@}

    /// Exact comparison of every figure, the status, the flags and the radiometric type.
    ///@{
    bool operator==(const AlphaOpic &other) const;
    bool operator!=(const AlphaOpic &other) const;
    ///@}

    /// The quantities of every spectrum of spectra, in order, as the
    /// constructor gives them; the weights of a grid are looked up once for a
    /// run of spectra on the same grid.
    static QVector<AlphaOpic> calculate(const QVector<Spectrum> &spectra,
                                        RadiometricType type = RadiometricTypeIrradiance);

    /// The radiometric quantity the spectrum held (irradiance, radiance, ...).
    RadiometricType radiometricType() const;
    /// MeasureOk when the figures are computed, else why there are none (every
    /// figure 0, RatioUndefined set): MeasureInvalidSpectrum (empty or invalid
    /// spectrum, or a grid without points), MeasureNonFiniteValue (a NaN or
    /// infinite amplitude, or a figure that would overflow), MeasureNoMemory
    /// (the weights on the spectrum's grid could not be had: a very long grid).
    MeasureStatus status() const;
    /// The or-ed Flag values of the computation.
    int flags() const;
    /// Figures were computed: status() is MeasureOk.
    bool isValid() const;
    /// efficacy() and daylightEfficacyRatio() are defined (RatioUndefined is not set).
    bool isRatioDefined() const;

    /// Illuminance E_v from the CIE 1931 ȳ over 380–780 nm with 683.002 lm/W,
    /// in lx (cd/m² for radiance, cd for intensity, lm for flux).
    double illuminance() const;
    /// α-opic irradiance E_e,α in W/m² (radiance in W·m⁻²·sr⁻¹, ...); 0 for an
    /// unknown quantity.
    double irradiance(Quantity quantity) const;
    /// α-opic efficacy of luminous radiation K_α,v = E_e,α / E_v in mW/lm; 0
    /// when not defined (isRatioDefined()) or for an unknown quantity.
    double efficacy(Quantity quantity) const;
    /// α-opic equivalent daylight (D65) illuminance E_e,α / K_α,v^D65 in lx
    /// (the equivalent daylight luminance in cd/m² for radiance); 0 for an
    /// unknown quantity.
    double equivalentDaylightIlluminance(Quantity quantity) const;
    /// α-opic daylight (D65) efficacy ratio K_α,v / K_α,v^D65 (1 for CIE
    /// D65); 0 when not defined (isRatioDefined()) or for an unknown quantity.
    double daylightEfficacyRatio(Quantity quantity) const;

    /// K_α,v^D65 in mW/lm as the library computes it from its tables (CIE D65,
    /// 300–830 nm at 1 nm, summed over 380–780 nm); 0 for an unknown quantity.
    static double daylightEfficacy(Quantity quantity);
    /// K_α,v^D65 in mW/lm as CIE S 026 prints it, to four decimals: 0.8173
    /// (sc), 1.4558 (mc), 1.6289 (lc), 1.4497 (rh), 1.3262 (mel); 0 for an
    /// unknown quantity. The library computes with daylightEfficacy().
    static double publishedDaylightEfficacy(Quantity quantity);
    /// The action spectrum s_α(λ) of a quantity (StandardTables::alphaOpicActionSpectrum()).
    static const Spectrum &actionSpectrum(Quantity quantity);

    /// Name of a quantity as S 026 writes it: "s-cone-opic", "m-cone-opic",
    /// "l-cone-opic", "rhodopic", "melanopic"; empty for an unknown one.
    static QString name(Quantity quantity);
    /// Symbol of a quantity: "sc", "mc", "lc", "rh", "mel"; empty for an unknown one.
    static QString symbol(Quantity quantity);
    /// Unit of the photometric figures (illuminance(), EDI) for a radiometric
    /// type: "lx", "cd/m²", "cd", "lm"; empty for RadiometricTypeNone.
    static QString photometricUnit(RadiometricType type);
    /// Unit of the α-opic radiometric figures (irradiance()) for a
    /// radiometric type: "W/m²", "W/(m²·sr)", "W/sr", "W"; empty for
    /// RadiometricTypeNone.
    static QString radiometricUnit(RadiometricType type);

private:
    ValueRecord<AlphaOpicPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_ALPHAOPIC_H
