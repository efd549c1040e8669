"""The uncertainty binding: the model, both propagations and their validation,
the batch form and pickling, against NumPy computed here from the package's own
colour-matching table (data/cie/cie1931_2deg_1nm.csv)."""

import pickle

import numpy as np
import pytest

import lumetra
from conftest import CIE
from lumetra import SpectralUncertaintyComponent as Component

# CIE 15:2018: X = Km Σ S(λ) x̄(λ) Δλ with Km = 683.002 lm/W (as the library uses it).
KM = 683.002
CMF = np.loadtxt(CIE / "cie1931_2deg_1nm.csv", delimiter=",", skiprows=1)
WAVELENGTHS = CMF[:, 0]
# A Planckian lamp at 2856 K (CIE illuminant A's temperature) on the table's grid, 360-830 nm.
C2 = 1.4388e7  # nm K, the second radiation constant of CIE 15
PLANCK = 1e15 / (WAVELENGTHS**5 * np.expm1(C2 / (2856.0 * WAVELENGTHS)))
LAMP = lumetra.Spectrum(360, 830, 1, PLANCK)
CHROMATIC = ["x", "y", "u'", "v'", "CCT", "Duv", "dominant wavelength", "purity"]
FEW_TRIALS = dict(trials=400, batch_size=400, threads=2)


def propagate(method, spectrum, model, figures, **settings):
    options = lumetra.UncertaintyOptions(**{**FEW_TRIALS, **settings})
    propagation = lumetra.GumPropagation if method == "gum" else lumetra.MonteCarloPropagation
    return propagation.propagate(spectrum, model, figures, options)


@pytest.mark.parametrize("method", ["gum", "monte_carlo"])
def test_a_fully_correlated_level_scales_the_sums_and_leaves_ratios_alone(method):
    model = lumetra.SpectralUncertainty([Component.fully_correlated(0.01, relative=True)])
    figures = ["X", "Y", "Z"] + CHROMATIC + ["Ra", "R9", "mel DER"]
    r = propagate(method, LAMP, model, figures)
    assert r.status == lumetra.MeasureStatus.OK and len(r) == len(figures)
    for name in CHROMATIC + ["Ra", "R9", "mel DER"]:
        assert r.standard_uncertainty(name) <= 1e-9 * max(1.0, abs(r.estimate(name))), name
    # X, Y, Z move in proportion: u = 1 % of the figure (exactly by the GUM,
    # within the spread of 400 draws by Monte Carlo), fully correlated.
    rtol = 1e-12 if method == "gum" else 0.15
    for name in ("X", "Y", "Z"):
        np.testing.assert_allclose(r.standard_uncertainty(name), 0.01 * r.estimate(name), rtol=rtol)
    np.testing.assert_allclose(r.correlation("X", "Z"), 1.0, rtol=1e-9)


def weights():
    """Km Δλ x̄, ȳ, z̄ on the lamp's 1 nm grid, from the CIE table."""
    return KM * 1.0 * CMF[:, 1:4].T


@pytest.mark.parametrize(
    "component, u",
    [
        (Component.independent(0.002 * PLANCK + 0.05, relative=False), 0.002 * PLANCK + 0.05),
        (Component.independent(0.004, relative=True), 0.004 * PLANCK),
    ],
    ids=["absolute per sample", "relative"],
)
def test_independent_noise_gives_the_weighted_root_sum_of_squares(component, u):
    r = lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty([component]),
                                         ["X", "Y", "Z", "x", "y"])
    w = weights()
    covariance = (w * u**2) @ w.T  # Σᵢ wₐᵢ w_bᵢ uᵢ²
    np.testing.assert_allclose(r.standard_uncertainties[:3], np.sqrt(np.diag(covariance)), rtol=1e-12)
    np.testing.assert_allclose(r.covariance_matrix[:3, :3], covariance, rtol=1e-12)
    # x, y by the law of propagation through x = X / (X + Y + Z), y = Y / (X + Y + Z).
    X, Y, Z = w @ PLANCK
    s = X + Y + Z
    jacobian = np.array([[Y + Z, -X, -X], [-Y, X + Z, -Y]]) / s**2
    np.testing.assert_allclose(r.covariance_matrix[3:, 3:], jacobian @ covariance @ jacobian.T, rtol=1e-9)
    assert [f.name for f in r.figures] == ["X", "Y", "Z", "x", "y"]


