/** \file
   \ingroup capi_group
   The functions of LumetraAPI1 added in version 1.1 (symbol version node
   LUMETRA_1.1): spectra, colorimetry, colour quality, alpha-opic
   quantities, display correction, the flicker metrics of the lighting
   standards, and batch forms for arrays of spectra. Included by
   <lumetra/capi/LumetraAPI.h>; not meant to be included on its own.

   The conventions of LumetraAPI.h hold here too, and in addition:
   - Every function returns 0 or an LM_ERR_* code; lm_strerror gives the
     text of every code. A code that says a figure is missing leaves that
     figure 0; the few codes that come with figures (LM_ERR_FAR_FROM_LOCUS,
     LM_ERR_PURITY_ABOVE_LIMIT, LM_ERR_RANGE_NOT_COVERED for the alpha-opic
     quantities, LM_ERR_SAMPLING_RATE_TOO_LOW and LM_ERR_RECORD_TOO_SHORT
     for the flicker metrics) say so below.
   - A null pointer where a record, a handle or values are needed, a count
     the library cannot hold and an unknown selector are refused with
     LM_ERR_ILLEGAL_PARAMETER before anything is written; the output record
     of a refused call is left as it was.
   - Handles (lm_spectrum_t, lm_spectra_t, lm_pst_t) are made by the library
     and released by the matching free function; free(NULL) does nothing.
     A handle is immutable once made: several threads may read one at once.
   - Output records may not overlap input arrays; input records may be the
     output record (the function reads its input before it writes). */
#ifndef LUMETRA_CAPI_LUMETRAAPI11_H
#define LUMETRA_CAPI_LUMETRAAPI11_H

#ifndef LUMETRA_CAPI_LUMETRAAPI_H
#error "include <lumetra/capi/LumetraAPI.h>, which includes this header"
#endif

LM_BEGIN_DECL

/* Error codes of version 1.1, beside those of LumetraAPI.h. */
#define LM_ERR_OUT_OF_MEMORY           ((int32_t)0x42E57712) /**< "Out of memory" */
#define LM_ERR_INVALID_SPECTRUM        ((int32_t)0x42E576FF) /**< "Invalid spectrum" */
#define LM_ERR_NON_FINITE_VALUE        ((int32_t)0x42E57700) /**< "Non-finite value" */
#define LM_ERR_NO_LIGHT                ((int32_t)0x42E57701) /**< "No light" */
#define LM_ERR_CCT_OUT_OF_RANGE        ((int32_t)0x42E57702) /**< "Correlated colour temperature out of range" */
#define LM_ERR_FAR_FROM_LOCUS          ((int32_t)0x42E57703) /**< "Far from the Planckian locus" (figures written) */
#define LM_ERR_FILE_REFUSED            ((int32_t)0x42E57704) /**< "Spectrum file refused" (reason in lm_read_error_t) */
#define LM_ERR_RANGE_NOT_COVERED       ((int32_t)0x42E57705) /**< "Wavelength range not covered" */
#define LM_ERR_REFERENCE_UNAVAILABLE   ((int32_t)0x42E57706) /**< "No reference illuminant at this temperature" */
#define LM_ERR_NEGATIVE_VALUE          ((int32_t)0x42E57707) /**< "Negative value" */
#define LM_ERR_EMPTY_HUE_BIN           ((int32_t)0x42E57708) /**< "Empty hue bin" */
#define LM_ERR_DEGENERATE_CHROMATICITY ((int32_t)0x42E57709) /**< "Degenerate chromaticity" */
#define LM_ERR_SINGULAR_MATRIX         ((int32_t)0x42E5770A) /**< "Matrix cannot be inverted" */
#define LM_ERR_NO_SAMPLES              ((int32_t)0x42E5770B) /**< "No samples" */
#define LM_ERR_NON_POSITIVE_MEAN       ((int32_t)0x42E5770C) /**< "Mean level not positive" */
#define LM_ERR_NO_CYCLE                ((int32_t)0x42E5770D) /**< "No whole cycle" */
#define LM_ERR_SAMPLING_RATE_TOO_LOW   ((int32_t)0x42E5770E) /**< "Sampling rate too low" */
#define LM_ERR_RECORD_TOO_SHORT        ((int32_t)0x42E5770F) /**< "Record too short" */
#define LM_ERR_INVALID_SETTLING_TIME   ((int32_t)0x42E57710) /**< "Invalid settling time" */
#define LM_ERR_NOT_COMPUTED            ((int32_t)0x42E57711) /**< "Not computed" */

/* Observers (the class library's ColorMatchingFunctionType). */
#define LM_OBSERVER_CIE1931  0 /**< CIE 1931 2 degree */
#define LM_OBSERVER_CIE1964  1 /**< CIE 1964 10 degree */
#define LM_OBSERVER_JUDD_VOS 3 /**< Judd-Vos modified 2 degree */

