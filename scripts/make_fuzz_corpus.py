#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets under fuzz/corpus/.

    python3 scripts/make_fuzz_corpus.py

Plain python3, standard library only, deterministic. The data-stream seeds
are written in Qt's QDataStream format (Qt 5.15 stream version, big-endian,
doubles in double precision) for a QVariant holding a QVariantMap: the form
in which the library writes a Spectrum or a SpectralRange. Besides
well-formed inputs each corpus has a few near misses (wrong value types,
missing keys, truncation) so that the fuzzer starts next to the edges.
"""

import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")

# QMetaType ids (Qt 5).
BOOL, INT, DOUBLE, MAP, LIST, STRING, SHORT = 1, 2, 6, 8, 9, 10, 33
USHORT, UCHAR, SCHAR = 36, 37, 40


def qstring(text):
    data = text.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def variant(type_id, payload):
    # type id, then the null flag (stream versions from Qt 4.2 on), then the value
    return struct.pack(">Ib", type_id, 0) + payload


def v_double(value):
    return variant(DOUBLE, struct.pack(">d", value))


def v_int(value):
    return variant(INT, struct.pack(">i", value))


def v_short(value):
    return variant(SHORT, struct.pack(">h", value))


def v_string(text):
    return variant(STRING, qstring(text))


def v_list(items):
    return variant(LIST, struct.pack(">I", len(items)) + b"".join(items))


def v_map(entries):
    # QDataStream writes a QMap from its last key to its first.
    body = struct.pack(">I", len(entries))
    for key in sorted(entries, reverse=True):
        body += qstring(key) + entries[key]
    return variant(MAP, body)


def spectrum_map(start, end, delta, amplitudes):
    return v_map({
        "Start": v_double(start),
        "End": v_double(end),
        "Delta": v_double(delta),
        "Amplitudes": v_list([v_double(a) for a in amplitudes]),
    })


def range_map(start, end, delta, auto_range, method, limits=None):
    entries = {
        "Start": v_double(start),
        "End": v_double(end),
        "Delta": v_double(delta),
        "AutoRange": v_short(auto_range),
        "InterpolationMethod": v_short(method),
    }
    for key, value in (limits or {}).items():
        entries[key] = v_double(value)
    return v_map(entries)


def visible_81():
    return [1.0 + 0.01 * i for i in range(81)]


def file_seeds():
    amplitudes = "\n".join("%.6g" % a for a in visible_81())
    return {
        "visible_5nm.txt": "lamp\n380,780,5\n" + amplitudes + "\n",
        "header_only_numbers.txt": "380,780,5\n" + amplitudes + "\n",
        "small_delta_is_amplitude.txt": "380,780,0.5\n0.25\n0.5\n",
        "trailing_comma.txt": "lamp\n380,390,5\n0.25\n0.5\n1,",
        "end_before_start.txt": "lamp\n780,380,5\n1\n2\n",
        "crlf.txt": "lamp\r\n380,390,5\r\n0.25\r\n0.5\r\n1\r\n",
        "wavelength_column.txt": "lamp\n380,390,5\n380,0.25\n385,0.5\n390,1\n",
        "non_finite.txt": "lamp\n380,390,5\nnan\ninf\n-inf\n",
        "absurd_grid.txt": "lamp\n380,3e38,1\n1\n2\n3\n",
        "short.txt": "lamp\n380,780,5\n1\n2\n",
        "precision.txt": "p\n400,402,1\n0.1234567\n1e-30\n3.4e38\n",
    }


def stream_seeds():
    visible = spectrum_map(380.0, 780.0, 5.0, visible_81())
    return {
        "small.bin": spectrum_map(380.0, 390.0, 5.0, [0.25, 0.5, 1.0]),
        "visible_5nm.bin": visible,
        "truncated.bin": visible[: len(visible) // 2],
        "empty_map.bin": v_map({}),
        "not_a_map.bin": v_double(380.0),
        "string_values.bin": v_map({
            "Start": v_string("380"),
            "End": v_string("390"),
            "Delta": v_int(5),
            "Amplitudes": v_list([v_string("0.25"), v_string("x"), v_int(1)]),
        }),
        "longer_than_grid.bin": spectrum_map(380.0, 390.0, 5.0, [1.0, 2.0, 3.0, 0.0, 0.0]),
        "tiny_delta.bin": spectrum_map(380.0, 780.0, 1e-300, [1.0, 2.0]),
    }


def range_seeds():
    return {
        "default.bin": range_map(380.0, 780.0, 1.0, 1, 0),
        "five_nm_manual.bin": range_map(400.0, 700.0, 5.0, 0, 2),
        "non_positive.bin": range_map(-5.0, 0.0, -1.0, 0, -1),
        "with_limits.bin": range_map(380.0, 780.0, 1.0, 1, 0, {
            "MinimumRange": 300.0, "MaximumRange": 1100.0,
            "MinimumDelta": 0.5, "MaximumDelta": 10.0}),
        "tiny_delta.bin": range_map(380.0, 780.0, 1e-300, 1, 0),
        "string_values.bin": v_map({
            "Start": v_string("380"), "End": v_string("780"),
            "Delta": v_string("1"), "AutoRange": v_string("1")}),
        "truncated.bin": range_map(380.0, 780.0, 1.0, 1, 0)[:40],
    }


def tristimulus_map(xr, xb, y, z, attributes=0):
    return v_map({
        "Xr": v_double(xr), "Xb": v_double(xb), "Y": v_double(y), "Z": v_double(z),
        "Attributes": variant(UCHAR, struct.pack(">B", attributes)),
    })


def xyz(x, y, luminance=1.0):
    return tristimulus_map(x / y * luminance, 0.0, luminance, (1 - x - y) / y * luminance)


def profile_map(name, gamma, companding):
    return v_map({
        "Name": v_string(name), "Description": v_string("a display"),
        "Red": xyz(0.64, 0.33), "Green": xyz(0.30, 0.60), "Blue": xyz(0.15, 0.06),
        "White": xyz(0.3127, 0.3290, 100.0),
        "Gamma": v_double(gamma), "Companding": variant(SCHAR, struct.pack(">b", companding)),
    })


def rmatrix_map(name, version, elements):
    return v_map({
        "Name": v_string(name), "Version": variant(USHORT, struct.pack(">H", version)),
        "Elements": v_list([v_double(e) for e in elements]),
    })


def rgb_seeds():
    """RgbStreamFuzzer inputs: a selector byte (0 ColorProfile, 1
    MatchCorrection, 2 SpectralMatchCorrection, 3 RMatrix), then the stream."""
    profile = profile_map("sRGB", 2.2, 2)
    match = v_map({"Name": v_string("probe"), "Tristimulus": tristimulus_map(1.02, 0.01, 0.98, 1.05)})
    spectral = v_map({"Name": v_string("probe"), "Spectrum": spectrum_map(380.0, 400.0, 5.0, [1, 1.01, 0.99, 1.02, 0.97])})
    matrix = rmatrix_map("colorimeter", 3, [1.02, 0.01, -0.003, -0.02, 0.99, 0.004, 0.001, -0.005, 1.07])
    return {
        "profile.bin": b"\x00" + profile,
        "profile_truncated.bin": b"\x00" + profile[: len(profile) // 2],
        "profile_no_gamma.bin": b"\x00" + v_map({"Name": v_string("p"), "Red": v_string("x")}),
        "profile_companding_200.bin": b"\x00" + profile_map("p", float("nan"), -56),
        "match.bin": b"\x01" + match,
        "match_not_a_map.bin": b"\x01" + v_double(1.0),
        "spectral.bin": b"\x02" + spectral,
        "spectral_tiny_delta.bin": b"\x02" + v_map({"Name": v_int(7), "Spectrum": spectrum_map(380.0, 780.0, 1e-300, [1.0])}),
        "rmatrix.bin": b"\x03" + matrix,
        "rmatrix_empty_map.bin": b"\x03" + v_map({}),
        "rmatrix_eight_elements.bin": b"\x03" + rmatrix_map("short", 1, [1, 0, 0, 0, 1, 0, 0, 0]),
        "rmatrix_strings.bin": b"\x03" + v_map({"Name": v_list([]), "Version": v_string("70000"),
                                                "Elements": v_list([v_string("1")] * 9)}),
    }


def capi_input(rate, limit, frequency, bandwidth, chromaticities, filter_type, family, order, selector,
               samples):
    """A CApiFuzzer input: eight doubles, four setting bytes, the samples
    (native little-endian doubles, as the target reads them)."""
    header = struct.pack("<8d", rate, limit, frequency, bandwidth, *chromaticities)
    return header + bytes([filter_type, family, order, selector]) + struct.pack("<%dd" % len(samples), *samples)


def capi_seeds():
    sine = [50 + 50 * math.sin(2 * math.pi * 3 * i / 1024) for i in range(1024)]
    tones = [20 + 3 * math.sin(2 * math.pi * 5 * i / 1000) + 2 * math.sin(2 * math.pi * 50 * i / 1000)
             for i in range(400)]
    d65_green = (0.3127, 0.3290, 0.30, 0.60)
    return {
        "worked_sine.bin": capi_input(40960.0, 120.0, 1000.0, 0.0, d65_green, 1, 1, 2, 0, sine),
        "band_stop.bin": capi_input(1000.0, 0.0, 50.0, 10.0, (0.3127, 0.3290, 0.35, 0.15), 4, 0, 4, 0, tones),
        "unknown_type.bin": capi_input(1000.0, 120.0, 20.0, 0.0, (0.3127, 0.3290, 0.3127, 0.3290), 7, 1, 4, 0x03,
                                       tones),
        "null_samples.bin": capi_input(1000.0, 120.0, 20.0, 0.0, (0.8, 0.9, 0.9, 0.9), 2, 1, 50, 0x15, tones[:16]),
        "huge_count.bin": capi_input(1000.0, 120.0, 20.0, 0.0, (0.3127, 0.3290, 0.05, 0.9), 3, 1, 3, 0x20,
                                     tones[:16]),
        "null_output.bin": capi_input(-1.0, 120.0, 20.0, 0.0, d65_green, 1, 1, 2, 0x31, tones[:16]),
        "zero_rate.bin": capi_input(0.0, -1.0, 0.0, 0.0, d65_green, 0, 0, 0, 0, tones[:8]),
        # hostile parameters: rates at the edges of double (selector 0x4_), a
        # NaN search limit (0x5_), a count above 2^24 in a short buffer (0x6_),
        # a NaN among the samples (order byte 3 mod 7), designs that fail
        "edge_rates.bin": capi_input(1000.0, 120.0, 20.0, 0.0, d65_green, 1, 1, 2, 0x41, tones[:64]),
        "largest_rate.bin": capi_input(1000.0, 120.0, 20.0, 0.0, d65_green, 1, 1, 2, 0x42, tones[:64]),
        "nan_search_limit.bin": capi_input(1000.0, float("nan"), 20.0, 0.0, d65_green, 1, 1, 2, 0x50, tones),
        "too_many_samples.bin": capi_input(1000.0, 120.0, 20.0, 0.0, d65_green, 1, 1, 2, 0x60, tones[:16]),
        "nan_sample.bin": capi_input(1000.0, 120.0, 20.0, 0.0, d65_green, 1, 1, 3, 0, tones),
        "above_nyquist.bin": capi_input(1000.0, 120.0, 600.0, 0.0, d65_green, 1, 1, 4, 0, tones),
        "band_of_no_width.bin": capi_input(1000.0, 120.0, 50.0, -1.0, d65_green, 3, 1, 4, 0, tones),
    }


def capi_spectrum_input(header, selectors, values):
    """A CApiSpectrumFuzzer input: twelve doubles, four selector bytes, the
    values (native little-endian doubles, as the target reads them)."""
    return (struct.pack("<12d", *header) + bytes(selectors)
            + struct.pack("<%dd" % len(values), *values))


def capi_spectrum_seeds():
    planck = [1.0 / ((w * 1e-9) ** 5 * (math.exp(1.4388e-2 / (w * 1e-9 * 2856.0)) - 1.0)) * 1e-15
              for w in range(380, 781, 5)]
    sine = [1 + 0.25 * math.sin(2 * math.pi * 100 * i / 4000) for i in range(4000)]
    uneven = [400, 401.7, 403.1, 405.2, 1, 2, 4, 8]
    nan = float("nan")
    # start, delta, rate, step, white x, y, settling, fundamental, four values
    d65 = (380.0, 5.0, 4000.0, 0.0, 0.3127, 0.3290, 0.5, 0.0, 95.047, 100.0, 108.883, 41.2)
    return {
        "planck_5nm.bin": capi_spectrum_input(d65, (0, 1, 2, 0), planck),
        "planck_judd_vos_reference.bin": capi_spectrum_input(d65, (2, 2, 1, 1), planck),
        "flicker_sine.bin": capi_spectrum_input((0.0, 1.0, 4000.0, 0.0, 0.3127, 0.3290, 0.5, 100.0, 1, 1, 1, 1),
                                                (1, 0, 0, 9), sine),
        "uneven_wavelengths.bin": capi_spectrum_input((400.0, 1.0, 100.0, 0.5, 0.3, 0.3, 20.0, 0.0, 1, 2, 3, 4),
                                                      (0, 0, 1, 2), uneven),
        "nan_everywhere.bin": capi_spectrum_input((nan,) * 12, (3, 3, 5, 0xFF), [nan] * 16),
        "huge_values.bin": capi_spectrum_input((1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308,
                                                1e308, 1e308, 1e308, 1e308), (0, 1, 2, 4), [1e308] * 16),
        "zero_step.bin": capi_spectrum_input((380.0, 0.0, 0.0, -1.0, 0.0, 0.0, -1.0, -1.0, 0, 0, 0, 0),
                                             (0, 0, 0, 8), [1.0] * 8),
        "file_text.bin": b"nm,a,b\n380,1,2\n385,2,3\n390,3,4\n" + bytes(100),
    }


def sequential_seeds():
    """Seeds of SequentialDeviceFuzzer: three bytes (reader and separator,
    device, piece length) before the file."""

    def seed(reader, separator, device, piece, text):
        head = bytes([reader | (separator << 1), device, piece - 1])
        return head + (text.encode("utf-8") if isinstance(text, str) else text)

    amplitudes = "\n".join("%.6g" % a for a in visible_81())
    written = "LED \u706f 4000K\n380,390,5\n380,0.25\n385,0.5\n390,1\n"
    rows = "".join("%d,%.4g,%.4g,%.4g\n" % (380 + 5 * i, 0.001 * i, 0.002 * i, 0.003 * i) for i in range(21))
    spectrum, cmf = 0, 1
    comma, tab = 0, 1
    pipe, socket, varying = 0, 1, 2
    return {
        "spectrum_pipe.bin": seed(spectrum, comma, pipe, 7, "lamp\n380,780,5\n" + amplitudes + "\n"),
        "spectrum_utf8_name_varying.bin": seed(spectrum, comma, varying, 32, written),
        "spectrum_crlf_socket.bin": seed(spectrum, comma, socket, 1, "lamp\r\n380,390,5\r\n0.25\r\n0.5\r\n1\r\n"),
        "spectrum_latin1_name.bin": seed(spectrum, comma, socket, 5, b"L\xe4mpchen\n380,390,5\n1\n2\n3\n"),
        "spectrum_nul.bin": seed(spectrum, comma, varying, 4, b"380,390,5\n1,1,1\x00,1,1\n"),
        "cmf_pipe.bin": seed(cmf, comma, pipe, 16, rows),
        "cmf_tab_crlf_varying.bin": seed(cmf, tab, varying, 5, rows.replace(",", "\t").replace("\n", "\r\n")),
        "cmf_nul.bin": seed(cmf, comma, socket, 9, b"380,1,2,3\n385,1,2,3\x00,4\n390,1,2,3\n"),
    }


# StreamReadersFuzzer: a selector byte (the reader), the stream version, a
# flags byte (bit 0 little-endian, bit 1 single precision, bits 2-3 the
# device), then the stream.
READERS = ["spectrum", "range", "tristimulus", "illuminant", "temporal", "flicker", "dspfilter",
           "colorprofile", "rmatrix", "matchcorrection", "spectralmatchcorrection"]
QT_4_0, QT_4_6, QT_5_0, QT_5_2, QT_5_15 = 7, 12, 13, 15, 19


def reader_input(reader, version, stream, little=False, single=False, device=0):
    flags = (1 if little else 0) | (2 if single else 0) | (device << 2)
    return bytes([READERS.index(reader), version, flags]) + stream


def reader_seeds():
    spectrum = spectrum_map(380.0, 390.0, 5.0, [0.25, 0.5, 1.0])
    tristimulus = v_map({"X": v_double(95.047), "Y": v_double(100.0), "Z": v_double(108.883)})
    illuminant = v_map({"Name": v_string("D65"), "Tristimulus": tristimulus})
    invalid = struct.pack(">Ib", 0, 1)
    # Qt 4 layouts: the empty string after an invalid variant (4.6 here), no
    # null flag before 4.2, doubles of 8 bytes whatever the precision before 4.6.
    qt46_invalid_in_list = variant(LIST, struct.pack(">I", 2) + invalid + qstring("") + v_double(1.0))
    qt41_double = struct.pack(">Id", DOUBLE, 380.0)
    qt45_single_double = struct.pack(">Ibd", DOUBLE, 0, 380.0)
    little_double = struct.pack("<Ibd", DOUBLE, 0, 380.0)
    # Other Qt Core types as a caller's own key: QPointF (26), QDateTime with
    # a time zone (16, spec 3), QUuid (30), QBitArray (13), QJsonValue (45).
    caller_keys = v_map({
        "Start": v_double(380.0), "End": v_double(390.0), "Delta": v_double(5.0),
        "Amplitudes": v_list([v_double(1.0)] * 3),
        "Point": variant(26, struct.pack(">dd", 0.3127, 0.329)),
        "When": variant(16, struct.pack(">qIb", 2458850, 0, 3) + qstring("Europe/Berlin")),
        "Id": variant(30, bytes(range(16))),
        "Bits": variant(13, struct.pack(">I", 13) + b"\x01\x10"),
        "Json": variant(45, b"\x03" + qstring("x")),
    })
    nested = struct.pack(">IbI", LIST, 0, 1) * 40 + struct.pack(">IbI", LIST, 0, 0)
    return {
        "spectrum_qt515.bin": reader_input("spectrum", QT_5_15, spectrum),
        "spectrum_caller_keys.bin": reader_input("spectrum", QT_5_15, caller_keys),
        "spectrum_sequential.bin": reader_input("spectrum", QT_5_15, spectrum, device=1),
        "spectrum_transaction.bin": reader_input("spectrum", QT_5_15, spectrum + spectrum[:30], device=2),
        "spectrum_qt3.bin": reader_input("spectrum", 6, spectrum),
        "range_qt52.bin": reader_input("range", QT_5_2, range_map(380.0, 780.0, 1.0, 1, 0)),
        "tristimulus_single.bin": reader_input("tristimulus", QT_4_6, tristimulus, single=True),
        "illuminant_qt50.bin": reader_input("illuminant", QT_5_0, illuminant),
        "temporal_invalid.bin": reader_input("temporal", QT_5_15, invalid),
        "temporal_qt46_invalid_in_list.bin": reader_input("temporal", QT_4_6, qt46_invalid_in_list),
        "temporal_qt41_double.bin": reader_input("temporal", QT_4_0 + 1, qt41_double),
        "flicker_qt45_single_double.bin": reader_input("flicker", QT_4_6 - 1, qt45_single_double, single=True),
        "flicker_little_endian.bin": reader_input("flicker", QT_5_15, little_double, little=True),
        "flicker_nested.bin": reader_input("flicker", QT_5_15, nested),
        "dspfilter_huge_count.bin": reader_input("dspfilter", QT_5_15, bytes.fromhex("000000094167ff32ff")),
        "dspfilter_invalid.bin": reader_input("dspfilter", QT_5_15, invalid, device=1),
        "colorprofile_map.bin": reader_input("colorprofile", QT_5_15, v_map({
            "Name": v_string("sRGB"), "Gamma": v_double(2.2), "Red": tristimulus})),
        "rmatrix_map.bin": reader_input("rmatrix", QT_5_15, v_map({
            "Name": v_string("m"), "Matrix": v_list([v_double(1.0)] * 9)})),
        "matchcorrection_map.bin": reader_input("matchcorrection", QT_5_15, v_map({
            "Name": v_string("LED"), "Tristimulus": tristimulus})),
        "spectralmatchcorrection_map.bin": reader_input("spectralmatchcorrection", QT_5_15, v_map({
            "Name": v_string("filter"), "Spectrum": spectrum})),
    }


def colorimetry_input(header, amplitudes=()):
    """A ColorimetryFuzzer input: 16 doubles (sample X, Y, Z; white X, Y, Z;
    a chromaticity a, b; a white point; a temperature; a factor and CRI
    step; reference and sample of the ratios; CRI start and end), then the
    amplitudes, all native little-endian doubles as the target reads them."""
    values = list(header) + [0.0] * (16 - len(header))
    return struct.pack("<16d", *values) + struct.pack("<%dd" % len(amplitudes), *amplitudes)


def colorimetry_seeds():
    tiny = 5e-324
    d65 = (95.047, 100.0, 108.883)
    # A warm lamp on 380-780 nm at 5 nm (81 values): a smooth Planck-like ramp.
    lamp = [math.exp(-((w - 600.0) / 150.0) ** 2) + 0.05 for w in range(380, 781, 5)]
    # The 555 nm locus point of the CIE 1931 observer, with the D65 white.
    on_locus = (0.33736, 0.65885)
    return {
        "d65_green.bin": colorimetry_input(
            (40, 35, 20) + d65 + (0.30, 0.60, 0.3127, 0.3290, 6504, 5, 50, 25, 380, 780), lamp),
        "tiny_white_z.bin": colorimetry_input(
            (40, 35, 20, 95.047, 100, tiny, 0.2, 0.5, 0.3127, 0.3290, 1e200, 1, 1, tiny)),
        "tiny_white_y.bin": colorimetry_input((0, tiny, 1, 95.047, tiny, 108.883, tiny, 0.5, 0.3127, 0.3290,
                                               -1e300, 1e-300, 1e308, -1e308)),
        "on_locus.bin": colorimetry_input(
            (40, 35, 20) + d65 + on_locus + (0.3127, 0.3290, 1000, 1e10, 1e10, 1e307, 420, 700), lamp),
        "huge_values.bin": colorimetry_input((1.5e300, -1, 1e-8, 1e308, 1e308, -1e308, 1.5, tiny, 0.7, 0.26,
                                              1e154, 5, 1e-11, 1e300, 400, 700), [1e300] * 81),
        "dark_lamp.bin": colorimetry_input(d65 + d65 + (0.35, 0.15, 0.3127, 0.3290, 15000, 5, 0, 0, 360, 830),
                                           [0.0] * 95),
    }


def spectrum_reader_seeds():
    """Seeds of SpectrumReaderFuzzer: a settings byte (format in bits 0-1,
    separator in 2-4, decimal mark in 5-6, bit 7 for wavelength column 1, a
    0.5 nm step and a 300-byte line limit) before the file."""
    amplitudes = "\n".join("%.6g" % a for a in visible_81())
    auto = 0
    rows = "".join("%d,%.4g\n" % (380 + 5 * i, 0.01 * i) for i in range(81))
    return {
        "own_format.bin": b"\x00lamp\n380,780,5\n" + amplitudes.encode() + b"\n",
        "own_written_half_nm.bin": b"\x00lamp\n380,381,0.5\n380,1\n380.5,2\n381,3\n",
        "csv_header.bin": bytes([auto]) + b"Wavelength (nm),Irradiance\n" + rows.encode(),
        "tab_header_block.bin": bytes([auto]) + b"Integration Time (usec): 100000\n>>>>>Begin<<<<<\n"
        + rows.replace(",", "\t").encode() + b">>>>>End<<<<<\n",
        "semicolon_decimal_comma.bin": bytes([auto]) + b"nm;W\n380,5;0,25\n381;0,5\n381,5;1,125\n",
        "thousands_ambiguous.bin": bytes([auto]) + b"380\t1,250\n381\t2,500\n",
        "descending_whitespace.bin": bytes([auto]) + b"782 3\n781 2\n780 1\n",
        "uneven_step.bin": bytes([0x80]) + b"1,400.1\n2,400.5\n3,401.2\n",
        "cgats.bin": bytes([auto]) + b"CGATS.17\nNUMBER_OF_SETS 2\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME "
        b"SPECTRAL_NM_380 SPECTRAL_NM_390 SPECTRAL_NM_400\nEND_DATA_FORMAT\nBEGIN_DATA\n1 \"white\" 0.8 0.85 0.9\n"
        b"2 red 0.1 0.12 0.15\nEND_DATA\n",
        "nul_byte.bin": bytes([auto]) + b"380,1\n381,\x002\n",
        "long_line.bin": bytes([0x80]) + b"380,1\n381," + b"1" * 400 + b"\n",
        "mixed_fields.bin": bytes([auto]) + b"380,1\n381,2,3\n",
        "tm27.bin": bytes([auto]) + b'<?xml version="1.0"?>\n<IESTM2714 xmlns="iestm2714" version="1.0">'
        b"<Header><Description>lamp</Description></Header><SpectralDistribution>"
        b"<SpectralQuantity>W/nm</SpectralQuantity><SpectralData wavelength=\"380\">0.5</SpectralData>"
        b"<SpectralData wavelength=\"385\">1</SpectralData></SpectralDistribution></IESTM2714>\n",
        "other_xml.bin": bytes([auto]) + b"<?xml version=\"1.0\"?>\n<spectrum/>\n",
        "wide.bin": bytes([auto]) + b"Sample;380 nm;385 nm;390 nm\nlamp A;0,5;0,75;1\nlamp B;2;3;\nAverage\n",
        "argyll_sp.bin": bytes([auto]) + b"SPECT\nSPECTRAL_BANDS \"4\"\nSPECTRAL_START_NM \"380\"\n"
        b"SPECTRAL_END_NM \"390\"\nBEGIN_DATA_FORMAT\nSPEC_380 SPEC_383 SPEC_387 SPEC_390\nEND_DATA_FORMAT\n"
        b"BEGIN_DATA\n1 2 3 4\nEND_DATA\n",
        "units_summary_blank.bin": bytes([auto]) + b"nm,a [W/m2/nm],b\n380nm,1,10\n385nm,2,20\n390nm,3,\nCCT,2700 K\n",
        "utf16le.bin": bytes([auto]) + b"\xff\xfe" + "nm\tWert \u00b5W\r\n380\t1,5\r\n381\t2,5\r\n".encode("utf-16-le"),
    }


def response_seeds():
    """ResponseTimeFuzzer: 8 setting bytes, 8 native doubles, samples."""

    def seed(settings, numbers, samples, as_doubles=True):
        head = bytes(settings) + struct.pack("<8d", *numbers)
        if as_doubles:
            return head + struct.pack("<%dd" % len(samples), *samples)
        return head + struct.pack("<%dh" % len(samples), *samples)

    worked = [0, 0, 10, 20, 100, 100, 20, 0, 0]
    step = []
    level = 2.0
    for i in range(400):
        target = 100.0 if (i // 100) % 2 else 2.0
        level += (target - level) * (1 - math.exp(-1 / 8.0))
        step.append(int(round(level * 100)) + (i * 37 % 11) - 5)
    return {
        "worked_step.bin": seed([0, 0, 2, 0, 5, 0, 0, 0], [0.001, 0.05, 0, 1, 0.1, 0.9, 0, 0.008], worked),
        "display_manual_filtered.bin": seed([1, 1, 3, 1, 5, 1, 1, 0], [1e-4, 0.1, 0.05, 0.95, 0.1, 0.9, 0.0, 0.04],
                                            step, as_doubles=False),
        "zone_above_one.bin": seed([0, 0, 2, 0, 5, 0, 0, 0], [0.001, 0.05, 0, 1, 0.2, 1.5, 0, 1],
                                   [100, 0, 100, 0, 0, 0, 100, 0, 0, 50, 100]),
        "non_finite.bin": seed([1, 1, 20, 1, 2, 2, 0, 1], [float("nan"), 0.9, 0, 1, -1, float("inf"), -1, 1e9],
                               [float("nan"), 1, float("inf"), 3, -float("inf"), 0, 1e308, -1e308]),
        "negative_interval.bin": seed([0, 0, 2, 0, 5, 0, 0, 1], [-0.001, 0.05, 0, 1, 0.1, 0.9, 0.008, 0], worked),
        "one_sample.bin": seed([1, 1, 2, 1, 5, 0, 0, 0], [0.001, 0.05, 0, 1, 0.1, 0.9, 0, 0], [7]),
    }


def editor_input(interval, operations, samples):
    """A ResponseTimeEditorFuzzer input: the sampling interval (a native
    double), the number of operations, each an opcode byte and two native
    doubles, then the samples as 16-bit integers."""
    head = struct.pack("<d", interval) + bytes([len(operations)])
    for opcode, a, b in operations:
        head += bytes([opcode]) + struct.pack("<2d", a, b)
    return head + struct.pack("<%dh" % len(samples), *samples)


def editor_seeds():
    """ResponseTimeEditorFuzzer: operation sequences on stepped series."""
    worked = [0, 0, 10, 20, 100, 100, 20, 0, 0]
    steps = []
    level = 2.0
    for i in range(600):
        target = 100.0 if (i // 100) % 2 else 2.0
        level += (target - level) * (1 - math.exp(-1 / 8.0))
        steps.append(int(round(level * 100)) + (i * 37 % 11) - 5)
    measure = (23, 0.0, 0.008)
    nan, inf = float("nan"), float("inf")
    return {
        # set the series, measure, beyond-range zone limits, measure again
        "worked_zone_limits.bin": editor_input(0.001, [(0, 0, 0), measure, (16, 0.2, 1.5), measure,
                                                       (16, 1.5, 0.8), measure, (16, -0.5, 0.8), measure], worked),
        # manual mode with the moving average and limits, a window change, reset
        "manual_filtered.bin": editor_input(1e-4, [(0, 0, 0), (11, 1, 0), (12, 1, 0), (10, 1, 0), (8, 0.05, 0),
                                                   (9, 0.95, 0), (20, 9, 0), measure, (19, 0, 0), measure,
                                                   (17, 0.0, 0.04), measure], steps),
        # auto-update off, setters, then update; a slot calling back
        "no_auto_update.bin": editor_input(0.001, [(5, -1, 0), (0, 0, 0), (7, 5, 0), (6, 0.2, 0), (22, 0, 0),
                                                   (4, 0, 0), measure, (5, 1, 0), (6, 0.1, 0), measure], steps),
        # the same pointer again, none, a scaled copy at a bad interval
        "replace_series.bin": editor_input(0.001, [(0, 0, 0), (1, 0, 0), (2, 0, 0), measure, (3, -2.0, 0.001),
                                                   measure, (3, 1.0, nan), measure, (3, 1e300, inf), measure,
                                                   (21, 1, 2)], worked),
        # hostile arguments everywhere
        "hostile_arguments.bin": editor_input(nan, [(0, 0, 0), (6, nan, 0), (7, inf, 0), (16, nan, inf),
                                                    (14, -inf, 0), (20, -1e308, 0), (12, 1, 0), (11, 1, 0),
                                                    (17, nan, -inf), measure, (19, 0, 0)], [0, 32767, -32768, 0]),
    }


def flicker_input(interval, search_limit, time, spare_frequency, average, order, filter_type, cycle, samples):
    """A FlickerFuzzer input: four doubles (sampling interval in s, peak
    search limit in Hz, a time in s that is also the DSPFilter bandwidth or
    gain, a spare frequency in Hz that is the DSPFilter frequency and the
    given fundamental of the lighting-standard metrics), four setting bytes
    (moving-average window as a signed byte, DSPFilter order + 2, filter type,
    cycle index / 1000 as a signed byte), then the samples, all native
    little-endian doubles as the target reads them."""
    header = struct.pack("<4d", interval, search_limit, time, spare_frequency)
    settings = struct.pack("<bBBb", average, order + 2, filter_type, cycle)
    return header + settings + struct.pack("<%dd" % len(samples), *samples)


def flicker_seeds():
    # Rounded to a micro-unit so that the bytes do not hang on the last bit
    # of the platform's sin().
    def wave(count, rate, level):
        return [round(level(i / rate), 6) for i in range(count)]

    low_pass, high_pass, band_pass, band_stop = 1, 2, 3, 5
    # 100 Hz at 2 kHz, 30 % modulation: 1000 samples, 50 periods.
    sine = wave(1000, 2000.0, lambda t: 1000 + 300 * math.sin(2 * math.pi * 100 * t))
    # 500 Hz PWM at 20 kHz, 25 % duty: 1000 samples, 25 periods.
    pwm = [800.0 if i % 40 < 10 else 5.0 for i in range(1000)]
    # A full-wave rectified 60 Hz supply at 4 kHz (120 Hz ripple), 1000 samples.
    ripple = wave(1000, 4000.0, lambda t: 200 + 100 * abs(math.sin(2 * math.pi * 60 * t)))
    with_nan = list(sine[:512])
    with_nan[100] = float("nan")
    return {
        "sine_100hz_2khz.bin": flicker_input(1 / 2000.0, 1000.0, 0.05, 100.0, 5, 4, low_pass, 0, sine),
        "pwm_500hz_20khz.bin": flicker_input(1 / 20000.0, 0.0, 0.01, 2000.0, 4, 2, high_pass, 1, pwm),
        "steady.bin": flicker_input(1e-3, 120.0, 0.1, 0.0, 0, 4, low_pass, 0, [500.0] * 256),
        "nan_sample.bin": flicker_input(1 / 2000.0, 1000.0, 0.02, 100.0, 3, 2, band_pass, -1, with_nan),
        "three_samples.bin": flicker_input(1e-3, 120.0, 0.001, 50.0, 2, 1, low_pass, 0, [1.0, 2.0, 1.0]),
        "zero_interval.bin": flicker_input(0.0, 120.0, 0.0, 100.0, 1, 2, low_pass, 0, sine[:64]),
        "negative_interval.bin": flicker_input(-1 / 2000.0, -1.0, -0.01, -100.0, -3, 0, high_pass, 0, sine[:64]),
        "given_fundamental_120hz.bin": flicker_input(1 / 4000.0, 0.0, 20.0, 120.0, 8, 4, band_stop, 0, ripple),
    }


def cmf_rows(separator, line_end="\n", lead=None):
    rows = []
    for i in range(81):
        k = i + 1
        rows.append(separator.join(["%d" % (380 + 5 * i), "%.6g" % (0.001 * k), "%.6g" % (0.002 * k),
                                    "%.6g" % (0.004 * k)]))
    # A separator before the first row (the reader takes it as an empty
    # label column).
    return (separator if lead is None else lead) + line_end.join(rows) + line_end


def cmf_seeds():
    return {
        "comma_5nm.txt": cmf_rows(","),
        "spaces.txt": cmf_rows("   ", lead=" "),
        "tab_crlf.txt": cmf_rows("\t", "\r\n"),
        "decimal_comma.txt": ";380;0,1;0,2;0,3\n",
        "gap.txt": ",380,1,2,3\n385,1,2,3\n395,1,2,3\n",
        "half_nm.txt": ",360.5,1,2,3\n361,1,2,3\n361.5,1,2,3\n",
        "header.txt": ",nm,x,y,z\n380,1,2,3\n",
        "non_finite.txt": ",380,nan,inf,-inf\n385,1e39,1,1\n",
        "single_row.txt": ",380,1,2,3\n385,1,2\n",
    }


def instrument_seeds():
    """InstrumentFuzzer: a selector byte (0 calibration JSON, 1 stray-light
    model, 2 wavelength fit, 3 bandpass), then the entry's input."""
    calibration = (
        '{"format": "lumetra-instrument-calibration", "version": 1, "pixelCount": 8,'
        ' "wavelength": {"model": "polynomial", "centre": 0, "scale": 1, "coefficients": [370, 60]},'
        ' "linearity": {"form": "polynomial", "coefficients": [1, -1e-6]},'
        ' "strayLight": {"inBandHalfWidth": 1, "lineSpreadFunctions":'
        ' [{"centre": 2, "values": [0.01, 0.2, 1, 0.2, 0.01, 0.001, 0.001, 0.001]}]},'
        ' "responsivity": [1, 2, 3, 4, 4, 3, 2, null], "output": {"start": 380, "end": 780, "delta": 10}}'
    )
    stray = bytes([1, 16, 1]) + struct.pack("<d", 5.0) + b"".join(
        struct.pack("<d", 1.0 if i == 5 else 0.01) for i in range(16))
    line = [0.0] * 64
    for c in (10, 30, 50):
        for i in range(64):
            line[i] += 1000.0 * math.exp(-0.5 * (i - c) ** 2 / 2.0)
    fit = bytes([2, 3, 0, 4]) + struct.pack("<dd", 400.0, 6.0) + b"".join(struct.pack("<d", v) for v in line)
    band = bytes([3]) + b"".join(struct.pack("<d", v) for v in [5.0] + [1.0 + 0.1 * i for i in range(40)])
    return {
        "calibration.json": b"\x00" + calibration.encode("ascii"),
        "calibration_version2.json": b"\x00" + calibration.replace('"version": 1', '"version": 2').encode("ascii"),
        "calibration_nan.json": b"\x00" + calibration.replace("[370, 60]", "[370, NaN]").encode("ascii"),
        "stray_light.bin": stray,
        "wavelength_fit.bin": fit,
        "bandpass.bin": band,
    }