DELTA = WAVELENGTHS[:, None] - WAVELENGTHS[None, :]
T = (WAVELENGTHS - WAVELENGTHS[0]) / (WAVELENGTHS[-1] - WAVELENGTHS[0])
U = 0.003 * PLANCK  # 0.3 % of the lamp


@pytest.mark.parametrize(
    "component, covariance",
    [
        (Component.fully_correlated(0.003, relative=True), np.outer(U, U)),
        (Component.correlation_length(U, 25.0, "exponential"), np.outer(U, U) * np.exp(-abs(DELTA) / 25.0)),
        (Component.correlation_length(0.003, 25.0, "gaussian", relative=True),
         np.outer(U, U) * np.exp(-DELTA**2 / (2 * 25.0**2))),
        # Σₖ cos(π k Δt) / order: Fourier terms of random amplitude and phase (Kärhä et al. 2017).
        (Component.smooth_deviation(0.003, order=4, relative=True),
         np.outer(U, U) * sum(np.cos(np.pi * k * (T[:, None] - T[None, :])) for k in range(1, 5)) / 4),
        (Component.correlated(U, np.exp(-abs(DELTA) / 10.0)), np.outer(U, U) * np.exp(-abs(DELTA) / 10.0)),
        (Component.covariance(np.outer(U, U) * np.exp(-abs(DELTA) / 40.0)), np.outer(U, U) * np.exp(-abs(DELTA) / 40.0)),
    ],
    ids=["fully correlated", "exponential length", "gaussian length", "smooth", "correlation matrix", "covariance"],
)
def test_correlated_components_propagate_as_their_dense_covariance(component, covariance):
    r = lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty([component]), ["X", "Y", "Z"])
    w = weights()
    np.testing.assert_allclose(r.covariance_matrix, w @ covariance @ w.T, rtol=1e-9)


def test_gum_and_a_small_monte_carlo_agree_on_a_nearly_linear_model():
    model = lumetra.SpectralUncertainty([
        Component.independent(0.001, relative=True),
        Component.smooth_deviation(0.001, order=3, relative=True),
        Component.correlation_length(0.001, 20.0, "gaussian", relative=True),
        Component.wavelength_shift(0.02),
    ])
    # (Not Duv: Robertson's Duv is piecewise linear between isotemperature lines,
    # and on the locus its slope at the point is not its mean slope over the
    # draws; the uncertainty guide says so.)
    figures = ["Y", "x", "y", "CCT"]
    gum = lumetra.GumPropagation.propagate(LAMP, model, figures)
    mc = propagate("monte_carlo", LAMP, model, figures, trials=4000, batch_size=4000, seed=11)
    assert mc.trials == 4000 and mc.method == lumetra.UncertaintyResult.Method.MONTE_CARLO
    # 4000 draws estimate u to about 1.1 % (1 / √(2 N)); 8 % leaves room for seven of those.
    np.testing.assert_allclose(mc.standard_uncertainties, gum.standard_uncertainties, rtol=0.08)
    np.testing.assert_allclose(mc.estimates, gum.estimates, atol=0.2 * gum.standard_uncertainties.max())
    np.testing.assert_allclose(mc.correlation("x", "y"), gum.correlation("x", "y"), atol=0.1)
    # The validation compares y ± kₚ u with the Monte Carlo's symmetric interval (GUM S1 8).
    check = lumetra.GumValidation(gum, mc, 2)
    kp = lumetra.GumPropagation.normal_coverage_factor(0.95)
    np.testing.assert_allclose(kp, 1.959963985, rtol=1e-9)
    for name in figures:
        y, u = gum.estimate(name), gum.standard_uncertainty(name)
        low, high = mc.symmetric_interval(name)
        np.testing.assert_allclose(check.low_difference(name), abs(y - kp * u - low), rtol=1e-12)
        np.testing.assert_allclose(check.high_difference(name), abs(y + kp * u - high), rtol=1e-12)
        assert check.is_valid(name) == (max(check.low_difference(name), check.high_difference(name))
                                        <= check.tolerance(name))