/* Methods of lm_cct. */
#define LM_CCT_TABLE              0 /**< Robertson's search over the isotemperature table (the library's CCT) */
#define LM_CCT_OHNO2014           1 /**< Ohno 2014 on the fine Planckian table, to a fraction of a kelvin */
#define LM_CCT_ROBERTSON_ACCURATE 2 /**< Robertson's lines on the fine Planckian table */

/* Radiometric quantity of a spectrum for the alpha-opic figures. */
#define LM_QUANTITY_RELATIVE   (-1) /**< no unit: no EDI/EDL, the ratios only */
#define LM_QUANTITY_RADIANCE   0    /**< W/(sr m^2 nm): EDL in cd/m^2 */
#define LM_QUANTITY_IRRADIANCE 1    /**< W/(m^2 nm): EDI in lx */
#define LM_QUANTITY_INTENSITY  2    /**< W/(sr nm) */
#define LM_QUANTITY_FLUX       3    /**< W/nm */

/* Flags of lm_alpha_opic_t (the class library's AlphaOpic::Flag). */
#define LM_ALPHA_OPIC_EMPTY_SPECTRUM  0x01 /**< empty or invalid spectrum: every figure 0 */
#define LM_ALPHA_OPIC_NOT_FINITE      0x02 /**< a NaN or infinite value: every figure 0 */
#define LM_ALPHA_OPIC_MISSING_SHORT   0x04 /**< the grid starts above 380 nm */
#define LM_ALPHA_OPIC_MISSING_LONG    0x08 /**< the grid ends below 780 nm */
#define LM_ALPHA_OPIC_RATIO_UNDEFINED 0x10 /**< no illuminance: efficacies and DERs 0 */

/* Transfer functions of lm_profile_t (ColorProfile::Companding). */
#define LM_COMPANDING_NONE  0 /**< linear RGB */
#define LM_COMPANDING_GAMMA 1 /**< the power law of lm_profile_t.gamma */
#define LM_COMPANDING_SRGB  2 /**< the IEC 61966-2-1 sRGB curve */

/* CIE94 applications of lm_delta_e94. */
#define LM_CIE94_GRAPHIC_ARTS 0 /**< kL = 1, K1 = 0.045, K2 = 0.015 */
#define LM_CIE94_TEXTILES     1 /**< kL = 2, K1 = 0.048, K2 = 0.014 */

/* IEEE 1789-2015 regions of lm_flicker_standards_t. */
#define LM_IEEE1789_NOT_ASSESSED         (-1) /**< no figure (see ieee1789_code) */
#define LM_IEEE1789_NO_OBSERVABLE_EFFECT 0    /**< inside Recommended Practice 2 (hence also 1) */
#define LM_IEEE1789_LOW_RISK             1    /**< inside Recommended Practice 1 only */
#define LM_IEEE1789_ABOVE_LOW_RISK       2    /**< outside both */

/** Components of lm_flicker_standards_t kept in its arrays. */
#define LM_IEEE1789_MAXIMUM_COMPONENTS 64

/** The settling time of the light flickermeter unless a caller needs
   another, in seconds. */
#define LM_PST_DEFAULT_SETTLING_TIME 20.0

/** A spectrum on a uniform grid (opaque). */
typedef struct lm_spectrum lm_spectrum_t;
/** The spectra read from one file (opaque). */
typedef struct lm_spectra lm_spectra_t;
/** A light-flickermeter analysis (opaque). */
typedef struct lm_pst lm_pst_t;

/** Why a spectrum file was refused (264 bytes). */
typedef struct lm_read_error_t {
    int32_t status;    /**< the reader's status, a value of the class library's MeasureStatus:
                            0 read, 5 not read, 6 no data rows, 24 too many samples,
                            30 cannot open, 31 line too long, 32 binary data, 33 malformed,
                            34 ambiguous, 35 no such column, 36 bad wavelengths, 37 bad grid,
                            38 no memory */
    int32_t line;      /**< 1-based line to blame, 0 for none */
    char message[256]; /**< the reason in words (UTF-8, NUL-terminated, cut to fit) */
} lm_read_error_t;

/** The grid of a spectrum (32 bytes). */
typedef struct lm_spectrum_info_t {
    double start;     /**< first wavelength, nm */
    double end;       /**< last wavelength, nm */
    double delta;     /**< step, nm */
    uint32_t count;   /**< grid points */
    int32_t reserved; /**< 0 */
} lm_spectrum_info_t;

/** The measures of a spectrum that the lumetra program's report gives (72 bytes). */
typedef struct lm_spectrum_measures_t {
    double peak;                /**< largest amplitude */
    double peak_wavelength;     /**< nm, its first position */
    double centroid_wavelength; /**< nm, half-area wavelength around the peak; 0 when has_centroid is 0 */
    double fwhm;                /**< nm, full width at half maximum; 0 when has_fwhm is 0 */
    double integral;            /**< step times the sum of the amplitudes */
    double radiant_energy;      /**< sum of amplitude times step */
    double photon_rate;         /**< photons per second for a spectrum in W/nm */
    uint32_t negative_count;    /**< amplitudes below 0 */
    uint32_t has_centroid;      /**< 1 when the centroid lies on the grid */
    uint32_t has_fwhm;          /**< 1 when both half-maximum crossings are found */
    int32_t reserved;           /**< 0 */
} lm_spectrum_measures_t;

