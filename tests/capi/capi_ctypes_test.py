#!/usr/bin/env python3
"""The C interface through Python's ctypes and the lumetra_capi module:
the library is loaded by name, without any header, and the worked examples
come out as in C.

    PYTHONPATH=python LD_LIBRARY_PATH=<dir of libLumetraAPI1.so.1> \
        python3 tests/capi/capi_ctypes_test.py
"""

import ctypes
import errno
import math
import os
import sys
import unittest

import lumetra_capi as lm


def sine1024():
    return [50 + 50 * math.sin(2 * math.pi * 3 * i / 1024) for i in range(1024)]


def two_tones(offset):
    return [offset + 3 + 3 * math.sin(2 * math.pi * 5 * i / 1000) + 2 * math.sin(2 * math.pi * 50 * i / 1000)
            for i in range(2000)]


class Records(unittest.TestCase):
    def test_sizes_and_offsets(self):
        for record, size in lm.RECORD_SIZES.items():
            self.assertEqual(ctypes.sizeof(record), size, record.__name__)
        self.assertEqual(lm.lm_flicker_data_t.samples.offset, 8)
        self.assertEqual(lm.lm_flicker_data_t.percent_flicker.offset, 16)
        self.assertEqual(lm.lm_flicker_filter_t.frequency.offset, 8)
        self.assertEqual(lm.lm_responsetime_settings_t.limits_enabled.offset, 6)
        self.assertEqual(lm.lm_responsetime_data_t.minimum.offset, 16)
        self.assertEqual(lm.lm_dominantwavelength_t.complementary.offset, 48)

    def test_loaded_by_name(self):
        library = lm.load(lm.LIBRARY_NAME)
        self.assertEqual(library.lm_version(), 10000)