def test_repair_moves_a_matrix_to_the_nearest_valid_one_and_says_how_far():
    spectrum = lumetra.Spectrum(500, 502, 1, [1.0, 2.0, 3.0])
    bad = np.array([[1.0, 0.9, -0.9], [0.9, 1.0, 0.9], [-0.9, 0.9, 1.0]])  # eigenvalue -0.8
    component = Component.correlated(0.01, bad, relative=True)
    assert component.check(3) == lumetra.MeasureStatus.NOT_SEMIDEFINITE
    fixed, distance = component.repaired()
    assert np.linalg.eigvalsh(fixed.matrix).min() > -1e-9
    np.testing.assert_allclose(np.diag(fixed.matrix), 1.0, atol=1e-9)
    np.testing.assert_allclose(distance, np.linalg.norm(fixed.matrix - bad), rtol=1e-9)
    model = lumetra.SpectralUncertainty([component], repairs_matrices=True)
    assert model.check(spectrum) == (lumetra.MeasureStatus.OK, -1)
    r = lumetra.GumPropagation.propagate(spectrum, model, "X")
    np.testing.assert_allclose(r.repair_distance, distance, rtol=1e-12)


def status_of(call):
    with pytest.raises(lumetra.InvalidInputError) as info:
        call()
    return info.value.status, info.value.component


NAN_LAMP = lumetra.Spectrum(360, 830, 1, np.where(WAVELENGTHS == 500, np.nan, PLANCK))


def gum_of(*components, spectrum=LAMP, **settings):
    options = lumetra.UncertaintyOptions(**settings)
    return lambda: lumetra.GumPropagation.propagate(spectrum, lumetra.SpectralUncertainty(list(components)),
                                                    ["x"], options)


S = lumetra.MeasureStatus


@pytest.mark.parametrize(
    "call, status, component",
    [
        (gum_of(Component.independent(0.01, True), Component.independent(-0.01)), S.NEGATIVE_VALUE, 1),
        (gum_of(Component.fully_correlated(np.nan)), S.NON_FINITE_VALUE, 0),
        (gum_of(Component.independent(np.ones(5))), S.SIZE_MISMATCH, 0),
        (gum_of(Component.correlated(0.01, np.triu(np.ones((471, 471))))), S.NOT_SYMMETRIC, 0),
        (gum_of(Component.correlation_length(0.01, -1.0)), S.INVALID_PARAMETER, 0),
        (gum_of(Component.smooth_deviation(0.01, order=0)), S.INVALID_PARAMETER, 0),
        (gum_of(coverage_probability=1.5), S.INVALID_SETTINGS, -1),
        (gum_of(Component.independent(0.01), spectrum=NAN_LAMP), S.INVALID_SPECTRUM, -1),
        (lambda: Component.covariance(np.broadcast_to(0.0, (9000, 9000))), S.TOO_MANY_SAMPLES, -1),
    ],
    ids=["negative", "not finite", "size", "not symmetric", "length", "order", "settings", "NaN amplitude",
         "too large"],
)
def test_refused_models_raise_with_status_and_component(call, status, component):
    assert status_of(call) == (status, component)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: Component.correlated(0.01, np.ones((3, 4))), lumetra.InvalidInputError),
        (lambda: Component.independent(np.ones((2, 2))), lumetra.InvalidInputError),
        (lambda: lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), "foo"),
         lumetra.InvalidInputError),
        (lambda: lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), [1.5]), TypeError),
        (lambda: lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), [True]), TypeError),
        (lambda: lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), 99), lumetra.InvalidInputError),
        (lambda: lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), []), lumetra.InvalidInputError),
        (lambda: lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), "x").estimate("y"), KeyError),
        (lambda: lumetra.GumValidation(*[lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty())] * 2),
         lumetra.InvalidInputError),
        (lambda: lumetra.batch.uncertainty(np.ones((2, 81)), 380, 780, 5, method="bayes"), lumetra.InvalidInputError),
        (lambda: lumetra.batch.uncertainty(np.ones((2, 81)), 380, 780, 5, uncertainties=np.ones((2, 80))),
         lumetra.InvalidInputError),
    ],
    ids=["non-square correlation", "2-D uncertainties", "unknown figure", "figure of a float", "figure of a bool",
         "figure out of range", "no figures",
         "figure not asked for", "two GUM results", "unknown method", "row uncertainties of another shape"],
)
def test_bad_arguments_raise(call, error):
    with pytest.raises(error):
        call()


