/** \file
   \ingroup capi_group
   Plain C interface of LumetraAPI1: flicker analysis, flicker filtering,
   response time and dominant wavelength for callers that cannot use the
   classes of Lumetra1 (C programs, other languages, programs that load the
   library by name).

   The header is C (C89 with a C99 <stdint.h>, C99, C11, C17) and C++ at
   once and includes nothing of Qt or of the class library. Every integer
   of the interface is 32 bits wide (int32_t, uint32_t) on every platform,
   so the records below have the same layout everywhere; the layouts are
   checked at compile time.

   Conventions:
   - Functions returning int32_t return 0 for success or one of the LM_ERR_*
     codes.
   - Contexts are opaque pointers made by a create function and released by
     the matching free function; free(NULL) does nothing. A context is used
     by one thread at a time; different contexts, and the functions without a
     context, may be used on several threads at once.
   - Records are allocated by the caller and only filled by the library.
   - Nothing is kept between calls except what a context holds. */
#ifndef LUMETRA_CAPI_LUMETRAAPI_H
#define LUMETRA_CAPI_LUMETRAAPI_H

#include <stddef.h>
#include <stdint.h>

#if defined(LUMETRA_API_BUILDING)
#define LM_EXTERN __attribute__((visibility("default")))
#else
#define LM_EXTERN
#endif

#ifdef __cplusplus
#define LM_BEGIN_DECL extern "C" {
#define LM_END_DECL   }
#else
#define LM_BEGIN_DECL
#define LM_END_DECL
#endif

/* Compile-time checks of the record layouts, in C99 (a negative array size
   fails), C11 and C++. */
#if defined(__cplusplus)
#define LM_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define LM_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
#define LM_STATIC_ASSERT(condition, name) typedef char lm_static_assert_##name[(condition) ? 1 : -1]
#endif

LM_BEGIN_DECL

/* Error codes. */
#define LM_ERR_ILLEGAL_FUNCTION   ((int32_t)0x42E576F8) /**< "Illegal function" */
#define LM_ERR_ILLEGAL_PARAMETER  ((int32_t)0x42E576F9) /**< "Illegal parameter" */
#define LM_ERR_ILLEGAL_DATA_VALUE ((int32_t)0x42E576FA) /**< "Illegal data value" */
#define LM_ERR_NOT_DEFINED        ((int32_t)0x42E576FB) /**< "Not defined" */
#define LM_ERR_COINCIDENT_POINTS  ((int32_t)0x42E576FC) /**< lm_dominantwavelength: sample on the white point */
#define LM_ERR_PURITY_ABOVE_LIMIT ((int32_t)0x42E576FD) /**< lm_dominantwavelength: purity above 100 % */
#define LM_ERR_NON_FINITE_SAMPLE  ((int32_t)0x42E576FE) /**< "Non-finite sample": a sample is NaN or infinite */

/** Design family of lm_flicker_filter_t (not consulted: the filter is always
   a Butterworth design). */
typedef enum flicker_filter_family { FILTER_FAMILY_NONE = 0, FILTER_FAMILY_BUTTERWORTH = 1 } FILTER_FAMILY;

/** Response of lm_flicker_filter_t; any other value filters nothing. */
typedef enum flicker_filter_type {
    FILTER_TYPE_NONE = 0,
    FILTER_TYPE_LOWPASS = 1,
    FILTER_TYPE_HIGHPASS = 2,
    FILTER_TYPE_BANDPASS = 3,
    FILTER_TYPE_BANDSTOP = 4
} FILTER_TYPE;

/** Filter settings read by lm_flicker_filter (24 bytes). */
typedef struct lm_flicker_filter_t {
    unsigned char FILTER_TYPE;   /**< a FILTER_TYPE value */
    unsigned char FILTER_FAMILY; /**< a FILTER_FAMILY value, not consulted */
    unsigned char order;         /**< filter order, 1 ... 50 (others filter nothing) */
    double frequency;            /**< cutoff, or centre of the band types, Hz */
    double bandwidth;            /**< bandwidth of the band types, Hz */
} lm_flicker_filter_t;