/** A tristimulus value (24 bytes). */
typedef struct lm_xyz_t {
    double X; /**< tristimulus X */
    double Y; /**< tristimulus Y (luminance, or relative) */
    double Z; /**< tristimulus Z */
} lm_xyz_t;

/** Tristimulus values and chromaticities of one light (72 bytes). */
typedef struct lm_colorimetry_t {
    double X;  /**< tristimulus X */
    double Y;  /**< tristimulus Y: cd/m^2 or lx for a spectrum in W/(sr m^2 nm) or W/(m^2 nm) */
    double Z;  /**< tristimulus Z */
    double x;  /**< chromaticity x of the observer's values */
    double y;  /**< chromaticity y */
    double u;  /**< CIE 1960 u */
    double v;  /**< CIE 1960 v */
    double up; /**< CIE 1976 u' */
    double vp; /**< CIE 1976 v' */
} lm_colorimetry_t;

/** A correlated colour temperature (24 bytes). */
typedef struct lm_cct_t {
    double cct;   /**< K */
    double mired; /**< 1e6 / K */
    double duv;   /**< signed distance from the Planckian locus in uv, positive above it */
} lm_cct_t;

/** CIELAB with its cylindrical form (40 bytes). */
typedef struct lm_lab_t {
    double L; /**< lightness L* */
    double a; /**< a* */
    double b; /**< b* */
    double C; /**< chroma C*ab */
    double h; /**< hue angle h_ab, radians */
} lm_lab_t;

/** CIELUV with its cylindrical form (48 bytes). */
typedef struct lm_luv_t {
    double L; /**< lightness L* */
    double u; /**< u* */
    double v; /**< v* */
    double C; /**< chroma C*uv */
    double s; /**< saturation s_uv */
    double h; /**< hue angle h_uv, radians */
} lm_luv_t;

/** The alpha-opic quantities of CIE S 026 (176 bytes). Index 0 ... 4:
   s-cone-opic, m-cone-opic, l-cone-opic, rhodopic, melanopic. */
typedef struct lm_alpha_opic_t {
    int32_t flags;        /**< LM_ALPHA_OPIC_* or-ed; 0 for a complete result */
    int32_t quantity;     /**< the LM_QUANTITY_* given */
    double illuminance;   /**< lx (cd/m^2 for radiance), from ybar over 380-780 nm */
    double irradiance[5]; /**< alpha-opic irradiance (radiance), W/m^2 */
    double efficacy[5];   /**< alpha-opic efficacy of luminous radiation, mW/lm */
    double edi[5];        /**< equivalent daylight (D65) illuminance (luminance); 0 for LM_QUANTITY_RELATIVE */
    double der[5];        /**< daylight (D65) efficacy ratio */
} lm_alpha_opic_t;

/** The CIE 13.3 colour rendering index (144 bytes). */
typedef struct lm_cri_t {
    double ra;        /**< general index, mean of R1 ... R8 */
    double r[14];     /**< special indices R1 ... R14 */
    double cct;       /**< K: the source's CCT that placed the reference (Robertson, CIE 1931) */
    double dc;        /**< chromaticity difference DC to the reference in uv */
    int32_t dc_valid; /**< 1 when DC is below the CIE 13.3 limit 5.4e-3 */
    int32_t reserved; /**< 0 */
} lm_cri_t;

/** CIE 224:2017 colour fidelity with the ANSI/IES TM-30 figures (1720 bytes). */
typedef struct lm_fidelity_t {
    double rf;                   /**< fidelity index Rf */
    double rg;                   /**< gamut index Rg */
    double cct;                  /**< K, Ohno 2014 */
    double duv;                  /**< Duv, Ohno 2014 */
    double sample_fidelity[99];  /**< Rf,1 ... Rf,99 */
    double bin_fidelity[16];     /**< Rf,h1 ... Rf,h16 */
    double bin_chroma_shift[16]; /**< Rcs,h1 ... (fractions) */
    double bin_hue_shift[16];    /**< Rhs,h1 ... */
    double bin_reference_a[16];  /**< bin averages a' of the reference samples */
    double bin_reference_b[16];  /**< bin averages b' of the reference samples */
    double bin_test_a[16];       /**< bin averages a' of the test samples */
    double bin_test_b[16];       /**< bin averages b' of the test samples */
} lm_fidelity_t;

/** An RGB colour space (112 bytes): chromaticities and luminances of the
   primaries and white, and the transfer function. */
