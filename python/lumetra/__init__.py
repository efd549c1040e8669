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
  - ``MemoryError`` when the memory for a computation could not be had;
  - :class:`CCTError`, :class:`DominantWavelengthError` (``error``),
    :class:`CRIError` (``flag``), :class:`ColorFidelityError` (``status``), all
    ``ValueError``: no such quantity for the input;
  - :class:`ComputationError` (also an ``ArithmeticError``): a computation the
    library reports as failed (four-colour matrix, radiometric energy).

* A propagation of uncertainty (:class:`GumPropagation`,
  :class:`MonteCarloPropagation`) whose model, spectrum or options the library
  refuses raises :class:`InvalidInputError` with ``status``
  (:class:`MeasureStatus`) and ``component``; an :class:`UncertaintyResult`
  asked for a figure it lacks raises ``KeyError``, and for a figure undefined for
  the spectrum the exception of that figure's own function (:class:`CCTError`, ...).
* The measures added beside the classic ones (``FlickerStandards``,
  ``LightFlickermeter``, ``ColorFidelity``, ``AlphaOpic``, ``SpectrumReader``, the
  instrument chain) share one status, :class:`MeasureStatus`: the ``status``
  attribute of their exceptions and of their results, mapped to the exception
  classes above by one table (the README's "Failures" section).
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
computed again bit for bit when unpickled; not the objects with settings: Grating,
the filters, SpectrumReader, ResponseTimeEditor), and the package's functions pickle by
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
import os
import pathlib
import types as _types
from typing import Any, List, Tuple, Union

from . import _lumetra
from ._lumetra import *  # noqa: F401,F403 (the compiled classes and functions; _lumetra.pyi types them)
from . import batch  # noqa: F401,E402
from ._version import __version__  # noqa: F401,E402


#: The folder of the bundled sample files: CIE illuminants A, D65, F2, F7 and F11
#: in the library's spectrum format (``*.spd``) and a photodetector waveform
#: (``led_mains_ripple.csv``); see its README.md.
SAMPLES = pathlib.Path(__file__).resolve().parent / "samples"


def read_spectra(path: "str | os.PathLike[str]", **settings: Any) -> List[Tuple[str, Spectrum]]:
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


__all__ = sorted(name for name in vars(_lumetra) if not name.startswith("_")) + ["SAMPLES", "batch", "read_spectra"]


def _reduce_builtin(function: _types.BuiltinFunctionType) -> Union[str, Tuple[Any, ...]]:
    """Pickles the package's compiled functions and static methods by
    reference, as pickle does Python functions (a compiled function's default
    reduction names the capsule that holds it, which cannot be pickled). Other
    builtins keep theirs."""
    name = getattr(function, "__name__", "")
    if getattr(function, "__module__", None) == __name__:
        if globals().get(name) is function:
            return name
        # A static method, such as Spectrum.blackbody: by its class.
        for owner in vars(_lumetra).values():
            if isinstance(owner, type) and isinstance(vars(owner).get(name), staticmethod):
                if getattr(owner, name) is function:
                    return f"{owner.__qualname__}.{name}"
    reduced: Union[str, Tuple[Any, ...]] = function.__reduce__()
    return reduced


_copyreg.pickle(_types.BuiltinFunctionType, _reduce_builtin)  # type: ignore[arg-type]