/** Results of a flicker analysis (96 bytes). */
typedef struct lm_flicker_data_t {
    double sampling_rate;                    /**< Hz */
    uint32_t samples;                        /**< number of samples */
    double percent_flicker;                  /**< % */
    double flicker_index;                    /**< flicker index (0 ... 1) */
    double flicker_modulation_amplitude;     /**< % */
    double maximum_flicker_search_frequency; /**< Hz */
    double flicker_frequency;                /**< Hz */
    double flicker_level;                    /**< JEITA weighted level, dB */
    double minimum_frequency_index;          /**< spectrum bin of minimum_frequency */
    double maximum_frequency_index;          /**< spectrum bin of maximum_frequency, fractional */
    double minimum_frequency;                /**< smallest spectral amplitude */
    double maximum_frequency;                /**< largest spectral amplitude within the search limit */
} lm_flicker_data_t;

/** Settings read by lm_responsetime_update (48 bytes). Fractions outside a
   setting's range are ignored, leaving the previous value. */
typedef struct lm_responsetime_settings_t {
    int32_t mode;                 /**< 0 automatic, any other value manual */
    unsigned char reserved[2];    /**< not read */
    unsigned char limits_enabled; /**< non-zero enables the level limits */
    double level_lower_limit;     /**< lower clamp, fraction of the range (0 ... 1) */
    double level_upper_limit;     /**< upper clamp, fraction of the range (0 ... 1) */
    double noise_level;           /**< noise threshold, fraction (0 ... 0.9) */
    double zone_lower_limit;      /**< lower edge threshold, fraction of the step */
    double zone_upper_limit;      /**< upper edge threshold, fraction of the step */
} lm_responsetime_settings_t;

/** Results for one peak, written by lm_responsetime_data (88 bytes). Times in
   milliseconds, levels in sample units, -1 when not available. */
typedef struct lm_responsetime_data_t {
    unsigned char reserved[16];   /**< not written */
    double minimum;               /**< lowest level: of the peak's valleys, or of the whole record for peak 0 */
    double maximum;               /**< highest level: of the peak, or of the whole record for peak 0 */
    double contrast;              /**< maximum / minimum; 0 when either is not positive */
    double previous_valley_level; /**< filtered sample at the valley before the peak */
    double peak_level;            /**< filtered sample at the peak */
    double next_valley_level;     /**< filtered sample at the valley after the peak */
    double rise_time;             /**< ms; -1 when the rising edge is not measured */
    double fall_time;             /**< ms; -1 when the falling edge is not measured */
    double response_time;         /**< rise_time + fall_time; -1 unless both are measured and fall_time > 0 */
} lm_responsetime_data_t;

/** Input and results of lm_dominantwavelength (56 bytes); CIE 1931 xy. */
typedef struct lm_dominantwavelength_t {
    double white_x;              /**< in */
    double white_y;              /**< in */
    double x;                    /**< in: sample */
    double y;                    /**< in: sample */
    double dominant_wavelength;  /**< out: nm, the complementary one when complementary is 1 */
    double purity;               /**< out: excitation purity, % */
    unsigned char complementary; /**< out: 1 when the sample is complementary (purple) */
} lm_dominantwavelength_t;

LM_STATIC_ASSERT(sizeof(FILTER_FAMILY) == 4, filter_family_size);
LM_STATIC_ASSERT(sizeof(FILTER_TYPE) == 4, filter_type_size);

LM_STATIC_ASSERT(sizeof(lm_flicker_filter_t) == 24, flicker_filter_size);
LM_STATIC_ASSERT(offsetof(lm_flicker_filter_t, FILTER_TYPE) == 0, flicker_filter_type);
LM_STATIC_ASSERT(offsetof(lm_flicker_filter_t, FILTER_FAMILY) == 1, flicker_filter_family);
LM_STATIC_ASSERT(offsetof(lm_flicker_filter_t, order) == 2, flicker_filter_order);
LM_STATIC_ASSERT(offsetof(lm_flicker_filter_t, frequency) == 8, flicker_filter_frequency);
LM_STATIC_ASSERT(offsetof(lm_flicker_filter_t, bandwidth) == 16, flicker_filter_bandwidth);

LM_STATIC_ASSERT(sizeof(lm_flicker_data_t) == 96, flicker_data_size);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, sampling_rate) == 0, flicker_data_sampling_rate);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, samples) == 8, flicker_data_samples);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, percent_flicker) == 16, flicker_data_percent_flicker);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, flicker_index) == 24, flicker_data_flicker_index);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, flicker_modulation_amplitude) == 32, flicker_data_fma);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, maximum_flicker_search_frequency) == 40, flicker_data_search);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, flicker_frequency) == 48, flicker_data_flicker_frequency);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, flicker_level) == 56, flicker_data_flicker_level);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, minimum_frequency_index) == 64, flicker_data_min_index);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, maximum_frequency_index) == 72, flicker_data_max_index);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, minimum_frequency) == 80, flicker_data_min);
LM_STATIC_ASSERT(offsetof(lm_flicker_data_t, maximum_frequency) == 88, flicker_data_max);