typedef struct lm_profile_t {
    double red_x;       /**< red primary x */
    double red_y;       /**< red primary y */
    double red_Y;       /**< red primary luminance */
    double green_x;     /**< green primary x */
    double green_y;     /**< green primary y */
    double green_Y;     /**< green primary luminance */
    double blue_x;      /**< blue primary x */
    double blue_y;      /**< blue primary y */
    double blue_Y;      /**< blue primary luminance */
    double white_x;     /**< white x */
    double white_y;     /**< white y */
    double white_Y;     /**< white luminance */
    double gamma;       /**< exponent of LM_COMPANDING_GAMMA */
    int32_t companding; /**< LM_COMPANDING_* */
    int32_t reserved;   /**< 0 */
} lm_profile_t;

/** An RGB triple (24 bytes). */
typedef struct lm_rgb_t {
    double r; /**< red */
    double g; /**< green */
    double b; /**< blue */
} lm_rgb_t;

/** A 3 x 3 matrix, row by row (72 bytes). */
typedef struct lm_matrix3_t {
    double m[9]; /**< element (i, j) at m[3 i + j] */
} lm_matrix3_t;

/** What one instrument reads of a display (72 bytes): the chromaticities
   of the red, green and blue primaries and of the white, and the white's
   luminance. */
typedef struct lm_display_reading_t {
    double red_x;           /**< red primary x */
    double red_y;           /**< red primary y */
    double green_x;         /**< green primary x */
    double green_y;         /**< green primary y */
    double blue_x;          /**< blue primary x */
    double blue_y;          /**< blue primary y */
    double white_x;         /**< white x */
    double white_y;         /**< white y */
    double white_luminance; /**< white luminance, cd/m^2 */
} lm_display_reading_t;

/** The flicker metrics of the lighting standards (1136 bytes). The codes
   are 0 or an LM_ERR_* code for each metric. */
typedef struct lm_flicker_standards_t {
    double sampling_rate;             /**< Hz */
    uint32_t samples;                 /**< number of samples analysed */
    int32_t cycle_count;              /**< whole cycles of the fundamental evaluated */
    double fundamental_frequency;     /**< Hz; 0 when none */
    double mean_level;                /**< mean of the evaluated samples */
    int32_t evaluated_samples;        /**< samples of the whole cycles evaluated */
    int32_t ies_code;                 /**< 0 or the code of the IES figures */
    double percent_flicker;           /**< IES, 0 ... 100 */
    double flicker_index;             /**< IES, 0 ... 1 */
    int32_t ieee1789_code;            /**< 0 or the code of the IEEE 1789 figures */
    int32_t ieee1789_region;          /**< LM_IEEE1789_* of the worst component */
    double ieee1789_low_risk_margin;  /**< 1 - modulation / limit of the worst component */
    double ieee1789_no_effect_margin; /**< the same against the no-observable-effect limit */
    uint32_t ieee1789_count;          /**< components in the arrays below (at most LM_IEEE1789_MAXIMUM_COMPONENTS) */
    uint32_t ieee1789_total;          /**< components assessed */
    double ieee1789_frequency[64];    /**< Hz: the fundamental, then its significant harmonics */
    double ieee1789_modulation[64];   /**< percent */
    int32_t svm_code;                 /**< 0 or the code of the SVM */
    int32_t reserved;                 /**< 0 */
    double svm;                       /**< stroboscopic visibility measure, CIE TN 006 */
    double svm_band_limit;            /**< Hz: the highest frequency taken in */
} lm_flicker_standards_t;

/** The short-term flicker severity of the light flickermeter (112 bytes). */
typedef struct lm_pst_data_t {
    double sampling_rate;      /**< Hz */
    uint32_t samples;          /**< number of samples analysed */
    int32_t code;              /**< 0 or the LM_ERR_* code of the analysis */
    double settling_time;      /**< s left out at the start */
    double evaluated_duration; /**< s that entered the statistics */
    double mean_level;         /**< mean of the samples (the normalisation) */
    double pst;                /**< PstLM */
    double p0_1;               /**< P0.1 of Pinst */
    double p1s;                /**< smoothed P1s */
    double p3s;                /**< smoothed P3s */
    double p10s;               /**< smoothed P10s */
    double p50s;               /**< smoothed P50s */
    double maximum_pinst;      /**< largest instantaneous flicker sensation evaluated */
    double mean_pinst;         /**< mean instantaneous flicker sensation evaluated */
    double reserved;           /**< 0 */
} lm_pst_data_t;