@pytest.mark.parametrize(
    "name, error",
    [("x", lumetra.ComputationError), ("CCT", lumetra.CCTError), ("Duv", lumetra.CCTError),
     ("CCT (Ohno 2014)", lumetra.CCTError), ("centroid", lumetra.ComputationError),
     ("dominant wavelength", lumetra.DominantWavelengthError), ("Ra", lumetra.CRIError),
     ("Rf", lumetra.ColorFidelityError), ("mel EDI", lumetra.InvalidInputError)],
)
def test_a_figure_undefined_for_the_spectrum_raises_its_own_error(name, error):
    black = lumetra.Spectrum(360, 830, 1, np.zeros(471))
    model = lumetra.SpectralUncertainty([Component.independent(0.01)])
    r = lumetra.GumPropagation.propagate(black, model, ["X", name])
    assert r.estimate("X") == 0.0 and r.standard_uncertainty("X") > 0.0
    assert not r.is_defined(name) and np.isnan(r.estimates[1]) and not r.defined[1]
    for access in (r.estimate, r.standard_uncertainty, r.symmetric_interval):
        with pytest.raises(error):
            access(name)


def test_figures_go_by_member_name_and_value():
    F = lumetra.UncertaintyFigure
    cases = [("X", F.X), ("x", F.x), ("Y", F.Y), ("y", F.y), ("u'", F.u_prime), ("V'", F.v_prime), ("v_prime", F.v_prime),
             ("CCT", F.CCT), ("cct", F.CCT), ("Duv", F.DUV), ("dominant wavelength", F.DOMINANT_WAVELENGTH),
             ("CCT (Ohno 2014)", F.CCT_OHNO), ("duv_ohno", F.DUV_OHNO), ("centroid", F.CENTROID),
             ("mel EDI", F.MEL_EDI), ("MEL_EDI", F.MEL_EDI), ("sc irradiance", F.SC_IRRADIANCE), ("R9", F.R9),
             ("Rf", F.RF), (int(F.RG), F.RG), (np.int64(int(F.PURITY)), F.PURITY), (F.RA, F.RA)]
    r = lumetra.GumPropagation.propagate(LAMP, lumetra.SpectralUncertainty(), [c[0] for c in cases])
    for given, member in cases:
        assert given in r and member in r.figures
        assert r.estimate(given) == r.estimate(member)
    assert [lumetra.uncertainty_figure_name(f) for f in (F.u_prime, F.MEL_EDI, F.R9)] == ["u'", "mel EDI", "R9"]
    assert all(lumetra.uncertainty_figure_name(lumetra.uncertainty_figure_name(f)) == lumetra.uncertainty_figure_name(f)
               for f in lumetra.all_figures())
    assert lumetra.tristimulus_figures()[-1] == F.DUV_OHNO and len(lumetra.all_figures()) == len(F.__members__)


def random_lamps(rows, seed):
    rng = np.random.default_rng(seed)
    temperatures = rng.uniform(2500, 6500, (rows, 1))
    return 1e15 / (WAVELENGTHS**5 * np.expm1(C2 / (temperatures * WAVELENGTHS)))


@pytest.mark.parametrize("method", ["gum", "monte_carlo"])
def test_batch_rows_equal_single_calls(method):
    rows = random_lamps(4, seed=5)
    rows[2, 100] = np.nan
    noise = 0.003 * rows + 0.01
    noise[2] = 0.01
    model = lumetra.SpectralUncertainty([Component.smooth_deviation(0.01, 3, True), Component.wavelength_shift(0.1)])
    options = lumetra.UncertaintyOptions(**FEW_TRIALS)
    figures = ["CCT", "x", "y", "Y"]
    out = lumetra.batch.uncertainty(rows, 360, 830, 1, model, figures, method, options, uncertainties=noise)
    assert out["figures"] == ("Y", "x", "y", "CCT")
    assert out["status"].tolist() == [0, 0, int(S.INVALID_SPECTRUM), 0]
    assert np.isnan(out["estimate"][2]).all() and np.isnan(out["covariance"][2]).all()
    propagation = lumetra.GumPropagation if method == "gum" else lumetra.MonteCarloPropagation
    for r in (0, 1, 3):
        single_model = lumetra.SpectralUncertainty(model.components + [Component.independent(noise[r])])
        single = propagation.propagate(lumetra.Spectrum(360, 830, 1, rows[r]), single_model, figures, options)
        np.testing.assert_array_equal(out["estimate"][r], single.estimates)
        np.testing.assert_array_equal(out["standard_uncertainty"][r], single.standard_uncertainties)
        np.testing.assert_array_equal(out["expanded_uncertainty"][r], single.expanded_uncertainties)
        np.testing.assert_array_equal(out["symmetric_interval"][r], single.symmetric_intervals)
        np.testing.assert_array_equal(out["shortest_interval"][r], single.shortest_intervals)
        np.testing.assert_array_equal(out["covariance"][r], single.covariance_matrix)
        np.testing.assert_array_equal(out["flag"][r], single.flags)
        assert out["trials"][r] == single.trials
    # Wavelengths in place of the grid: the same rows.
    again = lumetra.batch.uncertainty(rows, WAVELENGTHS, model=model, figures=figures, method=method,
                                      options=options, uncertainties=noise)
    np.testing.assert_array_equal(again["estimate"], out["estimate"])