LM_STATIC_ASSERT(sizeof(lm_responsetime_settings_t) == 48, rt_settings_size);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, mode) == 0, rt_settings_mode);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, reserved) == 4, rt_settings_reserved);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, limits_enabled) == 6, rt_settings_limits_enabled);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, level_lower_limit) == 8, rt_settings_level_lower);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, level_upper_limit) == 16, rt_settings_level_upper);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, noise_level) == 24, rt_settings_noise);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, zone_lower_limit) == 32, rt_settings_zone_lower);
LM_STATIC_ASSERT(offsetof(lm_responsetime_settings_t, zone_upper_limit) == 40, rt_settings_zone_upper);

LM_STATIC_ASSERT(sizeof(lm_responsetime_data_t) == 88, rt_data_size);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, reserved) == 0, rt_data_reserved);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, minimum) == 16, rt_data_minimum);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, maximum) == 24, rt_data_maximum);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, contrast) == 32, rt_data_contrast);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, previous_valley_level) == 40, rt_data_previous_valley);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, peak_level) == 48, rt_data_peak_level);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, next_valley_level) == 56, rt_data_next_valley);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, rise_time) == 64, rt_data_rise_time);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, fall_time) == 72, rt_data_fall_time);
LM_STATIC_ASSERT(offsetof(lm_responsetime_data_t, response_time) == 80, rt_data_response_time);

LM_STATIC_ASSERT(sizeof(lm_dominantwavelength_t) == 56, dw_size);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, white_x) == 0, dw_white_x);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, white_y) == 8, dw_white_y);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, x) == 16, dw_x);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, y) == 24, dw_y);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, dominant_wavelength) == 32, dw_dominant_wavelength);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, purity) == 40, dw_purity);
LM_STATIC_ASSERT(offsetof(lm_dominantwavelength_t, complementary) == 48, dw_complementary);

/** Version of the interface, major * 10000 + minor * 100 + patch. */
LM_EXTERN uint32_t lm_version(void);

/* ---- Flicker ------------------------------------------------------------ */

/** Analyses count samples at data (copied), taken at sampling_rate Hz; the
   spectral peak is searched up to maximumSearchFrequency + 2 Hz (0 or less
   searches every bin; infinity too). Returns the context, or NULL when
   sampling_rate is not a rate the series can use (not greater than 0, NaN,
   infinite, or so small or large that its interval 1 / sampling_rate or that
   interval's reciprocal is not a finite positive number: 5e-324, DBL_MAX),
   data is NULL while count is not 0, count exceeds the analysis's
   2^24 samples, maximumSearchFrequency is NaN, a sample is NaN or infinite,
   or the memory cannot be had. */
LM_EXTERN int32_t *lm_flicker_create(double sampling_rate, double *data, uint32_t count, double maximumSearchFrequency);

/** Releases a context and everything it holds; nothing for NULL. */
LM_EXTERN void lm_flicker_free(int32_t *ctx);

/** Fills *flicker_data from the context; returns 0. Nothing is written when
   ctx or flicker_data is NULL. */
LM_EXTERN int32_t lm_flicker_data(int32_t *ctx, lm_flicker_data_t *flicker_data);

/** One-shot analysis without a context, as lm_flicker_create and
   lm_flicker_data. flicker_data points to the caller's record pointer; when
   that is NULL nothing is written and 0 is returned. Returns
   LM_ERR_ILLEGAL_PARAMETER when sampling_rate is not a rate the series can
   use (as for lm_flicker_create), flicker_data is NULL, data is NULL while
   count is not 0, count exceeds the analysis's 2^24 samples,
   maximumSearchFrequency is NaN, or the memory cannot be had;
   LM_ERR_NON_FINITE_SAMPLE when a sample is NaN or infinite. Nothing is
   written then. */
LM_EXTERN int32_t lm_flicker_data_ex(lm_flicker_data_t **flicker_data, double sampling_rate, double *data,
                                     uint32_t count, double maximumSearchFrequency);

/** Writes the number of spectrum bins (the number of samples) to *count and
   the amplitude spectrum to data[0 ... *count - 1]; bin 0 is 0 (the DC level
   is not part of it). data must have room for as many values as the context
   has samples. Returns 0, and writes nothing for a NULL ctx;
   LM_ERR_ILLEGAL_PARAMETER when count is NULL, or data is NULL while the
   spectrum has bins. */