class Flicker(unittest.TestCase):
    def test_worked_sine(self):
        with lm.FlickerContext(40960.0, sine1024(), 120.0) as ctx:
            data = ctx.data()
            bins = ctx.fft()
        self.assertEqual(data.samples, 1024)
        self.assertEqual(data.sampling_rate, 40960.0)
        self.assertTrue(119.5 <= data.flicker_frequency <= 119.6, data.flicker_frequency)
        self.assertAlmostEqual(data.flicker_level, -40.0, delta=1e-4)
        self.assertAlmostEqual(data.percent_flicker, 100.0, delta=0.001)
        self.assertEqual(len(bins), 1024)
        self.assertEqual(bins[0], 0.0)
        self.assertAlmostEqual(bins[3], 50.0, delta=1e-4)
        self.assertAlmostEqual(bins[1021], 50.0, delta=1e-4)

        once = lm.flicker_data(40960.0, sine1024(), 120.0)
        self.assertEqual(bytes(once), bytes(data))

    def test_refused_rates(self):
        for rate in (0.0, -1.0, float("nan"), float("inf"), 5e-324, sys.float_info.max):
            with self.assertRaises(lm.LumetraError):
                lm.FlickerContext(rate, sine1024())
            with self.assertRaises(lm.LumetraError) as caught:
                lm.flicker_data(rate, sine1024())
            self.assertEqual(caught.exception.code, lm.LM_ERR_ILLEGAL_PARAMETER)
        self.assertIn("Illegal parameter", str(caught.exception))

    def test_non_finite_samples_are_refused(self):
        samples = sine1024()
        samples[17] = float("nan")
        with self.assertRaises(lm.LumetraError) as caught:
            lm.flicker_data(40960.0, samples)
        self.assertEqual(caught.exception.code, lm.LM_ERR_NON_FINITE_SAMPLE)
        self.assertIn("Non-finite sample", str(caught.exception))
        with self.assertRaises(lm.LumetraError):
            lm.FlickerContext(40960.0, samples)
        with self.assertRaises(lm.LumetraError) as caught:
            lm.flicker_filter(lm.FILTER_TYPE_LOWPASS, 4, 20.0, 0.0, 1000.0, samples)
        self.assertEqual(caught.exception.code, lm.LM_ERR_NON_FINITE_SAMPLE)

    def test_null_record_pointer_asks_for_nothing(self):
        samples, count = (ctypes.c_double * 4)(1, 2, 3, 4), 4
        nothing = ctypes.POINTER(lm.lm_flicker_data_t)()
        self.assertEqual(lm.library().lm_flicker_data_ex(ctypes.byref(nothing), 100.0, samples, count, 0.0), 0)
        self.assertEqual(lm.library().lm_flicker_data_ex(None, 100.0, samples, count, 0.0),
                         lm.LM_ERR_ILLEGAL_PARAMETER)

    def test_filter(self):
        samples = two_tones(20)
        # An unknown type filters nothing: the input up to the rounding of
        # taking off and putting back the minimum.
        unfiltered = lm.flicker_filter(7, 4, 20.0, 0.0, 1000.0, samples)
        for a, b in zip(unfiltered, samples):
            self.assertAlmostEqual(a, b, delta=1e-12 * abs(b))
        # The band-stop removes the 50 Hz tone after its transient; the
        # family byte is not consulted.
        stopped = lm.flicker_filter(lm.FILTER_TYPE_BANDSTOP, 4, 50.0, 10.0, 1000.0, samples)
        stopped_none = lm.flicker_filter(lm.FILTER_TYPE_BANDSTOP, 4, 50.0, 10.0, 1000.0, samples,
                                         family=lm.FILTER_FAMILY_NONE)
        self.assertEqual(stopped, stopped_none)
        worst = max(abs(stopped[i] - (samples[i] - 2 * math.sin(2 * math.pi * 50 * i / 1000)))
                    for i in range(1000, 2000))
        self.assertLess(worst, 0.2)
        with self.assertRaises(lm.LumetraError) as caught:
            lm.flicker_filter(lm.FILTER_TYPE_LOWPASS, 4, 20.0, 0.0, 0.0, samples)
        self.assertEqual(caught.exception.code, lm.LM_ERR_ILLEGAL_PARAMETER)
        self.assertEqual(lm.library().lm_flicker_filter(None, 1000.0, None, 0, None), lm.LM_ERR_ILLEGAL_DATA_VALUE)

    def test_error_texts(self):
        self.assertEqual(lm.strerror(lm.LM_ERR_NOT_DEFINED), "Not defined")
        self.assertEqual(lm.strerror(lm.LM_ERR_ILLEGAL_FUNCTION), "Illegal function")
        self.assertEqual(lm.strerror(lm.LM_ERR_ILLEGAL_DATA_VALUE), "Illegal data value")
        self.assertEqual(lm.strerror(errno.ENOENT), os.strerror(errno.ENOENT))


class ResponseTime(unittest.TestCase):
    STEP = [0, 0, 10, 20, 100, 100, 20, 0, 0]

    def test_worked_step(self):
        with lm.ResponseTime(1000.0, self.STEP) as rt:
            before = rt.data(1)
            self.assertEqual((before.minimum, before.maximum, before.contrast), (0, 0, 0))
            self.assertEqual(before.rise_time, -1)
            rt.update(mode=0, limits_enabled=False, noise_level=0.05, zone_lower_limit=0.1, zone_upper_limit=0.9)
            self.assertEqual(rt.peaks(), 1)
            data = rt.data(1)
        self.assertAlmostEqual(data.rise_time, 1.875, places=12)
        self.assertAlmostEqual(data.fall_time, 1.375, places=12)
        self.assertAlmostEqual(data.response_time, 3.25, places=12)
        self.assertEqual(data.peak_level, 100)
        self.assertEqual((data.previous_valley_level, data.next_valley_level), (0, 0))

    def test_pair_rule_of_the_zone_limits(self):
        with lm.ResponseTime(1000.0, self.STEP) as rt:
            # both stored, the upper one out of range: crossed at the peak
            rt.update(zone_lower_limit=0.2, zone_upper_limit=1.5)
            self.assertEqual((rt.data(1).rise_time, rt.data(1).fall_time, rt.data(1).response_time), (2, 1, 3))
        with lm.ResponseTime(1000.0, self.STEP) as rt:
            # nothing changes
            rt.update(zone_lower_limit=0.1, zone_upper_limit=1.5)
            self.assertAlmostEqual(rt.data(1).rise_time, 1.875, places=12)

    def test_refused_and_null(self):
        with self.assertRaises(lm.LumetraError):
            lm.ResponseTime(0.0, self.STEP)
        record = lm.lm_responsetime_data_t()
        self.assertEqual(lm.library().lm_responsetime_data(None, 1, ctypes.byref(record)), 0)
        self.assertEqual(record.response_time, -1)
        self.assertIsNone(lm.library().lm_responsetime_strerror(lm.LM_ERR_COINCIDENT_POINTS))


