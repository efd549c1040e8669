"""10^5 synthetic spectra on a local Dask cluster of worker processes give the
serial results (the example python/examples/dask_spectra.py), and the
package's own functions and results travel to the workers and back."""

import os
import pathlib
import sys

import numpy as np
import pytest

distributed = pytest.importorskip("distributed")

import lumetra  # noqa: E402

EXAMPLES = pathlib.Path(__file__).resolve().parents[1] / "examples"
sys.path.insert(0, str(EXAMPLES))
# The worker processes import the example's block functions by module name.
os.environ["PYTHONPATH"] = os.pathsep.join([str(EXAMPLES)] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p])

import dask_spectra  # noqa: E402


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       host="127.0.0.1", dashboard_address=None)
    client = distributed.Client(cluster)
    yield client
    client.close()
    cluster.close()


def test_cluster_results_equal_the_serial_ones(client):
    result, serial, _, _ = dask_spectra.run(client, 100_000, 12_500)
    assert len(client.scheduler_info()["workers"]) == 2
    assert result.shape == (100_000, len(dask_spectra.COLUMNS))
    np.testing.assert_array_equal(result, serial)
    # The spectra are white-ish lamps: every row has a CCT and an Ra.
    flags = result[:, dask_spectra.COLUMNS.index("cct_flag")]
    assert np.isin(flags, (0, 2)).all()
    assert np.isfinite(result).all()


def test_library_functions_are_submitted_and_return_result_objects(client):
    lamps = dask_spectra.lamp_spectra(8)
    remote = dask_spectra.submit_results(client, lamps)
    for spectrum, (cri, fidelity, cct) in zip(lamps, remote):
        assert isinstance(cri, lumetra.CRIResult) and isinstance(fidelity, lumetra.ColorFidelity)
        assert cri.ra == lumetra.cri(spectrum).ra
        np.testing.assert_array_equal(cri.r, lumetra.cri(spectrum).r)
        assert fidelity.rf == lumetra.ColorFidelity(spectrum).rf
        assert (cct.cct, cct.duv) == tuple(lumetra.cct_from_xy(*spectrum.tristimulus().xy))


def test_example_runs_on_its_own():
    assert dask_spectra.main(["--spectra", "2000", "--chunk", "500", "--workers", "2"]) == 0
