"""Python binding of the Lumetra C interface (LumetraAPI1) through ctypes.

Standard library only. The shared library is loaded by its name,
libLumetraAPI1.so.1, through the dynamic loader's search path (set
LD_LIBRARY_PATH for a non-standard prefix), or from the path given in
LUMETRA_API_LIBRARY.

    import lumetra_capi as lm

    data = lm.flicker_data(40960.0, samples, 120.0)
    print(data.flicker_frequency, data.percent_flicker)

    with lm.FlickerContext(40960.0, samples, 120.0) as ctx:
        spectrum = ctx.fft()

    filtered = lm.flicker_filter(lm.FILTER_TYPE_LOWPASS, 4, 20.0, 0.0, 1000.0, samples)
    result = lm.dominant_wavelength(0.3127, 0.3290, 0.30, 0.60)

    # Version 1.1: spectra, colorimetry, colour quality, display correction.
    with lm.Spectrum.from_file("lamp.csv") as lamp:
        c = lamp.colorimetry(lm.LM_OBSERVER_CIE1931)
        print(c.x, c.y, lamp.cct().cct, lamp.cri().ra, lamp.fidelity().rf)

Failures of the C functions raise LumetraError with the code and its text;
the records are ctypes.Structure classes with the layouts of
<lumetra/capi/LumetraAPI.h>.
"""

import ctypes
import os

LIBRARY_NAME = "libLumetraAPI1.so.1"

LM_ERR_ILLEGAL_FUNCTION = 0x42E576F8
LM_ERR_ILLEGAL_PARAMETER = 0x42E576F9
LM_ERR_ILLEGAL_DATA_VALUE = 0x42E576FA
LM_ERR_NOT_DEFINED = 0x42E576FB
LM_ERR_COINCIDENT_POINTS = 0x42E576FC
LM_ERR_PURITY_ABOVE_LIMIT = 0x42E576FD
LM_ERR_NON_FINITE_SAMPLE = 0x42E576FE

# Codes of version 1.1 (lm_strerror gives their texts).
LM_ERR_OUT_OF_MEMORY = 0x42E57712
LM_ERR_INVALID_SPECTRUM = 0x42E576FF
LM_ERR_NON_FINITE_VALUE = 0x42E57700
LM_ERR_NO_LIGHT = 0x42E57701
LM_ERR_CCT_OUT_OF_RANGE = 0x42E57702
LM_ERR_FAR_FROM_LOCUS = 0x42E57703
LM_ERR_FILE_REFUSED = 0x42E57704
LM_ERR_RANGE_NOT_COVERED = 0x42E57705
LM_ERR_REFERENCE_UNAVAILABLE = 0x42E57706
LM_ERR_NEGATIVE_VALUE = 0x42E57707
LM_ERR_EMPTY_HUE_BIN = 0x42E57708
LM_ERR_DEGENERATE_CHROMATICITY = 0x42E57709
LM_ERR_SINGULAR_MATRIX = 0x42E5770A
LM_ERR_NO_SAMPLES = 0x42E5770B
LM_ERR_NON_POSITIVE_MEAN = 0x42E5770C
LM_ERR_NO_CYCLE = 0x42E5770D
LM_ERR_SAMPLING_RATE_TOO_LOW = 0x42E5770E
LM_ERR_RECORD_TOO_SHORT = 0x42E5770F
LM_ERR_INVALID_SETTLING_TIME = 0x42E57710
LM_ERR_NOT_COMPUTED = 0x42E57711

LM_OBSERVER_CIE1931 = 0
LM_OBSERVER_CIE1964 = 1
LM_OBSERVER_JUDD_VOS = 3

LM_CCT_TABLE = 0
LM_CCT_OHNO2014 = 1
LM_CCT_ROBERTSON_ACCURATE = 2

LM_QUANTITY_RELATIVE = -1
LM_QUANTITY_RADIANCE = 0
LM_QUANTITY_IRRADIANCE = 1
LM_QUANTITY_INTENSITY = 2
LM_QUANTITY_FLUX = 3

LM_COMPANDING_NONE = 0
LM_COMPANDING_GAMMA = 1
LM_COMPANDING_SRGB = 2

LM_CIE94_GRAPHIC_ARTS = 0
LM_CIE94_TEXTILES = 1

LM_PST_DEFAULT_SETTLING_TIME = 20.0

FILTER_FAMILY_NONE = 0
FILTER_FAMILY_BUTTERWORTH = 1

