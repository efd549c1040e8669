"""Lumetra: light and colour measurement (spectra, colorimetry, RGB, flicker,
response time, filters, grating model) over the Lumetra1 class library.

Quantities come back as Python floats, tuples and NumPy arrays; spectra and
waveforms go in as NumPy arrays (anything ``numpy.asarray`` takes, converted to
float64). Wavelengths are in nm, temperatures in K, times in s, frequencies in Hz.

Errors
------
The rule is one and the same everywhere:

* A scalar function or method whose library counterpart reports a failure by a
  flag, status or false result raises a subclass of :class:`LumetraError`:

  - :class:`InvalidInputError` (also a ``ValueError``): input the library refuses
    (an invalid spectrum, mismatched grid or array shape, a rate not above 0);
  - :class:`ReadError` (also an ``OSError``): a file not read, with ``status``,
    ``line`` and ``path``;
  - :class:`CCTError`, :class:`DominantWavelengthError` (``error``),
    :class:`CRIError` (``flag``), :class:`ColorFidelityError` (``flag``), all
    ``ValueError``: no such quantity for the input;
  - :class:`ComputationError` (also an ``ArithmeticError``): a computation the
    library reports as failed (four-colour matrix, radiometric energy).

* A result that carries a warning is returned with it, not raised:
  ``CCTResult.far_from_locus``, ``DominantWavelengthResult.complementary``,
  ``Flicker.status`` (``FlickerStatus.NO_CYCLES``), the statuses of
  ``FlickerStandards`` and ``LightFlickermeter``.
* The batch functions of :mod:`lumetra.batch` never raise for one row: a row
  without a result holds NaN, and the function returns the status codes beside
  the figures. They raise only for arguments that are wrong as a whole.
* No function returns None for a failure.

Arguments
---------
An enumeration argument takes the member (``lumetra.Observer.CIE1964``), its name as
a string in any case (``"cie1964"``, ``"judd_vos"``), the aliases its class lists
(``separator=";"``) or its integer value; anything else raises ``TypeError`` naming
the parameter and what it accepts, an unknown string ``InvalidInputError``. Arrays
are anything ``numpy.asarray`` makes an array of real numbers from; complex, string
and object arrays raise ``TypeError``.

Pickling
--------
Every value and result type pickles (results by the input they were computed from,
computed again bit for bit when unpickled), and the package's functions pickle by
reference like Python functions, so ``dask``'s ``client.submit(lumetra.cri, s)``
works.

Debug messages
--------------
The library's debug messages (such as "Noise iterations") stay off unless
``lumetra.set_verbose(True)``; the ``QT_LOGGING_RULES`` environment variable, when
set, takes precedence.

Threads
-------
The computations release the GIL. Value objects (Spectrum, Tristimulus,
ColorProfile, ...) may be read from several threads at once; objects with
settings that change (ResponseTimeEditor, the filters, Grating, SpectrumReader)
are used by one thread at a time.
"""

import copyreg as _copyreg
import types as _types

from ._lumetra import (  # noqa: F401
    AlphaOpic,
    CCTError,
    CCTResult,
    ColorFidelity,
    ColorFidelityError,
    ColorProfile,
    ComputationError,
    CRIError,
    CRIResult,
    DigitalFilter,
    DominantWavelengthError,
    DominantWavelengthResult,
    FilterFamily,
    FilterType,
    Flicker,
    FlickerStandards,
    FlickerStatus,
    FourColorMatrix,
    Grating,
    IIRFilter,
    InvalidInputError,
    Lab,
    LightFlickermeter,
    LimitFilter,
    LumetraError,
    Luv,
    MovingAverageFilter,
    Observer,
    ReadError,
    ResponseTimeEditor,
    ResponseTimeFilter,
    ResponseTimeMode,
    Spectrum,
    SpectrumReader,
    TemporalSimulation,
    TransitionMode,
    Tristimulus,
    cct_from_upvp,
    cct_from_uv,
    cct_from_xy,
    cct_mccamy,
    cct_to_uv,
    cri,
    delta_e_2000,
    delta_e_94,
    delta_e_ab,
    delta_e_cmc,
    delta_e_uv,
    delta_h_ab,
    delta_h_uv,
    dominant_wavelength,
    gamma_decode,
    gamma_encode,
    is_verbose,
    planckian_uv,
    planckian_xy,
    rec709_decode,
    rec709_encode,
    rec2020_decode,
    rec2020_encode,
    rgb_to_xyz,
    set_verbose,
    srgb_decode,
    srgb_encode,
    upvp_to_uv,
    upvp_to_xy,
    uv_to_upvp,
    uv_to_xy,
    xy_to_upvp,
    xy_to_uv,
    xyz_to_rgb,
    xyz_to_upvp,
    xyz_to_uv,
    xyz_to_xy,
)
from . import batch  # noqa: F401,E402
from ._version import __version__  # noqa: F401,E402


def read_spectra(path, **settings):
    """Reads a spectrum file with :class:`SpectrumReader`: a list of (name, Spectrum).

    Keyword arguments set the reader's attributes (``separator``,
    ``decimal_mark``, ``wavelength_column``, ``value_column_names``, ``step``, ...).
    Raises :class:`ReadError` with the reader's status and line.
    """
    reader = SpectrumReader()
    for name, value in settings.items():
        if not hasattr(reader, name):
            raise InvalidInputError(f"SpectrumReader has no setting {name!r}")
        setattr(reader, name, value)
    return reader.read(str(path))


__all__ = [name for name in dir() if not name.startswith("_")]


def _reduce_builtin(function):
    """Pickles the package's compiled functions by reference, as pickle does
    Python functions (a compiled function's default reduction names the capsule
    that holds it, which cannot be pickled). Other builtins keep theirs."""
    name = getattr(function, "__name__", None)
    if getattr(function, "__module__", None) == __name__ and globals().get(name) is function:
        return name
    return function.__reduce__()


_copyreg.pickle(_types.BuiltinFunctionType, _reduce_builtin)