LM_STATIC_ASSERT(sizeof(lm_read_error_t) == 264, read_error_size);
LM_STATIC_ASSERT(offsetof(lm_read_error_t, line) == 4, read_error_line);
LM_STATIC_ASSERT(offsetof(lm_read_error_t, message) == 8, read_error_message);
LM_STATIC_ASSERT(sizeof(lm_spectrum_info_t) == 32, spectrum_info_size);
LM_STATIC_ASSERT(offsetof(lm_spectrum_info_t, count) == 24, spectrum_info_count);
LM_STATIC_ASSERT(sizeof(lm_spectrum_measures_t) == 72, spectrum_measures_size);
LM_STATIC_ASSERT(offsetof(lm_spectrum_measures_t, negative_count) == 56, spectrum_measures_negative);
LM_STATIC_ASSERT(offsetof(lm_spectrum_measures_t, has_fwhm) == 64, spectrum_measures_has_fwhm);
LM_STATIC_ASSERT(sizeof(lm_xyz_t) == 24, xyz_size);
LM_STATIC_ASSERT(sizeof(lm_colorimetry_t) == 72, colorimetry_size);
LM_STATIC_ASSERT(offsetof(lm_colorimetry_t, x) == 24, colorimetry_x);
LM_STATIC_ASSERT(offsetof(lm_colorimetry_t, up) == 56, colorimetry_up);
LM_STATIC_ASSERT(sizeof(lm_cct_t) == 24, cct_size);
LM_STATIC_ASSERT(offsetof(lm_cct_t, duv) == 16, cct_duv);
LM_STATIC_ASSERT(sizeof(lm_lab_t) == 40, lab_size);
LM_STATIC_ASSERT(offsetof(lm_lab_t, h) == 32, lab_h);
LM_STATIC_ASSERT(sizeof(lm_luv_t) == 48, luv_size);
LM_STATIC_ASSERT(offsetof(lm_luv_t, h) == 40, luv_h);
LM_STATIC_ASSERT(sizeof(lm_alpha_opic_t) == 176, alpha_opic_size);
LM_STATIC_ASSERT(offsetof(lm_alpha_opic_t, illuminance) == 8, alpha_opic_illuminance);
LM_STATIC_ASSERT(offsetof(lm_alpha_opic_t, irradiance) == 16, alpha_opic_irradiance);
LM_STATIC_ASSERT(offsetof(lm_alpha_opic_t, efficacy) == 56, alpha_opic_efficacy);
LM_STATIC_ASSERT(offsetof(lm_alpha_opic_t, edi) == 96, alpha_opic_edi);
LM_STATIC_ASSERT(offsetof(lm_alpha_opic_t, der) == 136, alpha_opic_der);
LM_STATIC_ASSERT(sizeof(lm_cri_t) == 144, cri_size);
LM_STATIC_ASSERT(offsetof(lm_cri_t, r) == 8, cri_r);
LM_STATIC_ASSERT(offsetof(lm_cri_t, cct) == 120, cri_cct);
LM_STATIC_ASSERT(offsetof(lm_cri_t, dc) == 128, cri_dc);
LM_STATIC_ASSERT(offsetof(lm_cri_t, dc_valid) == 136, cri_dc_valid);
LM_STATIC_ASSERT(sizeof(lm_fidelity_t) == 1720, fidelity_size);
LM_STATIC_ASSERT(offsetof(lm_fidelity_t, sample_fidelity) == 32, fidelity_samples);
LM_STATIC_ASSERT(offsetof(lm_fidelity_t, bin_fidelity) == 824, fidelity_bins);
LM_STATIC_ASSERT(offsetof(lm_fidelity_t, bin_test_b) == 1592, fidelity_test_b);
LM_STATIC_ASSERT(sizeof(lm_profile_t) == 112, profile_size);
LM_STATIC_ASSERT(offsetof(lm_profile_t, gamma) == 96, profile_gamma);
LM_STATIC_ASSERT(offsetof(lm_profile_t, companding) == 104, profile_companding);
LM_STATIC_ASSERT(sizeof(lm_rgb_t) == 24, rgb_size);
LM_STATIC_ASSERT(sizeof(lm_matrix3_t) == 72, matrix3_size);
LM_STATIC_ASSERT(sizeof(lm_display_reading_t) == 72, display_reading_size);
LM_STATIC_ASSERT(offsetof(lm_display_reading_t, white_luminance) == 64, display_reading_luminance);
LM_STATIC_ASSERT(sizeof(lm_flicker_standards_t) == 1136, flicker_standards_size);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, samples) == 8, flicker_standards_samples);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, ies_code) == 36, flicker_standards_ies_code);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, ieee1789_code) == 56, flicker_standards_ieee_code);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, ieee1789_count) == 80, flicker_standards_ieee_count);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, ieee1789_frequency) == 88, flicker_standards_ieee_frequency);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, ieee1789_modulation) == 600, flicker_standards_ieee_modulation);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, svm_code) == 1112, flicker_standards_svm_code);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, svm) == 1120, flicker_standards_svm);
LM_STATIC_ASSERT(offsetof(lm_flicker_standards_t, svm_band_limit) == 1128, flicker_standards_svm_band);
LM_STATIC_ASSERT(sizeof(lm_pst_data_t) == 112, pst_data_size);
LM_STATIC_ASSERT(offsetof(lm_pst_data_t, code) == 12, pst_data_code);
LM_STATIC_ASSERT(offsetof(lm_pst_data_t, pst) == 40, pst_data_pst);

/* ---- Error texts -------------------------------------------------------- */