FILTER_TYPE_NONE = 0
FILTER_TYPE_LOWPASS = 1
FILTER_TYPE_HIGHPASS = 2
FILTER_TYPE_BANDPASS = 3
FILTER_TYPE_BANDSTOP = 4


class lm_flicker_filter_t(ctypes.Structure):
    _fields_ = [
        ("FILTER_TYPE", ctypes.c_ubyte),
        ("FILTER_FAMILY", ctypes.c_ubyte),
        ("order", ctypes.c_ubyte),
        ("frequency", ctypes.c_double),
        ("bandwidth", ctypes.c_double),
    ]


class lm_flicker_data_t(ctypes.Structure):
    _fields_ = [
        ("sampling_rate", ctypes.c_double),
        ("samples", ctypes.c_uint32),
        ("percent_flicker", ctypes.c_double),
        ("flicker_index", ctypes.c_double),
        ("flicker_modulation_amplitude", ctypes.c_double),
        ("maximum_flicker_search_frequency", ctypes.c_double),
        ("flicker_frequency", ctypes.c_double),
        ("flicker_level", ctypes.c_double),
        ("minimum_frequency_index", ctypes.c_double),
        ("maximum_frequency_index", ctypes.c_double),
        ("minimum_frequency", ctypes.c_double),
        ("maximum_frequency", ctypes.c_double),
    ]


class lm_responsetime_settings_t(ctypes.Structure):
    _fields_ = [
        ("mode", ctypes.c_int32),
        ("reserved", ctypes.c_ubyte * 2),
        ("limits_enabled", ctypes.c_ubyte),
        ("level_lower_limit", ctypes.c_double),
        ("level_upper_limit", ctypes.c_double),
        ("noise_level", ctypes.c_double),
        ("zone_lower_limit", ctypes.c_double),
        ("zone_upper_limit", ctypes.c_double),
    ]


class lm_responsetime_data_t(ctypes.Structure):
    _fields_ = [
        ("reserved", ctypes.c_ubyte * 16),
        ("minimum", ctypes.c_double),
        ("maximum", ctypes.c_double),
        ("contrast", ctypes.c_double),
        ("previous_valley_level", ctypes.c_double),
        ("peak_level", ctypes.c_double),
        ("next_valley_level", ctypes.c_double),
        ("rise_time", ctypes.c_double),
        ("fall_time", ctypes.c_double),
        ("response_time", ctypes.c_double),
    ]


class lm_dominantwavelength_t(ctypes.Structure):
    _fields_ = [
        ("white_x", ctypes.c_double),
        ("white_y", ctypes.c_double),
        ("x", ctypes.c_double),
        ("y", ctypes.c_double),
        ("dominant_wavelength", ctypes.c_double),
        ("purity", ctypes.c_double),
        ("complementary", ctypes.c_ubyte),
    ]


def _record(name, fields):
    """A ctypes.Structure with the given (name, type) fields."""
    return type(name, (ctypes.Structure,), {"_fields_": fields})


_D = ctypes.c_double
_I = ctypes.c_int32
_U = ctypes.c_uint32

lm_read_error_t = _record("lm_read_error_t", [("status", _I), ("line", _I), ("message", ctypes.c_char * 256)])
lm_spectrum_info_t = _record("lm_spectrum_info_t", [("start", _D), ("end", _D), ("delta", _D), ("count", _U),
                                                    ("reserved", _I)])
lm_spectrum_measures_t = _record("lm_spectrum_measures_t", [
    ("peak", _D), ("peak_wavelength", _D), ("centroid_wavelength", _D), ("fwhm", _D), ("integral", _D),
    ("radiant_energy", _D), ("photon_rate", _D), ("negative_count", _U), ("has_centroid", _U), ("has_fwhm", _U),
    ("reserved", _I)])
lm_xyz_t = _record("lm_xyz_t", [("X", _D), ("Y", _D), ("Z", _D)])
lm_colorimetry_t = _record("lm_colorimetry_t", [(n, _D) for n in ("X", "Y", "Z", "x", "y", "u", "v", "up", "vp")])
lm_cct_t = _record("lm_cct_t", [("cct", _D), ("mired", _D), ("duv", _D)])
lm_lab_t = _record("lm_lab_t", [(n, _D) for n in ("L", "a", "b", "C", "h")])
lm_luv_t = _record("lm_luv_t", [(n, _D) for n in ("L", "u", "v", "C", "s", "h")])
lm_alpha_opic_t = _record("lm_alpha_opic_t", [
    ("flags", _I), ("quantity", _I), ("illuminance", _D), ("irradiance", _D * 5), ("efficacy", _D * 5),
    ("edi", _D * 5), ("der", _D * 5)])