class DominantWavelength(unittest.TestCase):
    def test_codes(self):
        wavelength, purity, complementary = lm.dominant_wavelength(0.3127, 0.3290, 0.30, 0.60)
        self.assertTrue(490 < wavelength < 560)
        self.assertTrue(0 < purity < 100)
        self.assertFalse(complementary)
        self.assertTrue(lm.dominant_wavelength(0.3127, 0.3290, 0.35, 0.15)[2])
        for sample, code in (((0.3127, 0.3290), lm.LM_ERR_COINCIDENT_POINTS),
                             ((0.05, 0.90), lm.LM_ERR_PURITY_ABOVE_LIMIT)):
            with self.assertRaises(lm.LumetraError) as caught:
                lm.dominant_wavelength(0.3127, 0.3290, *sample)
            self.assertEqual(caught.exception.code, code)
        self.assertGreater(caught.exception.record.purity, 100)
        with self.assertRaises(lm.LumetraError) as caught:
            lm.dominant_wavelength(0.8, 0.9, 0.9, 0.9)
        self.assertEqual(caught.exception.code, lm.LM_ERR_NOT_DEFINED)
        self.assertEqual(lm.library().lm_dominantwavelength(None), 0)


SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "samples")


class Version11(unittest.TestCase):
    """The functions of version 1.1 through the module."""

    def test_offsets_agree_with_the_header(self):
        self.assertEqual(lm.lm_alpha_opic_t.der.offset, 136)
        self.assertEqual(lm.lm_cri_t.dc_valid.offset, 136)
        self.assertEqual(lm.lm_fidelity_t.bin_test_b.offset, 1592)
        self.assertEqual(lm.lm_flicker_standards_t.svm.offset, 1120)
        self.assertEqual(lm.lm_pst_data_t.pst.offset, 40)

    def test_f2_against_published_values(self):
        # CIE 15:2004, Table T.8: F2 has Ra 64 and x 0.3721.
        with lm.Spectrum.from_file(os.path.join(SAMPLES, "cie_illuminant_f2.spd")) as f2:
            c = f2.colorimetry()
            self.assertAlmostEqual(c.x, 0.3721, delta=5e-5)
            self.assertEqual(round(f2.cri().ra), 64)
            values = f2.values()
            info = f2.info()
            records, codes = lm.batch_colorimetry(info.start, info.delta, [values, values])
            self.assertEqual(codes, [0, 0])
            self.assertEqual(records[1].x, c.x)

    def test_failures_are_codes_with_texts(self):
        with lm.Spectrum.from_grid(380, 5, [0.0] * 81) as black:
            with self.assertRaises(lm.LumetraError) as caught:
                black.colorimetry()
            self.assertEqual(caught.exception.code, lm.LM_ERR_NO_LIGHT)
            self.assertIn("No light", str(caught.exception))
        with self.assertRaises(lm.LumetraError) as caught:
            lm.Spectrum.read_bytes(b"380,1\n385,2\n385,3\n")
        self.assertEqual(caught.exception.code, lm.LM_ERR_FILE_REFUSED)
        self.assertEqual(caught.exception.line, 3)
        with self.assertRaises(lm.LumetraError):
            lm.Spectrum.from_grid(380, 0, [1, 2, 3])


if __name__ == "__main__":
    unittest.main()