/** The text of every LM_ERR_* code of the interface and "Success" for 0;
   "Unknown error" for any other code (never NULL). The texts are constants. */
LM_EXTERN const char *lm_strerror(int32_t code);

/* ---- Spectra ------------------------------------------------------------ */

/** A spectrum of count (at least 2) values at start, start + delta, ...
   (nm; delta > 0). Values are copied; NaN and infinities are kept (the
   figures then report LM_ERR_NON_FINITE_VALUE). */
LM_EXTERN int32_t lm_spectrum_create(lm_spectrum_t **out, double start, double delta, uint32_t count,
                                     const double *values);

/** A spectrum from count samples at rising or falling, evenly or unevenly
   spaced wavelengths, brought onto a uniform rising grid by linear
   interpolation between the samples (never beyond them), as a spectrum
   file is read: the grid starts at the first sample and has the given step
   (nm), or, for a step of 0, the nearest of 1, 2, 2.5 and 5 times a power
   of ten to the mean spacing; an even scale of that step is kept as it is.
   LM_ERR_FILE_REFUSED (reason in *error when error is not NULL) for
   wavelengths that repeat, do not run one way or are not finite. */
LM_EXTERN int32_t lm_spectrum_create_resampled(lm_spectrum_t **out, const double *wavelengths, const double *values,
                                               uint32_t count, double step, lm_read_error_t *error);

/** Reads a spectrum file (delimited text, CGATS or the library's own
   format, found from the content) at path (UTF-8). One spectrum per value
   column or data set. LM_ERR_FILE_REFUSED with the reason and the line in
   *error (when error is not NULL; it is cleared on success). */
LM_EXTERN int32_t lm_spectra_read_file(lm_spectra_t **out, const char *path, lm_read_error_t *error);

/** The same from size bytes of file content at buffer (copied; no NUL needed). */
LM_EXTERN int32_t lm_spectra_read_buffer(lm_spectra_t **out, const char *buffer, uint32_t size, lm_read_error_t *error);

/** Number of spectra read. */
LM_EXTERN int32_t lm_spectra_count(const lm_spectra_t *spectra, uint32_t *count);

/** A new spectrum, a copy of spectrum index (0-based) of the file; the
   caller frees it. Its name (a column name, a CGATS sample name or the
   name line; UTF-8) is written to name (room for name_size bytes,
   NUL-terminated, cut to fit) when name is not NULL. */
LM_EXTERN int32_t lm_spectra_get(const lm_spectra_t *spectra, uint32_t index, lm_spectrum_t **out, char *name,
                                 uint32_t name_size);

/** Releases the spectra read (not the spectra taken from them); nothing for NULL. */
LM_EXTERN void lm_spectra_free(lm_spectra_t *spectra);

/** The grid of a spectrum. */
LM_EXTERN int32_t lm_spectrum_info(const lm_spectrum_t *spectrum, lm_spectrum_info_t *out);

/** Copies the count values of the grid into values (room for capacity
   values); writes the number of grid points to *count.
   LM_ERR_ILLEGAL_PARAMETER, with *count written and no value, when
   capacity is smaller than that. */
LM_EXTERN int32_t lm_spectrum_values(const lm_spectrum_t *spectrum, double *values, uint32_t capacity, uint32_t *count);

/** Peak, centroid, width, integral and radiant sums (the lumetra program's
   spectrum section). LM_ERR_NON_FINITE_VALUE for a spectrum with NaN or
   infinite values (record zeroed). */
LM_EXTERN int32_t lm_spectrum_measures(const lm_spectrum_t *spectrum, lm_spectrum_measures_t *out);

/** Releases a spectrum; nothing for NULL. */
LM_EXTERN void lm_spectrum_free(lm_spectrum_t *spectrum);

/* ---- Colorimetry -------------------------------------------------------- */

/** Tristimulus values (683.002 lm/W times the integrals with the observer's
   colour-matching functions) and chromaticities. LM_ERR_NON_FINITE_VALUE
   (record zeroed) when NaN or infinite values leave the sums without a
   finite value (the class library then holds X = Y = Z = 0);
   LM_ERR_NO_LIGHT when Y is not above 0 or X or Z is negative (X, Y, Z
   written, chromaticities 0). */
LM_EXTERN int32_t lm_spectrum_colorimetry(const lm_spectrum_t *spectrum, int32_t observer, lm_colorimetry_t *out);

/** Chromaticities of a tristimulus value; the same failures as
   lm_spectrum_colorimetry. */
LM_EXTERN int32_t lm_xyz_colorimetry(const lm_xyz_t *xyz, lm_colorimetry_t *out);

/** Correlated colour temperature of the CIE 1960 chromaticity (u, v) by
   method (LM_CCT_*). LM_ERR_CCT_OUT_OF_RANGE (record zeroed) when no
   temperature is found; LM_ERR_FAR_FROM_LOCUS with the figures written when
   the point lies farther from the locus than the method accepts. */