lm_cri_t = _record("lm_cri_t", [("ra", _D), ("r", _D * 14), ("cct", _D), ("dc", _D), ("dc_valid", _I),
                                ("reserved", _I)])
lm_fidelity_t = _record("lm_fidelity_t", [
    ("rf", _D), ("rg", _D), ("cct", _D), ("duv", _D), ("sample_fidelity", _D * 99), ("bin_fidelity", _D * 16),
    ("bin_chroma_shift", _D * 16), ("bin_hue_shift", _D * 16), ("bin_reference_a", _D * 16),
    ("bin_reference_b", _D * 16), ("bin_test_a", _D * 16), ("bin_test_b", _D * 16)])
lm_profile_t = _record("lm_profile_t", [(n, _D) for n in (
    "red_x", "red_y", "red_Y", "green_x", "green_y", "green_Y", "blue_x", "blue_y", "blue_Y",
    "white_x", "white_y", "white_Y", "gamma")] + [("companding", _I), ("reserved", _I)])
lm_rgb_t = _record("lm_rgb_t", [("r", _D), ("g", _D), ("b", _D)])
lm_matrix3_t = _record("lm_matrix3_t", [("m", _D * 9)])
lm_display_reading_t = _record("lm_display_reading_t", [(n, _D) for n in (
    "red_x", "red_y", "green_x", "green_y", "blue_x", "blue_y", "white_x", "white_y", "white_luminance")])
lm_flicker_standards_t = _record("lm_flicker_standards_t", [
    ("sampling_rate", _D), ("samples", _U), ("cycle_count", _I), ("fundamental_frequency", _D),
    ("mean_level", _D), ("evaluated_samples", _I), ("ies_code", _I), ("percent_flicker", _D),
    ("flicker_index", _D), ("ieee1789_code", _I), ("ieee1789_region", _I), ("ieee1789_low_risk_margin", _D),
    ("ieee1789_no_effect_margin", _D), ("ieee1789_count", _U), ("ieee1789_total", _U),
    ("ieee1789_frequency", _D * 64), ("ieee1789_modulation", _D * 64), ("svm_code", _I), ("reserved", _I),
    ("svm", _D), ("svm_band_limit", _D)])
lm_pst_data_t = _record("lm_pst_data_t", [
    ("sampling_rate", _D), ("samples", _U), ("code", _I), ("settling_time", _D), ("evaluated_duration", _D),
    ("mean_level", _D), ("pst", _D), ("p0_1", _D), ("p1s", _D), ("p3s", _D), ("p10s", _D), ("p50s", _D),
    ("maximum_pinst", _D), ("mean_pinst", _D), ("reserved", _D)])


# The layouts the library was built with (checked there at compile time).
RECORD_SIZES = {
    lm_flicker_filter_t: 24,
    lm_flicker_data_t: 96,
    lm_responsetime_settings_t: 48,
    lm_responsetime_data_t: 88,
    lm_dominantwavelength_t: 56,
    lm_read_error_t: 264,
    lm_spectrum_info_t: 32,
    lm_spectrum_measures_t: 72,
    lm_xyz_t: 24,
    lm_colorimetry_t: 72,
    lm_cct_t: 24,
    lm_lab_t: 40,
    lm_luv_t: 48,
    lm_alpha_opic_t: 176,
    lm_cri_t: 144,
    lm_fidelity_t: 1720,
    lm_profile_t: 112,
    lm_rgb_t: 24,
    lm_matrix3_t: 72,
    lm_display_reading_t: 72,
    lm_flicker_standards_t: 1136,
    lm_pst_data_t: 112,
}
for _record, _size in RECORD_SIZES.items():
    if ctypes.sizeof(_record) != _size:
        raise ImportError("%s is %d bytes here, the library's is %d"
                          % (_record.__name__, ctypes.sizeof(_record), _size))

_double_p = ctypes.POINTER(ctypes.c_double)
_int32_p = ctypes.POINTER(ctypes.c_int32)
_pp = ctypes.POINTER(ctypes.c_void_p)  # where a create function stores its handle

