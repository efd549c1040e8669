"""Batch entry points over 2-D NumPy arrays: one spectrum (or waveform) a row,
all rows on one grid.

Each function loops in C++ with the GIL released, so calls from several threads
of one process run in parallel, and so do Dask's workers (see the README). A
row that has no result holds NaN and its status code; the functions raise
:class:`lumetra.InvalidInputError` only for arguments wrong as a whole (an
array that is not 2-D, rows that do not fit the grid, a bad grid or rate).

A row holding a NaN or infinite amplitude has no colorimetric result (the
library gives zeros for such a spectrum): its figures are NaN, with the
failure code where the function returns one.

The rows of ``amplitudes`` hold the grid ``start, start + delta, ... <= end``
(nm): ``int((end - start) / delta + 1)`` columns. Rows sampled at other
wavelengths (an uneven scale, such as a spectrometer's pixel wavelengths) are
given with the wavelength array in place of ``start`` and no ``end``: the rows
are brought onto a grid as ``Spectrum(wavelengths, values, step)`` does (kept on
an even scale, otherwise interpolated linearly onto the multiples of ``delta``,
1 nm by default, within the measured range); ``on_grid`` gives that grid.
"""

from typing import Any, Dict, Optional, Sequence, Tuple, Union

import numpy
import numpy.typing

from ._lumetra import _batch as _b
from ._lumetra import Observer, SpectralUncertainty, SpectralUncertaintyComponent, UncertaintyFigure, UncertaintyOptions

_Array = numpy.typing.NDArray[numpy.float64]
_Flags = numpy.typing.NDArray[numpy.int8]
_ObserverArgument = Union[Observer, str, int]
_Start = Union[float, numpy.typing.ArrayLike]
_Figures = Union[UncertaintyFigure, str, int, Sequence[Union[UncertaintyFigure, str, int]], None]

__all__ = [
    "on_grid",
    "tristimulus",
    "chromaticity",
    "xyz_to_chromaticity",
    "cct",
    "cct_from_chromaticity",
    "cri",
    "color_fidelity",
    "alpha_opic",
    "flicker",
    "flicker_standards",
    "uncertainty",
]


def on_grid(amplitudes: numpy.typing.ArrayLike, wavelengths: numpy.typing.ArrayLike,
            step: float = 0.0) -> Tuple[_Array, float, float, float]:
    """Rows sampled at the given wavelengths (rising or falling) on a grid:
    (rows, start, end, delta), the rows kept on an even scale, otherwise
    interpolated linearly between neighbouring samples onto the multiples of
    step (0: 1 nm) within the measured range, as Spectrum(wavelengths, values)."""
    rows, start, end, delta = _b.on_grid(amplitudes, wavelengths, step)
    return rows, start, end, delta


def _grid(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float],
          delta: Optional[float]) -> Tuple[numpy.typing.ArrayLike, float, float, float]:
    if end is None:
        return on_grid(amplitudes, start, 0.0 if delta is None else delta)
    if delta is None:
        raise TypeError("delta (the step of the grid, nm) is needed with start and end")
    return amplitudes, float(numpy.asarray(start)), end, delta


def tristimulus(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
        delta: Optional[float] = None, observer: _ObserverArgument = Observer.CIE1931) -> _Array:
    """X, Y, Z of every row, as an (n, 3) array (what Spectrum.tristimulus gives)."""
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    return _b.tristimulus(amplitudes, start, end, delta, observer)


def chromaticity(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
        delta: Optional[float] = None, observer: _ObserverArgument = Observer.CIE1931, space: str = "xy") -> _Array:
    """Chromaticity of every row as an (n, 2) array; space is "xy", "uv" or "upvp"."""
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    return _b.chromaticity(amplitudes, start, end, delta, observer, space)


def xyz_to_chromaticity(xyz: numpy.typing.ArrayLike, space: str = "xy") -> _Array:
    """Chromaticity of every row of an (n, 3) array of X, Y, Z, as (n, 2)."""
    return _b.xyz_to_chromaticity(xyz, space)


def cct(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
        delta: Optional[float] = None, method: str = "table") -> Tuple[_Array, _Array, _Flags]:
    """CCT (K) and Duv of every row, on the CIE 1931 observer.

    method as for lumetra.cct_from_uv: "table" (Robertson's search over the
    isotemperature table, the library's CCT), "ohno2014" or "robertson" (the
    fine Planckian table, to a fraction of a kelvin). Returns (cct, duv, flag),
    three arrays of length n. flag is 0 (found), 2 (far from the Planckian
    locus: the CCT means little) or -1 (none: cct and duv NaN).
    """
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    first, second, flag = _b.cct(amplitudes, start, end, delta, method)
    return first, second, flag


def cct_from_chromaticity(points: numpy.typing.ArrayLike, space: str = "xy",
                          method: str = "table") -> Tuple[_Array, _Array, _Flags]:
    """CCT and Duv of every row of an (n, 2) array of chromaticities; as cct()."""
    first, second, flag = _b.cct_from_chromaticity(points, space, method)
    return first, second, flag


def cri(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
        delta: Optional[float] = None, reference_temperature: float = 5000.0) -> Tuple[_Array, _Array, _Flags]:
    """CIE 13.3 colour rendering of every row against its synthesised reference.

    Returns (ra, r, flag): Ra (n,), R1 ... R14 (n, 14) and the CRI error flag (n,)
    (0 success; -1 ReferenceUnavailable, -2 InvalidTemperature, -3 StartTooHigh,
    -4 EndTooLow, -5 DegenerateChromaticity, -6 NoMemory, with NaN figures).
    """
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    first, second, flag = _b.cri(amplitudes, start, end, delta, reference_temperature)
    return first, second, flag


