"""The scalar functions over arrays of any shape: NumPy's broadcasting, the
values of the scalar calls, element by element."""

import numpy as np
import pytest

import lumetra

RNG = np.random.default_rng(5)
X = RNG.uniform(0.25, 0.45, (4, 3))
Y = RNG.uniform(0.28, 0.42, (1, 3))  # broadcasts against X


def scalar_table(function, *arrays):
    shape = np.broadcast_shapes(*(np.shape(a) for a in arrays))
    flat = [np.broadcast_to(a, shape).ravel() for a in arrays]
    return shape, [function(*values) for values in zip(*flat)]


@pytest.mark.parametrize("name", ["xy_to_uv", "xy_to_upvp", "uv_to_xy", "uv_to_upvp", "upvp_to_xy", "upvp_to_uv"])
def test_chromaticity_pairs(name):
    function = getattr(lumetra, name)
    a, b = function(X, Y)
    shape, expected = scalar_table(function, X, Y)
    assert a.shape == b.shape == shape
    np.testing.assert_array_equal(np.stack([a.ravel(), b.ravel()], -1), expected)


def test_tristimulus_chromaticities_planckian_and_mccamy():
    Z = RNG.uniform(0.1, 1.0, (4, 3))
    for name in ("xyz_to_xy", "xyz_to_uv", "xyz_to_upvp"):
        a, b = getattr(lumetra, name)(X, Y, Z)
        _, expected = scalar_table(getattr(lumetra, name), X, Y, Z)
        np.testing.assert_array_equal(np.stack([a.ravel(), b.ravel()], -1), expected)
    temperatures = np.array([2000.0, 2856.0, 6504.0])
    x, y = lumetra.planckian_xy(temperatures)
    assert list(zip(x, y)) == [lumetra.planckian_xy(t) for t in temperatures]
    np.testing.assert_array_equal(lumetra.cct_mccamy(X, Y).ravel(), scalar_table(lumetra.cct_mccamy, X, Y)[1])


@pytest.mark.parametrize("method", ["table", "ohno2014"])
def test_cct_over_arrays_flags_points_without_one(method):
    x = np.array([0.44757, 0.31271, 0.0, np.nan, 0.30])
    y = np.array([0.40745, 0.32902, 0.0, 0.30, 0.40])
    cct, duv, flag = lumetra.cct_from_xy(x, y, method)
    assert flag.dtype == np.int8 and flag.tolist()[:4] == [0, 0, -1, -1]
    assert np.isnan(cct[2:4]).all() and np.isnan(duv[2:4]).all()
    for i in (0, 1, 4):
        single = lumetra.cct_from_xy(x[i], y[i], method)
        assert (cct[i], duv[i], flag[i]) == (single.cct, single.duv, 2 if single.far_from_locus else 0)


def test_colour_differences_and_cielab_over_arrays():
    white = [95.047, 100.0, 108.883]
    xyz = RNG.uniform(5, 90, (2, 5, 3))
    lab = lumetra.xyz_to_lab(xyz, white)
    luv = lumetra.xyz_to_luv(xyz, white)
    assert lab.shape == luv.shape == (2, 5, 3)
    w = lumetra.Tristimulus(*white)
    single = lumetra.Lab.from_tristimulus(w, lumetra.Tristimulus(*xyz[1, 2]))
    assert tuple(lab[1, 2]) == (single.L, single.a, single.b)
    single_luv = lumetra.Luv.from_tristimulus(w, lumetra.Tristimulus(*xyz[0, 4]))
    assert tuple(luv[0, 4]) == (single_luv.L, single_luv.u, single_luv.v)
    reference = lab[0, 0]  # broadcast against every sample
    for name in ("delta_e_ab", "delta_h_ab", "delta_e_2000", "delta_e_94", "delta_e_cmc"):
        d = getattr(lumetra, name)(reference, lab)
        assert d.shape == (2, 5), name
        expected = getattr(lumetra, name)(lumetra.Lab(*reference), lumetra.Lab(*lab[1, 3]))
        assert d[1, 3] == expected, name
    for name in ("delta_e_uv", "delta_h_uv"):
        assert getattr(lumetra, name)(luv[0, 0], luv)[1, 1] == getattr(lumetra, name)(lumetra.Luv(*luv[0, 0]),
                                                                                        lumetra.Luv(*luv[1, 1]))


def test_transfer_curves_over_arrays():
    v = np.linspace(0.0, 1.0, 12).reshape(3, 4)
    for name in ("srgb_encode", "srgb_decode", "rec709_encode", "rec709_decode", "rec2020_encode", "rec2020_decode"):
        out = getattr(lumetra, name)(v)
        assert out.shape == v.shape
        np.testing.assert_array_equal(out.ravel(), [getattr(lumetra, name)(x) for x in v.ravel()])
    np.testing.assert_array_equal(lumetra.gamma_encode(v, [[2.2], [2.4], [1.0]]).ravel(),
                                  scalar_table(lumetra.gamma_encode, v, [[2.2], [2.4], [1.0]])[1])


def test_arrays_that_do_not_broadcast_are_refused():
    with pytest.raises(lumetra.InvalidInputError, match="broadcast"):
        lumetra.xy_to_uv(np.ones(3), np.ones(4))
    with pytest.raises(lumetra.InvalidInputError, match=r"\(\.\.\., 3\)"):
        lumetra.delta_e_ab(np.ones(2), np.ones(3))