# name: (result type, argument types)
_PROTOTYPES = {
    "lm_version": (ctypes.c_uint32, []),
    "lm_flicker_create": (_int32_p, [ctypes.c_double, _double_p, ctypes.c_uint32, ctypes.c_double]),
    "lm_flicker_free": (None, [_int32_p]),
    "lm_flicker_data": (ctypes.c_int32, [_int32_p, ctypes.POINTER(lm_flicker_data_t)]),
    "lm_flicker_data_ex": (ctypes.c_int32, [ctypes.POINTER(ctypes.POINTER(lm_flicker_data_t)), ctypes.c_double,
                                            _double_p, ctypes.c_uint32, ctypes.c_double]),
    "lm_flicker_fft": (ctypes.c_int32, [_int32_p, _double_p, ctypes.POINTER(ctypes.c_uint32)]),
    "lm_flicker_filter": (ctypes.c_int32, [ctypes.POINTER(lm_flicker_filter_t), ctypes.c_double, _double_p,
                                           ctypes.c_uint32, _double_p]),
    "lm_flicker_strerror": (ctypes.c_char_p, [ctypes.c_int32]),
    "lm_responsetime_create": (ctypes.c_void_p, [ctypes.c_double, _double_p, ctypes.c_uint32]),
    "lm_responsetime_update": (ctypes.c_int32, [ctypes.c_void_p, ctypes.POINTER(lm_responsetime_settings_t)]),
    "lm_responsetime_peaks": (ctypes.c_int32, [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ubyte)]),
    "lm_responsetime_data": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_ubyte,
                                              ctypes.POINTER(lm_responsetime_data_t)]),
    "lm_responsetime_strerror": (ctypes.c_char_p, [ctypes.c_int32]),
    "lm_responsetime_free": (None, [ctypes.c_void_p]),
    "lm_dominantwavelength": (ctypes.c_int32, [ctypes.POINTER(lm_dominantwavelength_t)]),
    # version 1.1
    "lm_strerror": (ctypes.c_char_p, [_I]),
    "lm_spectrum_create": (_I, [_pp, _D, _D, _U, _double_p]),
    "lm_spectrum_create_resampled": (_I, [_pp, _double_p, _double_p, _U, _D, ctypes.POINTER(lm_read_error_t)]),
    "lm_spectra_read_file": (_I, [_pp, ctypes.c_char_p, ctypes.POINTER(lm_read_error_t)]),
    "lm_spectra_read_buffer": (_I, [_pp, ctypes.c_char_p, _U, ctypes.POINTER(lm_read_error_t)]),
    "lm_spectra_count": (_I, [ctypes.c_void_p, ctypes.POINTER(_U)]),
    "lm_spectra_get": (_I, [ctypes.c_void_p, _U, _pp, ctypes.c_char_p, _U]),
    "lm_spectra_free": (None, [ctypes.c_void_p]),
    "lm_spectrum_info": (_I, [ctypes.c_void_p, ctypes.POINTER(lm_spectrum_info_t)]),
    "lm_spectrum_values": (_I, [ctypes.c_void_p, _double_p, _U, ctypes.POINTER(_U)]),
    "lm_spectrum_measures": (_I, [ctypes.c_void_p, ctypes.POINTER(lm_spectrum_measures_t)]),
    "lm_spectrum_free": (None, [ctypes.c_void_p]),
    "lm_spectrum_colorimetry": (_I, [ctypes.c_void_p, _I, ctypes.POINTER(lm_colorimetry_t)]),
    "lm_xyz_colorimetry": (_I, [ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_colorimetry_t)]),
    "lm_cct": (_I, [_D, _D, _I, ctypes.POINTER(lm_cct_t)]),
    "lm_spectrum_cct": (_I, [ctypes.c_void_p, _I, ctypes.POINTER(lm_cct_t)]),
    "lm_spectrum_dominant_wavelength": (_I, [ctypes.c_void_p, _I, ctypes.POINTER(lm_dominantwavelength_t)]),
    "lm_xyz_to_lab": (_I, [ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_lab_t)]),
    "lm_xyz_to_luv": (_I, [ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_luv_t)]),
    "lm_delta_e_ab": (_I, [ctypes.POINTER(lm_lab_t), ctypes.POINTER(lm_lab_t), _double_p]),
    "lm_delta_e_uv": (_I, [ctypes.POINTER(lm_luv_t), ctypes.POINTER(lm_luv_t), _double_p]),
    "lm_delta_e_2000": (_I, [ctypes.POINTER(lm_lab_t), ctypes.POINTER(lm_lab_t), _D, _D, _D, _double_p]),
    "lm_delta_e94": (_I, [ctypes.POINTER(lm_lab_t), ctypes.POINTER(lm_lab_t), _I, _double_p]),
    "lm_delta_e_cmc": (_I, [ctypes.POINTER(lm_lab_t), ctypes.POINTER(lm_lab_t), _D, _D, _double_p]),
    "lm_spectrum_alpha_opic": (_I, [ctypes.c_void_p, _I, ctypes.POINTER(lm_alpha_opic_t)]),
    "lm_spectrum_cri": (_I, [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(lm_cri_t)]),
    "lm_spectrum_fidelity": (_I, [ctypes.c_void_p, ctypes.POINTER(lm_fidelity_t)]),
    "lm_xyz_to_rgb": (_I, [ctypes.POINTER(lm_profile_t), ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_rgb_t)]),
    "lm_rgb_to_xyz": (_I, [ctypes.POINTER(lm_profile_t), ctypes.POINTER(lm_rgb_t), ctypes.POINTER(lm_xyz_t)]),
    "lm_four_color_matrix": (_I, [ctypes.POINTER(lm_display_reading_t), ctypes.POINTER(lm_display_reading_t),
                                  ctypes.POINTER(lm_matrix3_t)]),
    "lm_matrix_correct": (_I, [ctypes.POINTER(lm_matrix3_t), ctypes.POINTER(lm_xyz_t), ctypes.POINTER(lm_xyz_t)]),
    "lm_flicker_standards": (_I, [_D, _double_p, _U, _D, ctypes.POINTER(lm_flicker_standards_t)]),
    "lm_pst_create": (_I, [_pp, _D, _double_p, _U, _D]),
    "lm_pst_data": (_I, [ctypes.c_void_p, ctypes.POINTER(lm_pst_data_t)]),
    "lm_pst_free": (None, [ctypes.c_void_p]),
    "lm_batch_colorimetry": (_I, [_D, _D, _U, _double_p, _U, _I, ctypes.POINTER(lm_colorimetry_t), _int32_p]),
    "lm_batch_cct": (_I, [_D, _D, _U, _double_p, _U, _I, ctypes.POINTER(lm_cct_t), _int32_p]),
    "lm_batch_alpha_opic": (_I, [_D, _D, _U, _double_p, _U, _I, ctypes.POINTER(lm_alpha_opic_t), _int32_p]),
}