def measures_input(header, amplitudes=(), selector=None):
    """A MeasuresFuzzer input: 16 doubles (source grid start, end, step; a
    target grid; a chromaticity u, v; a temperature and Duv; two CIELAB
    colours), then the amplitudes, native little-endian doubles as the target
    reads them; the last byte also selects a radiometric type, a method and a
    CIE94 application."""
    values = list(header) + [0.0] * (16 - len(header))
    data = struct.pack("<16d", *values) + struct.pack("<%dd" % len(amplitudes), *amplitudes)
    return data + (bytes([selector]) if selector is not None else b"")


def measures_seeds():
    subnormal = 8.087e-320
    # A warm lamp on 380-780 nm at 5 nm (81 values).
    lamp = [math.exp(-((w - 600.0) / 150.0) ** 2) + 0.05 for w in range(380, 781, 5)]
    # CIE 1960 uv of CIE D65 and of a 2856 K Planckian radiator.
    d65_uv = (0.19783, 0.31222)
    a_uv = (0.25597, 0.34925)
    colours = (50.0, 2.6772, -79.7751, 50.0, 0.0, -82.7485)  # Sharma, Wu, Dalal 2005, pair 1
    return {
        "lamp_5nm.bin": measures_input(
            (380, 780, 5, 380, 780, 1) + d65_uv + (6504, 0.0032) + colours, lamp, 1),
        "lamp_to_coarse.bin": measures_input(
            (380, 780, 5, 370, 790, 7.5) + a_uv + (2856, 0) + colours, lamp, 2),
        # The step whose reciprocal overflows: Sprague crashed on it.
        "subnormal_step.bin": measures_input(
            (0, 29 * subnormal, subnormal, 0, 29 * subnormal, subnormal / 3) + d65_uv + (1000, 0.05),
            [1.0] * 30, 0),
        "subnormal_target.bin": measures_input(
            (380, 780, 5, 0, 10 * subnormal, subnormal) + (0.0, 0.0, 1e5, 0.06), lamp, 3),
        "short_source.bin": measures_input(
            (400, 420, 10, 395, 425, 2.5, 0.18, 0.27, 900, -0.05, 0, 0, 0, 100, 0, 0), [1, 4, 9], 4),
        "huge_values.bin": measures_input(
            (380, 780, 5, 380, 780, 0.5, 1e300, -1e300, 1e308, 1e-300, 1e4, -1e4, 1e4, -1e4, 1e4, -1e4),
            [1e300] * 81, 5),
        "dark.bin": measures_input((380, 780, 5, 380, 780, 1), [0.0] * 81, 6),
    }


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    for name, content in sorted(seeds.items()):
        data = content.encode("ascii") if isinstance(content, str) else content
        with open(os.path.join(folder, name), "wb") as handle:
            handle.write(data)


def main():
    write("SpectrumFileFuzzer", file_seeds())
    write("SpectrumStreamFuzzer", stream_seeds())
    write("SpectralRangeStreamFuzzer", range_seeds())
    write("CApiFuzzer", capi_seeds())
    write("CApiSpectrumFuzzer", capi_spectrum_seeds())
    write("SequentialDeviceFuzzer", sequential_seeds())
    write("StreamReadersFuzzer", reader_seeds())
    write("ColorimetryFuzzer", colorimetry_seeds())
    write("RgbStreamFuzzer", rgb_seeds())
    write("SpectrumReaderFuzzer", spectrum_reader_seeds())
    write("ResponseTimeFuzzer", response_seeds())
    write("ResponseTimeEditorFuzzer", editor_seeds())
    write("FlickerFuzzer", flicker_seeds())
    write("MeasuresFuzzer", measures_seeds())
    write("ColorMatchingFunctionFileFuzzer", cmf_seeds())
    write("InstrumentFuzzer", instrument_seeds())


if __name__ == "__main__":
    main()