def alpha_opic(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
               delta: Optional[float] = None) -> Dict[str, numpy.typing.NDArray[numpy.generic]]:
    """The α-opic quantities of CIE S 026 of every row (lumetra.AlphaOpic).

    Returns a dict: illuminance (n,) in lx, irradiance (n, 5) in W/m², efficacy
    (n, 5) in mW/lm, edi (n, 5) in lx and der (n, 5), the columns in the order of
    lumetra.AlphaOpic.QUANTITIES (sc, mc, lc, rh, mel), status (n,) (the
    lumetra.MeasureStatus of each row; a row other than OK has NaN figures) and
    flags (n,) (the AlphaOpic coverage flags; a row with RATIO_UNDEFINED has NaN
    efficacy and der). For a radiance the same numbers
    are radiances, luminances in cd/m² and EDLs.
    """
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    return _b.alpha_opic(amplitudes, start, end, delta)


def color_fidelity(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
                   delta: Optional[float] = None) -> Tuple[_Array, _Array, _Flags]:
    """CIE 2017 colour fidelity Rf and TM-30 gamut index Rg of every row.

    Returns (rf, rg, flag), arrays of length n; flag is the lumetra.MeasureStatus of
    the row (0 OK; INVALID_SPECTRUM, RANGE_NOT_COVERED, NON_FINITE_VALUE,
    NEGATIVE_VALUE, NO_LIGHT, TEMPERATURE_OUT_OF_RANGE, EMPTY_HUE_BIN, NO_MEMORY
    with NaN figures).
    """
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    first, second, flag = _b.color_fidelity(amplitudes, start, end, delta)
    return first, second, flag


def flicker(waveforms: numpy.typing.ArrayLike, sampling_rate: float,
            max_search_frequency: float = 120.0) -> Dict[str, numpy.typing.NDArray[numpy.generic]]:
    """Flicker metrics of every row of an (n, samples) array of waveforms.

    Returns a dict of arrays of length n: flicker_frequency (Hz), percent_flicker
    (%), flicker_index, modulation_amplitude, flicker_level (dB) and status
    (0 OK, 1 NO_CYCLES: no whole cycle or steady light, the cycle metrics 0).
    """
    return _b.flicker(waveforms, sampling_rate, max_search_frequency)


def flicker_standards(waveforms: numpy.typing.ArrayLike, sampling_rate: float,
                      fundamental: float = 0.0) -> Dict[str, numpy.typing.NDArray[numpy.generic]]:
    """The lighting standards' flicker metrics of every row (lumetra.FlickerStandards).

    fundamental (Hz) > 0 is taken as given; 0 finds it in each row's spectrum.
    Returns a dict of arrays of length n: fundamental_frequency, percent_flicker
    and flicker_index (IES), ieee1789_low_risk_margin, ieee1789_no_effect_margin,
    svm, and the codes ies_status, ieee1789_region, ieee1789_status, svm_status
    (the values of lumetra.MeasureStatus and FlickerStandards.Ieee1789Region).
    """
    return _b.flicker_standards(waveforms, sampling_rate, fundamental)


def uncertainty(amplitudes: numpy.typing.ArrayLike, start: _Start, end: Optional[float] = None,
                delta: Optional[float] = None, model: Optional[SpectralUncertainty] = None,
                figures: _Figures = None, method: str = "gum", options: Optional[UncertaintyOptions] = None,
                uncertainties: Optional[numpy.typing.ArrayLike] = None, relative: bool = False,
                kind: Union[SpectralUncertaintyComponent.Kind, str, int] = "independent") -> Dict[str, Any]:
    """The figures of every row with their uncertainties (lumetra.GumPropagation or,
    with method="monte_carlo", lumetra.MonteCarloPropagation).

    Every row is propagated under the one model (None: no component), and when
    uncertainties, an (n, points) array, is given, under that row's standard
    uncertainties as one more component: independent between wavelengths (kind
    "independent") or fully correlated ("fully_correlated"), absolute or, with
    relative, fractions of the amplitude. With wavelengths in place of start the
    uncertainties are brought onto the grid as the amplitudes are (an uneven scale
    interpolates them linearly, which understates independent noise). figures as for
    GumPropagation.propagate (None: the tristimulus group).

    Returns a dict: figures (a tuple of the m figures' names, in enumeration order:
    the column order), estimate, standard_uncertainty and expanded_uncertainty
    (n, m), symmetric_interval and shortest_interval (n, m, 2; low, high),
    covariance (n, m, m; NaN across the GUM's groups), flag (n, m: each figure
    class's flag), trials (n,), status (n,: the values of lumetra.MeasureStatus)
    and failed_component (n,). A row the model refuses (a NaN amplitude, sizes that
    do not match) holds NaN figures and its status; a figure undefined for a row
    (CCT far from the locus) holds NaN with its flag. Each row gives what the
    one-spectrum call gives, bit for bit.
    """
    if uncertainties is not None and end is None:
        on_wavelengths = numpy.asarray(uncertainties, dtype=numpy.float64)
        uncertainties = on_grid(on_wavelengths, start, 0.0 if delta is None else delta)[0]
    amplitudes, start, end, delta = _grid(amplitudes, start, end, delta)
    return _b.uncertainty(amplitudes, start, end, delta, model, figures, method, options, uncertainties, relative,
                          kind)