def load(path=None):
    """Loads the library (by name unless path is given) and declares its functions.

    Functions the loaded library does not export are left undeclared."""
    library = ctypes.CDLL(path or os.environ.get("LUMETRA_API_LIBRARY") or LIBRARY_NAME)
    for name, (restype, argtypes) in _PROTOTYPES.items():
        function = getattr(library, name, None)
        if function is not None:
            function.restype = restype
            function.argtypes = argtypes
    return library


_library = None


def library():
    """The loaded library, loaded on first use."""
    global _library
    if _library is None:
        _library = load()
    return _library


class LumetraError(Exception):
    """A C function returned a non-zero code."""

    def __init__(self, function, code):
        self.function = function
        self.code = code
        text = error_text(code)
        super().__init__("%s: 0x%08X (%s)" % (function, code & 0xFFFFFFFF, text))


def _check(function, code):
    if code != 0:
        raise LumetraError(function, code)


def _doubles(values):
    values = list(values)
    return (ctypes.c_double * len(values))(*values), len(values)


def version():
    """The interface version, major * 10000 + minor * 100 + patch."""
    return library().lm_version()


def strerror(code):
    """lm_flicker_strerror: the text of a code (the C library's for codes of its own)."""
    text = library().lm_flicker_strerror(code)
    return text.decode("utf-8", "replace") if text is not None else None


def error_text(code):
    """lm_strerror (version 1.1): the text of every code of the interface;
    lm_flicker_strerror's for a library without it."""
    function = getattr(library(), "lm_strerror", None)
    if function is None:
        return strerror(code)
    return function(code).decode("utf-8", "replace")


def _record_dict(record):
    return {name: getattr(record, name) for name, _ in record._fields_ if name != "reserved"}


