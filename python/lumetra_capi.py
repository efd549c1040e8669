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


# The layouts the library was built with (checked there at compile time).
RECORD_SIZES = {
    lm_flicker_filter_t: 24,
    lm_flicker_data_t: 96,
    lm_responsetime_settings_t: 48,
    lm_responsetime_data_t: 88,
    lm_dominantwavelength_t: 56,
}
for _record, _size in RECORD_SIZES.items():
    if ctypes.sizeof(_record) != _size:
        raise ImportError("%s is %d bytes here, the library's is %d"
                          % (_record.__name__, ctypes.sizeof(_record), _size))

_double_p = ctypes.POINTER(ctypes.c_double)
_int32_p = ctypes.POINTER(ctypes.c_int32)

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
        text = strerror(code)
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


__all__ = [name for name in dir() if not name.startswith("_")]