LM_EXTERN int32_t lm_cct(double u, double v, int32_t method, lm_cct_t *out);

/** The same for a spectrum, from its CIE 1931 2 degree chromaticity
   whichever observer other figures use; LM_ERR_NON_FINITE_VALUE and
   LM_ERR_NO_LIGHT as lm_spectrum_colorimetry. */
LM_EXTERN int32_t lm_spectrum_cct(const lm_spectrum_t *spectrum, int32_t method, lm_cct_t *out);

/** Dominant (or complementary) wavelength and purity of the spectrum's xy
   under observer against the white point white_x, white_y of *dw (x and y
   of *dw are written with the spectrum's chromaticity); the codes of
   lm_dominantwavelength, and those of lm_spectrum_colorimetry. */
LM_EXTERN int32_t lm_spectrum_dominant_wavelength(const lm_spectrum_t *spectrum, int32_t observer,
                                                  lm_dominantwavelength_t *dw);

/** CIELAB of sample against white. LM_ERR_NO_LIGHT when the white's
   X, Y or Z is not above 0; LM_ERR_NON_FINITE_VALUE for non-finite input
   or results. */
LM_EXTERN int32_t lm_xyz_to_lab(const lm_xyz_t *white, const lm_xyz_t *sample, lm_lab_t *out);

/** CIELUV of sample against white; failures as lm_xyz_to_lab. */
LM_EXTERN int32_t lm_xyz_to_luv(const lm_xyz_t *white, const lm_xyz_t *sample, lm_luv_t *out);

/** CIE 1976 colour difference Delta E*ab of two CIELAB values. The colour
   differences read L and the two opponent coordinates of their records (not
   C, s or h) and give LM_ERR_NON_FINITE_VALUE when the difference is not
   finite. */
LM_EXTERN int32_t lm_delta_e_ab(const lm_lab_t *first, const lm_lab_t *second, double *out);
/** CIE 1976 colour difference Delta E*uv of two CIELUV values. */
LM_EXTERN int32_t lm_delta_e_uv(const lm_luv_t *first, const lm_luv_t *second, double *out);
/** CIEDE2000 colour difference with the parametric factors kL, kC, kH (1 by default in CIE 142). */
LM_EXTERN int32_t lm_delta_e_2000(const lm_lab_t *first, const lm_lab_t *second, double kL, double kC, double kH,
                                  double *out);
/** CIE94 with reference and sample in that order; application LM_CIE94_*. */
LM_EXTERN int32_t lm_delta_e94(const lm_lab_t *reference, const lm_lab_t *sample, int32_t application, double *out);
/** CMC(l:c) with reference and sample in that order. */
LM_EXTERN int32_t lm_delta_e_cmc(const lm_lab_t *reference, const lm_lab_t *sample, double l, double c, double *out);

/** The alpha-opic quantities of CIE S 026 of a spectrum holding quantity
   (LM_QUANTITY_*). LM_ERR_INVALID_SPECTRUM or LM_ERR_NON_FINITE_VALUE with
   the figures 0; LM_ERR_NO_LIGHT when the illuminance is not positive
   (efficacies and DERs 0, the rest written); LM_ERR_RANGE_NOT_COVERED with
   the figures of the part covered when the grid misses some of
   380-780 nm; LM_ERR_OUT_OF_MEMORY with the figures 0. flags holds the
   detail in every case. */
LM_EXTERN int32_t lm_spectrum_alpha_opic(const lm_spectrum_t *spectrum, int32_t quantity, lm_alpha_opic_t *out);

/* ---- Colour quality ----------------------------------------------------- */

/** CIE 13.3 colour rendering index of test against reference (NULL: a
   Planckian radiator below 5000 K, CIE daylight at or above, at the test's
   CCT). LM_ERR_REFERENCE_UNAVAILABLE, LM_ERR_NO_LIGHT (no CCT),
   LM_ERR_RANGE_NOT_COVERED (no reference given and the test starts above
   420 nm or ends below 700 nm), LM_ERR_DEGENERATE_CHROMATICITY, and
   LM_ERR_NON_FINITE_VALUE, with the indices 0 (cct and dc are written once
   they are known). */
LM_EXTERN int32_t lm_spectrum_cri(const lm_spectrum_t *test, const lm_spectrum_t *reference, lm_cri_t *out);

/** CIE 224:2017 Rf and the TM-30 gamut index and hue bins.
   LM_ERR_INVALID_SPECTRUM, LM_ERR_RANGE_NOT_COVERED (not 380-780 nm),
   LM_ERR_NON_FINITE_VALUE, LM_ERR_NEGATIVE_VALUE, LM_ERR_NO_LIGHT,
   LM_ERR_CCT_OUT_OF_RANGE and LM_ERR_EMPTY_HUE_BIN, with the record zeroed. */
LM_EXTERN int32_t lm_spectrum_fidelity(const lm_spectrum_t *spectrum, lm_fidelity_t *out);

