"""A small user of the package, checked with mypy --strict against the stubs
(python/tests/test_typing.py); it runs as well."""

import numpy as np

import lumetra
from lumetra import batch

s = lumetra.Spectrum(380, 780, 5, np.linspace(1.0, 1.16, 81))
t: lumetra.Tristimulus = s.tristimulus("cie1931")
x, y = t.xy
cct: float = t.cct(method="ohno2014").cct
ra: float = lumetra.cri(s).ra
reader = lumetra.SpectrumReader()
# (mypy 1.0 types an attribute's assignment by its getter: the member, although
# the setter also takes ";" at run time.)
reader.separator = lumetra.SpectrumReader.Separator.SEMICOLON
reader.decimal_mark = lumetra.SpectrumReader.DecimalMark.COMMA
flicker = lumetra.Flicker(2.0 + np.sin(np.arange(1000) / 10.0), 1000.0)
status: lumetra.FlickerStatus = flicker.status
xyz = batch.tristimulus(np.vstack([s.amplitudes, s.amplitudes]), 380, 780, 5)
rows_cct, rows_duv, rows_flag = batch.cct(np.vstack([s.amplitudes]), 380, 780, 5)
total: float = float(xyz.sum()) + float(rows_cct[0]) + x + y + cct + ra
try:
    lumetra.cct_from_xy(0.0, 0.0)
except lumetra.CCTError as error:
    message: str = str(error)
print(f"{total:.3f}", status.name)
u, v = lumetra.xy_to_uv(np.array([0.3127, 0.44757]), np.array([0.3290, 0.40745]))
lab: "np.typing.NDArray[np.float64]" = lumetra.xyz_to_lab(np.array([[20.0, 30.0, 40.0]]), [95.047, 100.0, 108.883])
encoded = lumetra.srgb_encode(np.linspace(0.0, 1.0, 5))
print(u, v, lab.shape, encoded.shape)
model = lumetra.SpectralUncertainty([lumetra.SpectralUncertaintyComponent.independent(0.005, relative=True),
                                     lumetra.SpectralUncertaintyComponent.wavelength_shift(0.2)])
measured = lumetra.GumPropagation.propagate(s, model, ["x", "CCT"], lumetra.UncertaintyOptions(coverage_factor=2))
expanded: float = measured.expanded_uncertainty("CCT")
model_status, component = model.check(s)
rows_u = batch.uncertainty(np.vstack([s.amplitudes]), 380, 780, 5, model, ["CCT"])
print(f"{expanded:.3f}", measured.status.name, model_status.name, component, rows_u["figures"])