class _Context:
    """A context handle of the C library, freed by close(), at the end of a
    with block or when the object is collected."""

    _handle = None
    _free = None  # the name of the C function that frees the handle

    def _create(self, function, *arguments):
        self._handle = getattr(library(), function)(*arguments)
        if not self._handle:
            raise LumetraError(function, LM_ERR_ILLEGAL_PARAMETER)

    def close(self):
        if self._handle:
            getattr(library(), self._free)(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()


class FlickerContext(_Context):
    """A flicker context: the analysis of samples at sampling_rate Hz."""

    _free = "lm_flicker_free"

    def __init__(self, sampling_rate, samples, maximum_search_frequency=120.0):
        buffer, count = _doubles(samples)
        self._create("lm_flicker_create", sampling_rate, buffer, count, maximum_search_frequency)
        self._count = count

    def data(self):
        """The analysis results as an lm_flicker_data_t."""
        record = lm_flicker_data_t()
        _check("lm_flicker_data", library().lm_flicker_data(self._handle, ctypes.byref(record)))
        return record

    def fft(self):
        """The amplitude spectrum, one bin per sample (bin 0 is 0)."""
        bins = (ctypes.c_double * max(self._count, 1))()
        count = ctypes.c_uint32(0)
        _check("lm_flicker_fft", library().lm_flicker_fft(self._handle, bins, ctypes.byref(count)))
        return list(bins[:count.value])


def flicker_data(sampling_rate, samples, maximum_search_frequency=120.0):
    """lm_flicker_data_ex: a one-shot analysis, as an lm_flicker_data_t."""
    buffer, count = _doubles(samples)
    record = lm_flicker_data_t()
    pointer = ctypes.pointer(record)
    _check("lm_flicker_data_ex", library().lm_flicker_data_ex(ctypes.byref(pointer), sampling_rate, buffer,
                                                              count, maximum_search_frequency))
    return record


def flicker_filter(filter_type, order, frequency, bandwidth, sampling_rate, samples,
                   family=FILTER_FAMILY_BUTTERWORTH):
    """lm_flicker_filter: the samples through a Butterworth filter, as a list."""
    settings = lm_flicker_filter_t(filter_type, family, order, frequency, bandwidth)
    buffer, count = _doubles(samples)
    out = (ctypes.c_double * max(count, 1))()
    _check("lm_flicker_filter", library().lm_flicker_filter(ctypes.byref(settings), sampling_rate, buffer,
                                                            count, out))
    return list(out[:count])


class ResponseTime(_Context):
    """A response-time context over samples at sampling_rate Hz."""

    _free = "lm_responsetime_free"

    def __init__(self, sampling_rate, samples):
        buffer, count = _doubles(samples)
        self._create("lm_responsetime_create", sampling_rate, buffer, count)

    def update(self, mode=0, limits_enabled=False, level_lower_limit=0.0, level_upper_limit=1.0,
               noise_level=0.05, zone_lower_limit=0.1, zone_upper_limit=0.9):
        """Applies the settings and runs the analysis."""
        settings = lm_responsetime_settings_t(mode=mode, limits_enabled=1 if limits_enabled else 0,
                                              level_lower_limit=level_lower_limit,
                                              level_upper_limit=level_upper_limit, noise_level=noise_level,
                                              zone_lower_limit=zone_lower_limit,
                                              zone_upper_limit=zone_upper_limit)
        _check("lm_responsetime_update", library().lm_responsetime_update(self._handle, ctypes.byref(settings)))

    def peaks(self):
        """The number of peaks found (at most 255)."""
        peaks = ctypes.c_ubyte(0)
        _check("lm_responsetime_peaks", library().lm_responsetime_peaks(self._handle, ctypes.byref(peaks)))
        return peaks.value

    def data(self, peak):
        """The results for peak 1 ... peaks() (0: overall levels only), as an lm_responsetime_data_t."""
        record = lm_responsetime_data_t()
        _check("lm_responsetime_data", library().lm_responsetime_data(self._handle, peak, ctypes.byref(record)))
        return record


def dominant_wavelength(white_x, white_y, x, y):
    """lm_dominantwavelength: (dominant wavelength nm, purity %, complementary).

    Raises LumetraError for a sample on the white point, a purity above 100 %
    (its record is in the exception's record attribute) or no locus crossing."""
    record = lm_dominantwavelength_t(white_x, white_y, x, y)
    code = library().lm_dominantwavelength(ctypes.byref(record))
    if code != 0:
        error = LumetraError("lm_dominantwavelength", code)
        error.record = record
        raise error
    return record.dominant_wavelength, record.purity, bool(record.complementary)


# ---- Version 1.1 -------------------------------------------------------------

def _call(function, *arguments):
    _check(function, getattr(library(), function)(*arguments))


class Spectrum:
    """A spectrum handle of the C library (lm_spectrum_t), freed by close(),
    at the end of a with block or when the object is collected."""

    def __init__(self, handle, name=""):
        self._handle = handle
        self.name = name

    @classmethod
    def from_grid(cls, start, delta, values):
        """lm_spectrum_create: values at start, start + delta, ... nm."""
        buffer, count = _doubles(values)
        handle = ctypes.c_void_p()
        _call("lm_spectrum_create", ctypes.byref(handle), start, delta, count, buffer)
        return cls(handle)

    @classmethod
    def from_samples(cls, wavelengths, values, step=0.0):
        """lm_spectrum_create_resampled: samples at given wavelengths, brought
        onto a uniform grid (step 0: chosen as for a file)."""
        w, count = _doubles(wavelengths)
        v, other = _doubles(values)
        if count != other:
            raise ValueError("as many wavelengths as values are needed")
        handle = ctypes.c_void_p()
        error = lm_read_error_t()
        code = library().lm_spectrum_create_resampled(ctypes.byref(handle), w, v, count, step, ctypes.byref(error))
        _raise_read_error("lm_spectrum_create_resampled", code, error)
        return cls(handle)

    @staticmethod
    def read_file(path):
        """lm_spectra_read_file: every spectrum of a file, as a list."""
        handle = ctypes.c_void_p()
        error = lm_read_error_t()
        code = library().lm_spectra_read_file(ctypes.byref(handle), os.fsencode(path), ctypes.byref(error))
        _raise_read_error("lm_spectra_read_file", code, error)
        return _take_spectra(handle)

    @staticmethod
    def read_bytes(content):
        """lm_spectra_read_buffer: every spectrum of file content (bytes), as a list."""
        handle = ctypes.c_void_p()
        error = lm_read_error_t()
        code = library().lm_spectra_read_buffer(ctypes.byref(handle), content, len(content), ctypes.byref(error))
        _raise_read_error("lm_spectra_read_buffer", code, error)
        return _take_spectra(handle)

    @classmethod
    def from_file(cls, path):
        """The first spectrum of a file."""
        spectra = cls.read_file(path)
        for other in spectra[1:]:
            other.close()
        return spectra[0]

    def close(self):
        if self._handle:
            library().lm_spectrum_free(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()

    def _get(self, function, record, *arguments):
        _call(function, self._handle, *arguments, ctypes.byref(record))
        return record

    def info(self):
        return self._get("lm_spectrum_info", lm_spectrum_info_t())

    def values(self):
        count = self.info().count
        out = (ctypes.c_double * max(count, 1))()
        n = ctypes.c_uint32(0)
        _call("lm_spectrum_values", self._handle, out, count, ctypes.byref(n))
        return list(out[:n.value])

    def measures(self):
        return self._get("lm_spectrum_measures", lm_spectrum_measures_t())

    def colorimetry(self, observer=LM_OBSERVER_CIE1931):
        return self._get("lm_spectrum_colorimetry", lm_colorimetry_t(), observer)

    def cct(self, method=LM_CCT_OHNO2014):
        return self._get("lm_spectrum_cct", lm_cct_t(), method)

    def dominant_wavelength(self, white_x, white_y, observer=LM_OBSERVER_CIE1931):
        record = lm_dominantwavelength_t(white_x, white_y)
        return self._get("lm_spectrum_dominant_wavelength", record, observer)

    def alpha_opic(self, quantity=LM_QUANTITY_IRRADIANCE):
        return self._get("lm_spectrum_alpha_opic", lm_alpha_opic_t(), quantity)

    def cri(self, reference=None):
        return self._get("lm_spectrum_cri", lm_cri_t(), reference._handle if reference is not None else None)

    def fidelity(self):
        return self._get("lm_spectrum_fidelity", lm_fidelity_t())


def _raise_read_error(function, code, error):
    if code != 0:
        exception = LumetraError(function, code)
        exception.status = error.status
        exception.line = error.line
        exception.reason = error.message.decode("utf-8", "replace")
        raise exception


def _take_spectra(handle):
    try:
        count = ctypes.c_uint32(0)
        _call("lm_spectra_count", handle, ctypes.byref(count))
        spectra = []
        for index in range(count.value):
            spectrum = ctypes.c_void_p()
            name = ctypes.create_string_buffer(256)
            _call("lm_spectra_get", handle, index, ctypes.byref(spectrum), name, len(name))
            spectra.append(Spectrum(spectrum, name.value.decode("utf-8", "replace")))
        return spectra
    finally:
        library().lm_spectra_free(handle)


def cct(u, v, method=LM_CCT_OHNO2014):
    """lm_cct: the temperature of a CIE 1960 chromaticity, as an lm_cct_t."""
    record = lm_cct_t()
    _call("lm_cct", u, v, method, ctypes.byref(record))
    return record


def xyz_to_lab(white, sample):
    """lm_xyz_to_lab: CIELAB of sample (X, Y, Z) against white (X, Y, Z)."""
    record = lm_lab_t()
    _call("lm_xyz_to_lab", ctypes.byref(lm_xyz_t(*white)), ctypes.byref(lm_xyz_t(*sample)), ctypes.byref(record))
    return record


def xyz_to_luv(white, sample):
    """lm_xyz_to_luv: CIELUV of sample against white."""
    record = lm_luv_t()
    _call("lm_xyz_to_luv", ctypes.byref(lm_xyz_t(*white)), ctypes.byref(lm_xyz_t(*sample)), ctypes.byref(record))
    return record


def delta_e(first, second, formula="ab", *parameters):
    """A colour difference of two lm_lab_t (or lm_luv_t for "uv"): formula
    "ab", "uv", "2000" (kL, kC, kH), "94" (application) or "cmc" (l, c)."""
    out = ctypes.c_double(0)
    defaults = {"ab": (), "uv": (), "2000": (1.0, 1.0, 1.0), "94": (LM_CIE94_GRAPHIC_ARTS,), "cmc": (2.0, 1.0)}
    function = {"ab": "lm_delta_e_ab", "uv": "lm_delta_e_uv", "2000": "lm_delta_e_2000", "94": "lm_delta_e94",
                "cmc": "lm_delta_e_cmc"}[formula]
    _call(function, ctypes.byref(first), ctypes.byref(second), *(parameters or defaults[formula]), ctypes.byref(out))
    return out.value


def xyz_to_rgb(profile, xyz):
    """lm_xyz_to_rgb: companded (r, g, b) of (X, Y, Z) in an lm_profile_t."""
    out = lm_rgb_t()
    _call("lm_xyz_to_rgb", ctypes.byref(profile), ctypes.byref(lm_xyz_t(*xyz)), ctypes.byref(out))
    return out.r, out.g, out.b


def rgb_to_xyz(profile, rgb):
    """lm_rgb_to_xyz: (X, Y, Z) of companded (r, g, b) in an lm_profile_t."""
    out = lm_xyz_t()
    _call("lm_rgb_to_xyz", ctypes.byref(profile), ctypes.byref(lm_rgb_t(*rgb)), ctypes.byref(out))
    return out.X, out.Y, out.Z


def four_color_matrix(reference, measurement):
    """lm_four_color_matrix: the nine elements, row by row, from two
    lm_display_reading_t."""
    out = lm_matrix3_t()
    _call("lm_four_color_matrix", ctypes.byref(reference), ctypes.byref(measurement), ctypes.byref(out))
    return list(out.m)


def matrix_correct(matrix, reading):
    """lm_matrix_correct: a reading (X, Y, Z) corrected by nine elements."""
    out = lm_xyz_t()
    _call("lm_matrix_correct", ctypes.byref(lm_matrix3_t((ctypes.c_double * 9)(*matrix))),
          ctypes.byref(lm_xyz_t(*reading)), ctypes.byref(out))
    return out.X, out.Y, out.Z


def flicker_standards(sampling_rate, samples, fundamental=0.0):
    """lm_flicker_standards: IES, IEEE 1789 and SVM as an lm_flicker_standards_t;
    the per-metric codes are in the record (raises only for refused arguments)."""
    buffer, count = _doubles(samples)
    out = lm_flicker_standards_t()
    code = library().lm_flicker_standards(sampling_rate, buffer, count, fundamental, ctypes.byref(out))
    if code == LM_ERR_ILLEGAL_PARAMETER:
        raise LumetraError("lm_flicker_standards", code)
    return out


def pst(sampling_rate, samples, settling_time=LM_PST_DEFAULT_SETTLING_TIME):
    """The light flickermeter through its handle, as an lm_pst_data_t (its
    code field says what the figures miss)."""
    buffer, count = _doubles(samples)
    handle = ctypes.c_void_p()
    _call("lm_pst_create", ctypes.byref(handle), sampling_rate, buffer, count, settling_time)
    try:
        out = lm_pst_data_t()
        library().lm_pst_data(handle, ctypes.byref(out))
        return out
    finally:
        library().lm_pst_free(handle)


def batch_colorimetry(start, delta, rows, observer=LM_OBSERVER_CIE1931):
    """lm_batch_colorimetry over a list of equally long rows: (records, codes)."""
    points = len(rows[0]) if rows else 0
    buffer, _ = _doubles(value for row in rows for value in row)
    out = (lm_colorimetry_t * max(len(rows), 1))()
    codes = (ctypes.c_int32 * max(len(rows), 1))()
    _call("lm_batch_colorimetry", start, delta, points, buffer, len(rows), observer, out, codes)
    return list(out[:len(rows)]), list(codes[:len(rows)])


__all__ = [name for name in dir() if not name.startswith("_")]