/* ---- Display correction ------------------------------------------------- */

/** Companded RGB of a tristimulus value in profile (linear RGB with
   LM_COMPANDING_NONE; a component below 0 or above 1 lies outside the
   gamut). LM_ERR_ILLEGAL_PARAMETER
   for a profile whose primaries or white have no luminance or chromaticity
   y of 0; LM_ERR_NON_FINITE_VALUE when the components are not finite. */
LM_EXTERN int32_t lm_xyz_to_rgb(const lm_profile_t *profile, const lm_xyz_t *xyz, lm_rgb_t *out);

/** Tristimulus value of companded RGB in profile; failures as lm_xyz_to_rgb. */
LM_EXTERN int32_t lm_rgb_to_xyz(const lm_profile_t *profile, const lm_rgb_t *rgb, lm_xyz_t *out);

/** The four-colour correction matrix (Ohno and Hardis 1997) that maps the
   readings of measurement onto those of reference. LM_ERR_SINGULAR_MATRIX
   with the identity written when a primaries matrix cannot be inverted or
   the result is not finite. The elements carry single precision. */
LM_EXTERN int32_t lm_four_color_matrix(const lm_display_reading_t *reference, const lm_display_reading_t *measurement,
                                       lm_matrix3_t *out);

/** A reading corrected by matrix (the chromaticity mapped by the matrix,
   Y from its second row). LM_ERR_NOT_DEFINED (zeros) when the corrected
   chromaticity is not finite. */
LM_EXTERN int32_t lm_matrix_correct(const lm_matrix3_t *matrix, const lm_xyz_t *reading, lm_xyz_t *out);

/* ---- Flicker metrics of the lighting standards -------------------------- */

/** IES percent flicker and flicker index, IEEE 1789-2015 region and
   margins, and the SVM of CIE TN 006 of count samples at sampling_rate Hz;
   fundamental in Hz (0: found in the spectrum). Each metric has its code
   in the record: LM_ERR_NO_SAMPLES, LM_ERR_NON_FINITE_VALUE,
   LM_ERR_NON_POSITIVE_MEAN, LM_ERR_NO_CYCLE without a figure, and
   LM_ERR_SAMPLING_RATE_TOO_LOW or LM_ERR_RECORD_TOO_SHORT with the figure
   written. Returns the first non-zero of the three codes. */
LM_EXTERN int32_t lm_flicker_standards(double sampling_rate, const double *data, uint32_t count, double fundamental,
                                       lm_flicker_standards_t *out);

/** A light-flickermeter analysis (IEC TR 61547-1) of count samples at
   sampling_rate Hz, the first settling_time seconds (see
   LM_PST_DEFAULT_SETTLING_TIME) left out of the statistics; its outcome is
   read with lm_pst_data. Refuses only what lm_flicker_create refuses. */
LM_EXTERN int32_t lm_pst_create(lm_pst_t **out, double sampling_rate, const double *data, uint32_t count,
                                double settling_time);

/** The figures of the analysis; returns the code that the record holds:
   LM_ERR_NO_SAMPLES, LM_ERR_NON_FINITE_VALUE, LM_ERR_NON_POSITIVE_MEAN,
   LM_ERR_SAMPLING_RATE_TOO_LOW, LM_ERR_INVALID_SETTLING_TIME without a
   figure, LM_ERR_RECORD_TOO_SHORT with the figures of a record shorter
   than 10 minutes (0 when not longer than the settling time). */
LM_EXTERN int32_t lm_pst_data(const lm_pst_t *pst, lm_pst_data_t *out);

/** Releases an analysis; nothing for NULL. */
LM_EXTERN void lm_pst_free(lm_pst_t *pst);

/* ---- Batch forms -------------------------------------------------------- */

/* rows spectra of points values each, row-major (row i at
   values[i * points]), on the grid start, start + delta, ...; out has room
   for rows records, codes (may be NULL) for rows codes: each row's code as
   the single function returns it. The call returns 0 when the arguments
   are accepted (rows of 0 included), else LM_ERR_ILLEGAL_PARAMETER with
   nothing written. */

/** lm_spectrum_colorimetry of every row. */
LM_EXTERN int32_t lm_batch_colorimetry(double start, double delta, uint32_t points, const double *values, uint32_t rows,
                                       int32_t observer, lm_colorimetry_t *out, int32_t *codes);

/** lm_spectrum_cct of every row. */
LM_EXTERN int32_t lm_batch_cct(double start, double delta, uint32_t points, const double *values, uint32_t rows,
                               int32_t method, lm_cct_t *out, int32_t *codes);

/** lm_spectrum_alpha_opic of every row. */
LM_EXTERN int32_t lm_batch_alpha_opic(double start, double delta, uint32_t points, const double *values, uint32_t rows,
                                      int32_t quantity, lm_alpha_opic_t *out, int32_t *codes);

LM_END_DECL

#endif /* LUMETRA_CAPI_LUMETRAAPI11_H */