def test_monte_carlo_keeps_draws_and_is_reproducible_on_any_number_of_threads():
    model = lumetra.SpectralUncertainty([Component.independent(0.01, True)])
    one = propagate("monte_carlo", LAMP, model, ["x", "CCT"], threads=1, keep_draws=True, trials=300, batch_size=300)
    many = propagate("monte_carlo", LAMP, model, ["x", "CCT"], threads=4, keep_draws=True, trials=300, batch_size=300)
    np.testing.assert_array_equal(one.draws("CCT"), many.draws("CCT"))
    draws = one.draws("x")
    assert draws.shape == (300,) and draws.dtype == np.float64
    np.testing.assert_allclose(one.estimate("x"), draws.mean(), rtol=1e-12)
    np.testing.assert_allclose(one.standard_uncertainty("x"), draws.std(ddof=1), rtol=1e-9)


def result_arrays(r):
    return [r.estimates, r.standard_uncertainties, r.covariance_matrix, r.symmetric_intervals, r.shortest_intervals,
            r.flags, r.trials, r.coverage_factor, [f.name for f in r.figures]]


def test_values_and_results_pickle():
    model = lumetra.SpectralUncertainty([
        Component.correlation_length(np.full(471, 0.002), 15.0, "exponential", True),
        Component.correlated(0.01, np.eye(471)),
        Component.wavelength_shift(0.05),
    ], repairs_matrices=True)
    options = lumetra.UncertaintyOptions(seed=9, coverage_factor=3, **FEW_TRIALS)
    gum = lumetra.GumPropagation.propagate(LAMP, model, ["x", "y", "CCT"], options)
    gum.coverage_factor = 2.5
    mc = lumetra.MonteCarloPropagation.propagate(LAMP, model, ["x", "y", "CCT"], options)
    validation = lumetra.GumValidation(gum, mc, 1)
    for value in (model, options, model.components[0]):
        copy = pickle.loads(pickle.dumps(value))
        assert copy == value and repr(copy) == repr(value)
    for value in (gum, mc):
        copy = pickle.loads(pickle.dumps(value))
        for a, b in zip(result_arrays(copy), result_arrays(value)):
            np.testing.assert_array_equal(a, b)
    copy = pickle.loads(pickle.dumps(validation))
    assert [copy.is_valid(f) for f in copy.figures] == [validation.is_valid(f) for f in validation.figures]
    assert repr(copy) == repr(validation) and copy.significant_digits == 1
    assert repr(gum).startswith("UncertaintyResult(method=Method.GUM, status=MeasureStatus.OK, x=0.44")


def test_batch_row_uncertainties_take_their_kind_and_relative_setting():
    rows = random_lamps(3, seed=2)
    out = lumetra.batch.uncertainty(rows, 360, 830, 1, figures=["Y", "x"], uncertainties=np.full_like(rows, 0.02),
                                    relative=True, kind="fully_correlated")
    np.testing.assert_allclose(out["standard_uncertainty"][:, 0], 0.02 * out["estimate"][:, 0], rtol=1e-12)
    assert (out["standard_uncertainty"][:, 1] <= 1e-12).all()
    with pytest.raises(lumetra.InvalidInputError):
        lumetra.batch.uncertainty(rows, 360, 830, 1, uncertainties=rows, kind="smooth_deviation")