LM_EXTERN int32_t lm_flicker_fft(int32_t *ctx, double *data, uint32_t *count);

/** Filters count samples at data, taken at sampling_rate Hz, into
   filtered_data (room for count values) with the Butterworth design of
   *filter. When the smallest sample m is above 0, the samples minus m are
   filtered and m is added back. FILTER_TYPE_NONE and values without a
   counterpart filter nothing (the output is the input). Returns 0;
   LM_ERR_ILLEGAL_DATA_VALUE for a NULL filter; LM_ERR_ILLEGAL_PARAMETER when
   sampling_rate is not a rate the series can use (as for lm_flicker_create),
   data or filtered_data is NULL while count is not 0, count exceeds
   INT32_MAX, the memory cannot be had, or the settings have no design (a
   cutoff above the Nyquist frequency, a cutoff that is not a positive
   number, a band of no positive width, an order outside 1 ... 50);
   LM_ERR_NON_FINITE_SAMPLE when a sample is NaN or infinite. Nothing is
   written to filtered_data when a code is returned. */
LM_EXTERN int32_t lm_flicker_filter(lm_flicker_filter_t *filter, double sampling_rate, double *data, uint32_t count,
                                    double *filtered_data);

/** The text of LM_ERR_ILLEGAL_FUNCTION ... LM_ERR_NOT_DEFINED and of
   LM_ERR_NON_FINITE_SAMPLE ("Non-finite sample"); for any other
   code the C library's message for that error number. Safe to call from
   several threads: a C library message lives in storage of the calling
   thread, valid until its next call of this function. */
LM_EXTERN const char *lm_flicker_strerror(int32_t code);

/* ---- Response time ------------------------------------------------------ */

/** A response-time analysis over count samples at data (copied), taken at
   sampling_rate Hz. Nothing is calculated until lm_responsetime_update.
   Returns NULL when sampling_rate is not a rate the series can use (as for
   lm_flicker_create), data is NULL while count is not 0, count exceeds
   INT32_MAX, or the memory cannot be had. */
LM_EXTERN void *lm_responsetime_create(double sampling_rate, double *data, uint32_t count);

/** Applies *settings (mode, limits, noise level, zone limits) and runs the
   filtering and the calculation. Returns 0; nothing happens when ctx or
   settings is NULL. */
LM_EXTERN int32_t lm_responsetime_update(void *ctx, lm_responsetime_settings_t *settings);

/** Writes the number of peaks found (truncated to one byte) to *peaks;
   returns 0. Nothing is written when ctx or peaks is NULL. */
LM_EXTERN int32_t lm_responsetime_peaks(void *ctx, unsigned char *peaks);

/** Fills *data for peak 1 ... peaks (0 reports the overall minimum, maximum
   and contrast only); returns 0. For a NULL ctx every field from minimum on
   is -1; nothing is written when data is NULL.

   Each edge is searched from its valley: a threshold that no sample of the
   edge reaches (a zone limit outside 0 ... 1) is crossed at the valley (the
   lower threshold) or at the peak (the upper one), so such limits still give
   a time. An edge without a valley on its side (a peak at the start or the
   end of the record), or whose crossing has no finite place, is not
   measured: its time is -1, never 0. */
LM_EXTERN int32_t lm_responsetime_data(void *ctx, unsigned char peak, lm_responsetime_data_t *data);

/** The response-time functions have no error texts: NULL for every code. */
LM_EXTERN const char *lm_responsetime_strerror(int32_t code);

/** Releases a context and everything it holds; nothing for NULL. */
LM_EXTERN void lm_responsetime_free(void *ctx);

/* ---- Dominant wavelength ------------------------------------------------ */

/** Dominant (or complementary) wavelength and purity of the sample (x, y)
   against the white point (white_x, white_y), CIE 1931 2°. The outputs are
   written in every case. Returns 0 (also for NULL); LM_ERR_COINCIDENT_POINTS
   when the sample lies on the white point (outputs 0);
   LM_ERR_PURITY_ABOVE_LIMIT when the sample lies outside the spectral locus
   (outputs still computed); LM_ERR_NOT_DEFINED when the line from the white
   point through the sample meets the locus nowhere (a white point outside
   the locus, non-finite input; outputs 0). */
LM_EXTERN int32_t lm_dominantwavelength(lm_dominantwavelength_t *dw);

LM_END_DECL

/* The functions of version 1.1. */
#include "LumetraAPI11.h"

#endif /* LUMETRA_CAPI_LUMETRAAPI_H */
