// The processing chain of an array spectroradiometer: raw readings, the
// wavelength fit to lamp lines, stray light, bandpass, and the instrument's
// calibration with process().
#include "Bindings.h"

#include <lumetra/instrument/BandpassCorrection.h>
#include <lumetra/instrument/EmissionLines.h>
#include <lumetra/instrument/InstrumentCalibration.h>
#include <lumetra/instrument/LinePeakFinder.h>

#include <pybind11/operators.h>

#include <QByteArray>

#include <cmath>
#include <limits>
#include <string>

namespace LumetraPython {

using namespace Lumetra;

namespace {

// The status text as a std::string, so that it can be joined into the exception messages of refuse
// and of the calibration loaders.
std::string statusName(MeasureStatus status)
{
    return toStd(measureStatusText(status));
}

// what, then the status in words, as the exception of the status.
[[noreturn]] void refuse(MeasureStatus status, const std::string &what)
{
    // The message reads like "no wavelength fit: " followed by the status text. As refuse is
    // declared [[noreturn]], raiseStatus has to throw for every status passed in; callers go
    // straight on with their results after the check and have no return of their own on the
    // failing path.
    raiseStatus(status, what + ": " + statusName(status));
}

// Converts the optional saturation flags of a signal of n pixels. None gives an empty vector,
// which stands for no flags at all; anything else must hold exactly n entries, so 2047 flags for
// 2048 pixels are refused.
QVector<bool> toFlags(const py::object &flags, int n)
{
    QVector<bool> out;
    if (flags.is_none())
        return out;
    // forcecast lets a list or an array of 0 and 1 through as well as booleans, and c_style makes
    // the data contiguous, which the plain indexing of data() below needs even when the caller
    // passes a strided slice.
    const py::array_t<bool, py::array::c_style | py::array::forcecast> a =
        py::array_t<bool, py::array::c_style | py::array::forcecast>::ensure(flags);
    // ensure returns an empty handle instead of throwing when the conversion fails, so the test
    // for it must come first: ndim and shape may not be asked of an empty handle.
    if (!a || a.ndim() != 1 || a.shape(0) != n)
        raise(Error::InvalidInput, "saturated must be one flag per pixel");
    for (py::ssize_t i = 0; i < a.shape(0); ++i)
        out.append(a.data()[i]);
    return out;
}

// Reads pixel indices from any Python iterable, keeping their order and duplicates. None and an
// empty list both give an empty vector. An item that is not an integer makes the cast throw, so no
// partial list is returned.
QVector<int> toIndices(const py::object &indices)
{
    QVector<int> out;
    if (indices.is_none())
        return out;
    for (const py::handle item : indices)
        out.append(item.cast<int>());
    return out;
}

// A wavelength scale with the statistics of the fit that made it, which the
// library's class keeps but cannot be given back: so that it pickles whole.
struct WavelengthRecord {
    // The working part of the record: conversions, a later fit's starting scale and the
    // wavelength_calibration setter of InstrumentCalibration use this field alone.
    WavelengthCalibration scale;
    QVector<LineMatch> lines;
    // NaN marks an rms that has not been filled in, which 0 could not do, as it would read as a
    // perfect fit.
    double rms = std::numeric_limits<double>::quiet_NaN();
    MeasureStatus status = MeasureOk;
};

// Copies the statistics out of the scale at the moment it is made. The factories, the fit and the
// wavelength_calibration getter all go through here; unpickling fills the fields itself, because a
// rebuilt scale does not carry them.
WavelengthRecord recordOf(const WavelengthCalibration &c)
{
    return WavelengthRecord{c, c.lines(), c.rms(), c.status()};
}

// Lays the matches out as an n × 4 array, row by row. Without any matches the shape is (0, 4), so
// column indexing still works in Python.
py::array_t<double> linesArray(const QVector<LineMatch> &lines)
{
    py::array_t<double> out({static_cast<py::ssize_t>(lines.size()), py::ssize_t(4)});
    double *o = out.mutable_data();
    for (int i = 0; i < lines.size(); ++i) {
        // Row i starts at element 4 * i, so the residual of row 2 is element 11. The column order
        // is shared with linesFrom and is what pickles contain: changing it in one place would mix
        // up the columns on loading.
        o[4 * i] = lines[i].pixel;
        o[4 * i + 1] = lines[i].referenceWavelength;
        o[4 * i + 2] = lines[i].fittedWavelength;
        o[4 * i + 3] = lines[i].residual;
    }
    return out;
}

// The inverse of linesArray, used when a scale is unpickled.
QVector<LineMatch> linesFrom(const DoubleArray &a)
{
    QVector<LineMatch> lines;
    // The number of dimensions is tested first, since shape(1) exists only for a matrix. The width
    // matters only when there are rows: an array with no rows is accepted and gives no lines.
    if (a.ndim() != 2 || (a.shape(0) > 0 && a.shape(1) != 4))
        raise(Error::InvalidInput, "not a pickled WavelengthCalibration");
    for (py::ssize_t i = 0; i < a.shape(0); ++i) {
        // Stepping by 4 values is right only because the width was checked above.
        const double *r = a.data() + 4 * i;
        // The braces fill the fields in their order of declaration, which therefore has to agree
        // with the columns written by linesArray.
        lines.append(LineMatch{r[0], r[1], r[2], r[3]});
    }
    return lines;
}

// A grating's parameters, for pickling a scale of the grating model.
py::tuple gratingState(const Grating &g)
{
    // The positions in this tuple are the contract with gratingFrom: ten values, the configuration
    // as an integer at index 8 and the alignment wavelength at index 9. A new value needs a change
    // in both functions and in the size check.
    return py::make_tuple(g.gratingDistance(), g.angleNormalToDetector(), g.angleToZeroOrderReflection(),
                          g.gratingConstant(), g.nominalStartWavelength(), g.nominalEndWavelength(), g.pixelWidth(),
                          g.alignmentWavelengthCenterPixelIndex(), static_cast<int>(g.gratingConfiguration()),
                          g.alignmentWavelength());
}

// Rebuilds a grating from the tuple of gratingState, through the same setters the Python
// constructor uses.
Grating gratingFrom(const py::tuple &t)
{
    // The message speaks of a WavelengthCalibration because this tuple is only ever stored inside
    // the pickle of one.
    if (t.size() != 10)
        raise(Error::InvalidInput, "not a pickled WavelengthCalibration");
    Grating g;
    g.setGratingDistance(t[0].cast<double>());
    g.setAngleNormalToDetector(t[1].cast<double>());
    g.setAngleToZeroOrderReflection(t[2].cast<double>());
    g.setGratingConstant(t[3].cast<double>());
    g.setNominalStartWavelength(t[4].cast<double>());
    g.setNominalEndWavelength(t[5].cast<double>());
    g.setPixelWidth(t[6].cast<double>());
    g.setAlignmentWavelengthCenterPixelIndex(t[7].cast<double>());
    // The enum travels as its number, so renumbering the configurations would change the meaning
    // of pickles already written.
    g.setGratingConfiguration(static_cast<Grating::GratingConfiguration>(t[8].cast<int>()));
    // The alignment position is taken with the geometry in force: last.
    g.setAlignmentWavelength(t[9].cast<double>());
    return g;
}

// A stray-light correction with what it was built from, for pickling.
struct StrayLightRecord {
    StrayLightCorrection correction;
    // The detector size the correction was built for: the length apply demands of a signal and the
    // side of the two square matrices.
    int pixels = 0;
};

// Builds the correction for both the Python constructor and unpickling, so a restored object
// passes the same checks as a new one. Any refusal throws; a record is returned only with a
// correction the library accepted.
StrayLightRecord strayLightOf(int pixels, const DoubleArray &centres, const DoubleArray &functions, int halfWidth)
{
    const QVector<double> c = toVector(centres, "centres");
    // Must come before shape(1) is read below, which needs two dimensions.
    requireMatrix(functions, "line_spread_functions");
    // Three centres, for example, need an array of shape (3, n). Without this test the loop, which
    // runs over the centres, could read rows past the end of the array.
    if (functions.shape(0) != c.size())
        raise(Error::InvalidInput, "one line-spread function (row) per centre");
    QVector<LineSpreadFunction> lsfs;
    const py::ssize_t n = functions.shape(1);
    for (int k = 0; k < c.size(); ++k) {
        LineSpreadFunction f;
        f.centre = c[k];
        // Row k occupies elements k * n up to, but not including, (k + 1) * n: with n = 2048, row
        // 1 is 2048 ... 4095. The values are copied, so the computation below no longer needs the
        // Python array.
        f.values = QVector<double>(functions.data() + k * n, functions.data() + (k + 1) * n);
        lsfs.append(f);
    }
    MeasureStatus status = MeasureOk;
    StrayLightRecord r;
    {
        // Other Python threads may run while the correction is computed. Nothing in this block may
        // touch a Python object; the block ends before the status is examined because raising an
        // exception needs the lock again.
        py::gil_scoped_release release;
        r.correction = StrayLightCorrection::fromLineSpreadFunctions(pixels, lsfs, halfWidth, &status);
    }
    if (status != MeasureOk)
        refuse(status, "no stray-light correction");
    // Set only after success, so that pixels describes a correction that exists.
    r.pixels = pixels;
    return r;
}

// Shared by the RawReading constructor and its unpickling; the argument order is the order of the
// pickled tuple. The optional parts come as Python objects so that None can be told from a value.
RawReading readingOf(const DoubleArray &counts, double integrationTime, const py::object &dark,
                     const py::object &darkPixels, const py::object &saturationLevel)
{
    // Infinity is a level no finite count can reach, so None switches the saturation test off
    // without a separate flag. It also survives pickling, as it is stored as an ordinary float.
    const double saturation = saturationLevel.is_none() ? std::numeric_limits<double>::infinity()
                                                        : saturationLevel.cast<double>();
    RawReading r(toVector(counts, "counts"), integrationTime);
    // None leaves the dark counts as the reading was constructed. Unpickling passes an array here,
    // never None, so then the setter always runs.
    if (!dark.is_none())
        r.setDarkCounts(toVector(dark.cast<DoubleArray>(), "dark"));
    r.setDarkPixels(toIndices(darkPixels));
    r.setSaturationLevel(saturation);
    return r;
}

// Reads a calibration from JSON text, for from_json and for unpickling, which stores the
// calibration as that same text. A failure throws, so the caller never receives a half-read
// calibration.
InstrumentCalibration calibrationFromJson(const std::string &json)
{
    MeasureStatus status = MeasureOk;
    QString reason;
    // The length is passed explicitly, so the text is taken whole and not cut at an embedded zero
    // byte.
    InstrumentCalibration c = InstrumentCalibration::fromJson(QByteArray(json.data(), static_cast<int>(json.size())),
                                                              &status, &reason);
    if (status != MeasureOk) {
        py::dict attributes;
        // The library's reason goes both into the message and into the attribute "field", so a
        // Python caller can act on it without parsing the message.
        attributes["field"] = toStd(reason);
        raiseStatus(status, "not a calibration: " + statusName(status) + " (" + toStd(reason) + ")", attributes);
    }
    return c;
}

} // namespace

// Registers the five classes without methods, and registerInstrument fills them in. Having the
// types known first lets signatures refer to each other's classes whatever the order in which the
// methods are bound.
void declareInstrument(py::module_ &m)
{
    py::class_<RawReading>(m, "RawReading", R"doc(
One reading of an array detector: counts per pixel, the integration time (s), a dark
reading or masked dark pixels, and the saturation level (raw counts; inf: none).
RawReading(counts, integration_time, dark=None, dark_pixels=None, saturation=None) (None: no
saturation level).
)doc");
    // It has no constructor for Python: peaks come from find_line_peaks or from a pickle.
    py::class_<LinePeak>(m, "LinePeak",
                         "An emission line found in a detector signal: centre (fractional "
                         "pixel), height, width (FWHM in pixels), saturated.");
    // Under this name Python sees the record, not the library's class. Bindings that exchange a
    // wavelength scale must therefore accept and return WavelengthRecord, using recordOf on the
    // way out and the scale field on the way in.
    py::class_<WavelengthRecord>(m, "WavelengthCalibration", R"doc(
The wavelength scale pixel -> nm of an array detector, and its fit to a lamp's lines.

WavelengthCalibration.polynomial(coefficients, centre=0, scale=1): λ = Σ aₖ ((p - centre)/scale)ᵏ;
WavelengthCalibration.from_grating(grating); WavelengthCalibration.fit(signal, lines, initial,
model='polynomial', order=3, match_tolerance=2, ...). After a fit: status, lines (rows of
pixel, reference, fitted, residual in nm) and rms. A fit that fails raises InvalidInputError
with status (lumetra.MeasureStatus.TOO_FEW_LINES or ILL_CONDITIONED).
)doc");
    // Here too the bound type is the record, which adds the pixel count to the library's
    // correction.
    py::class_<StrayLightRecord>(m, "StrayLightCorrection", R"doc(
Stray-light correction by the matrix method of Zong et al. (Appl. Opt. 45, 1111 (2006)).
StrayLightCorrection(pixels, centres, line_spread_functions, in_band_half_width): one row of
line_spread_functions per measured line, centred on the pixel of centres; apply(signal).
)doc");
    py::class_<InstrumentCalibration>(m, "InstrumentCalibration", R"doc(
Everything that turns a RawReading into a calibrated Spectrum: dark signal, linearity,
wavelength scale, stray light, responsivity and the output grid; process(reading). Saved to
and read from a JSON calibration file (save(path), InstrumentCalibration.load(path)).
)doc");
}

// Binds the steps in the order of the processing: lamp lines and raw readings, peaks, the
// wavelength fit, stray light, bandpass, and last the calibration that combines them. The longer
// computations share one pattern: convert the Python arguments, release the interpreter lock for
// the computation, then take it back to check the status and build the result.
void registerInstrument(py::module_ &m)
{
    m.def(
        "emission_lines",
        [](const std::string &lamp, bool vacuum) {
            // A separate flag reports an unknown lamp, so the list itself does not have to signal
            // failure by being empty.
            bool ok = false;
            const QVector<double> lines = EmissionLines::lamp(toQString(lamp),
                                                              vacuum ? EmissionLines::Vacuum : EmissionLines::Air, &ok);
            if (!ok)
                raise(Error::InvalidInput,
                      "a lamp names its gases joined with '-' (hg, ar, ne, kr, xe), not '" + lamp + "'");
            return toArray(lines);
        },
        py::arg("lamp"), py::arg("vacuum") = false,
        "Wavelengths (nm, standard air unless vacuum) of the strong lines of a calibration lamp ('hg-ar', 'ne', ...), "
        "NIST SRD 108.");
    m.def("air_to_vacuum", &EmissionLines::airToVacuum, py::arg("wavelength"),
          "Vacuum wavelength of a wavelength in standard air (Peck and Reeder 1972), nm.");
    m.def("vacuum_to_air", &EmissionLines::vacuumToAir, py::arg("wavelength"),
          "Wavelength in standard air of a vacuum wavelength, nm.");

    // All properties are read-only: to change a reading, Python builds a new one.
    classOf<RawReading>(m, "RawReading")
        .def(py::init(&readingOf), py::arg("counts"), py::arg("integration_time"), py::arg("dark") = py::none(),
             py::arg("dark_pixels") = py::none(), py::arg("saturation") = py::none())
        .def_property_readonly("counts", [](const RawReading &r) { return toArray(r.counts()); })
        .def_property_readonly("dark", [](const RawReading &r) { return toArray(r.darkCounts()); })
        .def_property_readonly(
            "dark_pixels",
            [](const RawReading &r) { return std::vector<int>(r.darkPixels().begin(), r.darkPixels().end()); })
        .def_property_readonly("integration_time", &RawReading::integrationTime)
        .def_property_readonly("saturation", &RawReading::saturationLevel)
        .def_property_readonly("pixels", &RawReading::pixelCount)
        .def(py::self == py::self)
        .def(py::pickle(
            [](const RawReading &r) {
                // Same order as the parameters of readingOf, which rebuilds the reading from these
                // five values.
                return py::make_tuple(toArray(r.counts()), r.integrationTime(), toArray(r.darkCounts()),
                                      std::vector<int>(r.darkPixels().begin(), r.darkPixels().end()),
                                      r.saturationLevel());
            },
            [](const py::tuple &t) {
                if (t.size() != 5)
                    raise(Error::InvalidInput, "not a pickled RawReading");
                return readingOf(t[0].cast<DoubleArray>(), t[1].cast<double>(), t[2], t[3], t[4]);
            }))
        .def("__repr__", [](const RawReading &r) {
            // Gives the number of pixels rather than the counts, which would flood the output for
            // a real detector.
            return "RawReading(<" + std::to_string(r.pixelCount())
                + " pixels>, integration_time=" + shortNumber(r.integrationTime()) + ")";
        });

    classOf<LinePeak>(m, "LinePeak")
        .def_readonly("centre", &LinePeak::centre)
        .def_readonly("height", &LinePeak::height)
        .def_readonly("width", &LinePeak::width)
        .def_readonly("saturated", &LinePeak::saturated)
        .def(py::pickle(
            [](const LinePeak &p) { return py::make_tuple(p.centre, p.height, p.width, p.saturated); },
            [](const py::tuple &t) {
                if (t.size() != 4)
                    raise(Error::InvalidInput, "not a pickled LinePeak");
                // Relies on the fields being declared as centre, height, width, saturated, the
                // order in which the tuple was written.
                return LinePeak{t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>(), t[3].cast<bool>()};
            }))
        .def("__repr__", [](const LinePeak &p) {
            // The word "saturated" appears only for a flagged peak; otherwise the text ends after
            // the width.
            return "LinePeak(centre=" + shortNumber(p.centre) + ", height=" + shortNumber(p.height)
                + ", width=" + shortNumber(p.width) + (p.saturated ? ", saturated" : "") + ")";
        });
    m.def(
        "find_line_peaks",
        [](const DoubleArray &signal, double minimumRelativeHeight, int minimumSeparation,
           const py::object &saturated) {
            const QVector<double> s = toVector(signal, "signal");
            // The flags are checked against the signal's length while the interpreter lock is
            // still held, since a mismatch raises a Python exception.
            const QVector<bool> flags = toFlags(saturated, s.size());
            // Declared outside the block so that the result outlives the scope in which the lock
            // is released.
            QVector<LinePeak> peaks;
            {
                py::gil_scoped_release release;
                peaks = LinePeakFinder::find(s, minimumRelativeHeight, minimumSeparation, flags);
            }
            // pybind11 turns a std::vector into a Python list but has no converter of its own for
            // a QVector, hence the copy.
            return std::vector<LinePeak>(peaks.begin(), peaks.end());
        },
        py::arg("signal"), py::arg("min_relative_height") = 0.01, py::arg("min_separation") = 3,
        py::arg("saturated") = py::none(),
        "The emission lines of a detector signal, centres by a Gaussian fit above half maximum.");

    classOf<WavelengthRecord>(m, "WavelengthCalibration")
        .def_static(
            "polynomial",
            [](const DoubleArray &coefficients, double centre, double scale) {
                // With coefficients 500 and 50, centre 1024 and scale 1024, pixel 1536 gives (1536
                // - 1024)/1024 = 0.5 and so 500 + 50 × 0.5 = 525 nm.
                return recordOf(
                    WavelengthCalibration::polynomial(toVector(coefficients, "coefficients"), centre, scale));
            },
            py::arg("coefficients"), py::arg("centre") = 0.0, py::arg("scale") = 1.0)
        .def_static(
            "from_grating", [](const Grating &g) { return recordOf(WavelengthCalibration::grating(g)); },
            py::arg("grating"))
        .def_static(
            "fit",
            [](const DoubleArray &signal, const DoubleArray &lines, const WavelengthRecord &initial,
               const std::string &model, int order, double tolerance, double separation, double height,
               const py::object &saturated) {
                WavelengthCalibration::FitOptions options;
                // The choice is compared in its folded form, while the error message quotes what
                // the caller typed.
                const std::string folded = foldedChoice(model);
                // Only "grating" assigns a model. "polynomial" passes through both tests and
                // relies on the default model of FitOptions, so a change of that default would
                // change what this binding fits.
                if (folded == "grating")
                    options.model = WavelengthCalibration::GratingModel;
                else if (folded != "polynomial")
                    raise(Error::InvalidInput, "model is 'polynomial' or 'grating', not '" + model + "'");
                options.order = order;
                options.matchTolerance = tolerance;
                options.minimumLineSeparation = separation;
                options.minimumRelativeHeight = height;
                // Signal, lines and flags are turned into library containers here, ahead of the
                // fit, because Python arrays may not be converted once the lock is released.
                const QVector<double> s = toVector(signal, "signal");
                const QVector<double> l = toVector(lines, "lines");
                const QVector<bool> flags = toFlags(saturated, s.size());
                WavelengthCalibration fitted;
                {
                    // The initial record is still used inside this block. That works because the
                    // call's arguments keep it alive and its properties have no setters for
                    // Python.
                    py::gil_scoped_release release;
                    fitted = WavelengthCalibration::fit(s, l, initial.scale, options, flags);
                }
                // A failed fit becomes an exception, so a record returned by fit has the status
                // MeasureOk.
                if (fitted.status() != MeasureOk)
                    refuse(fitted.status(), "no wavelength fit");
                return recordOf(fitted);
            },
            py::arg("signal"), py::arg("lines"), py::arg("initial"), py::arg("model") = "polynomial",
            py::arg("order") = 3, py::arg("match_tolerance") = 2.0, py::arg("min_line_separation") = 2.5,
            py::arg("min_relative_height") = 0.01, py::arg("saturated") = py::none())
        .def_property_readonly(
            "model",
            [](const WavelengthRecord &r) {
                // Every model other than the grating is reported as "polynomial"; a third model
                // would need its own branch here, in __repr__ and in the pickle.
                return std::string(r.scale.model() == WavelengthCalibration::GratingModel ? "grating" : "polynomial");
            })
        .def_property_readonly("coefficients",
                               [](const WavelengthRecord &r) { return toArray(r.scale.coefficients()); })
        .def_property_readonly("centre", [](const WavelengthRecord &r) { return r.scale.centre(); })
        .def_property_readonly("scale", [](const WavelengthRecord &r) { return r.scale.scale(); })
        .def_property_readonly("grating", [](const WavelengthRecord &r) { return r.scale.gratingModel(); })
        .def_property_readonly("status", [](const WavelengthRecord &r) { return r.status; })
        .def_property_readonly(
            "lines", [](const WavelengthRecord &r) { return linesArray(r.lines); },
            "Rows of pixel, reference, fitted and residual (nm) of the matched lines.")
        .def_property_readonly("rms", [](const WavelengthRecord &r) { return r.rms; })
        .def(
            "wavelength",
            [](const WavelengthRecord &r, const py::object &pixel) {
                // The lambda handles one element, with one input and one output; mapBroadcast
                // applies it over the argument, so a single pixel and an array of pixels share
                // this code.
                return mapBroadcast<1>({pixel},
                                       [&r](const double *in, double *out) { out[0] = r.scale.wavelength(in[0]); });
            },
            py::arg("pixel"), "Wavelength (nm) at fractional pixels (broadcast).")
        .def(
            "wavelengths", [](const WavelengthRecord &r, int pixels) { return toArray(r.scale.wavelengths(pixels)); },
            py::arg("pixels"))
        .def(py::pickle(
            [](const WavelengthRecord &r) {
                // The parameters of both models are written whichever is in use, which keeps the
                // tuple at eight entries. The model number at index 0 tells the loader which of
                // them to read.
                return py::make_tuple(static_cast<int>(r.scale.model()), toArray(r.scale.coefficients()),
                                      r.scale.centre(), r.scale.scale(), gratingState(r.scale.gratingModel()),
                                      linesArray(r.lines), r.rms, static_cast<int>(r.status));
            },
            [](const py::tuple &t) {
                if (t.size() != 8)
                    raise(Error::InvalidInput, "not a pickled WavelengthCalibration");
                WavelengthRecord r;
                // A grating scale is rebuilt from entry 4 alone and a polynomial one from entries
                // 1 to 3; the other model's entries are ignored.
                r.scale = t[0].cast<int>() == WavelengthCalibration::GratingModel
                    ? WavelengthCalibration::grating(gratingFrom(t[4].cast<py::tuple>()))
                    : WavelengthCalibration::polynomial(toVector(t[1].cast<DoubleArray>(), "coefficients"),
                                                        t[2].cast<double>(), t[3].cast<double>());
                // The scale above is rebuilt from its parameters without a fit, so lines, rms and
                // status are restored from the tuple beside it.
                r.lines = linesFrom(t[5].cast<DoubleArray>());
                r.rms = t[6].cast<double>();
                // Stored as a number, so the numbering of MeasureStatus is part of the pickle
                // format.
                r.status = static_cast<MeasureStatus>(t[7].cast<int>());
                return r;
            }))
        .def("__repr__", [](const WavelengthRecord &r) {
            return "WavelengthCalibration(model="
                + std::string(r.scale.model() == WavelengthCalibration::GratingModel ? "'grating'" : "'polynomial'")
                + ", lines=" + std::to_string(r.lines.size()) + ", rms=" + shortNumber(r.rms) + ")";
        });

    classOf<StrayLightRecord>(m, "StrayLightCorrection")
        .def(py::init(&strayLightOf), py::arg("pixels"), py::arg("centres"), py::arg("line_spread_functions"),
             py::arg("in_band_half_width"))
        .def(
            "apply",
            [](const StrayLightRecord &r, const DoubleArray &signal) {
                const QVector<double> s = toVector(signal, "signal");
                // The correction belongs to one detector size, so a signal of another length is
                // refused before the computation, while raising an exception is still allowed.
                if (s.size() != r.pixels)
                    raise(Error::InvalidInput,
                          "the signal has " + std::to_string(s.size()) + " pixels, the correction "
                              + std::to_string(r.pixels));
                QVector<double> out;
                {
                    // Only the converted signal and the record, kept alive by the call, are used
                    // in this block.
                    py::gil_scoped_release release;
                    out = r.correction.apply(s);
                }
                return toArray(out);
            },
            py::arg("signal"), "C times the signal: the in-band signal of every pixel.")
        .def_property_readonly("pixels", [](const StrayLightRecord &r) { return r.pixels; })
        .def(
            "distribution_matrix",
            [](const StrayLightRecord &r) {
                // The full matrix is allocated as doubles: for 2048 pixels that is 2048 × 2048 × 8
                // bytes, or 32 MiB.
                py::array_t<double> out({static_cast<py::ssize_t>(r.pixels), static_cast<py::ssize_t>(r.pixels)});
                double *o = out.mutable_data();
                // Element (i, j) lies at i * pixels + j. The cast to ssize_t comes before the
                // product because int would overflow for large detectors: 50000 × 50000 is 2.5
                // billion, above the limit of about 2.1 billion.
                for (int i = 0; i < r.pixels; ++i)
                    for (int j = 0; j < r.pixels; ++j)
                        o[static_cast<py::ssize_t>(i) * r.pixels + j] = r.correction.distribution(i, j);
                return out;
            },
            "D: column j the stray-light distribution function of pixel j, zero in band.")
        .def(
            "correction_matrix",
            [](const StrayLightRecord &r) {
                // Same size and row order as distribution_matrix, so the two arrays can be
                // combined directly in Python.
                py::array_t<double> out({static_cast<py::ssize_t>(r.pixels), static_cast<py::ssize_t>(r.pixels)});
                double *o = out.mutable_data();
                for (int i = 0; i < r.pixels; ++i)
                    for (int j = 0; j < r.pixels; ++j)
                        o[static_cast<py::ssize_t>(i) * r.pixels + j] = r.correction.correction(i, j);
                return out;
            },
            "C = (I + D)⁻¹ as an array (C - I is kept in single precision).")
        .def(py::pickle(
            [](const StrayLightRecord &r) {
                // The pickle holds the line-spread functions, not the matrix, which is computed
                // again on loading. For 20 lines on 2048 pixels that is 320 KiB of values instead
                // of 32 MiB, at the price of repeating the build.
                const QVector<LineSpreadFunction> f = r.correction.lineSpreadFunctions();
                QVector<double> centres;
                py::array_t<double> values({static_cast<py::ssize_t>(f.size()), static_cast<py::ssize_t>(r.pixels)});
                double *o = values.mutable_data();
                for (int k = 0; k < f.size(); ++k) {
                    centres.append(f[k].centre);
                    // Rows are r.pixels apart, so each function has to hold one value per pixel to
                    // fill its row exactly.
                    std::copy(f[k].values.begin(), f[k].values.end(), o + static_cast<py::ssize_t>(k) * r.pixels);
                }
                // The order is that of the parameters of strayLightOf, which receives the four
                // entries on loading.
                return py::make_tuple(r.pixels, toArray(centres), values, r.correction.inBandHalfWidth());
            },
            [](const py::tuple &t) {
                if (t.size() != 4)
                    raise(Error::InvalidInput, "not a pickled StrayLightCorrection");
                return strayLightOf(t[0].cast<int>(), t[1].cast<DoubleArray>(), t[2].cast<DoubleArray>(),
                                    t[3].cast<int>());
            }))
        .def("__repr__",
             [](const StrayLightRecord &r) { return "StrayLightCorrection(pixels=" + std::to_string(r.pixels) + ")"; });

    m.def(
        "stearns_correction",
        [](const Spectrum &s, double alpha) {
            const Spectrum out = BandpassCorrection::stearns(s, alpha);
            // The function has no status argument; an invalid spectrum is its sign of failure and
            // is turned into an exception, so Python does not receive one.
            if (!out.isValid())
                raise(Error::InvalidInput, "the spectrum needs a valid grid of at least two points");
            return out;
        },
        py::arg("spectrum"), py::arg("alpha") = BandpassCorrection::stearnsAlpha,
        "Stearns and Stearns' bandpass correction (1988), the end rules of CIE 214:2014.");
    m.def(
        "triangular_bandpass",
        [](double fwhm, double step) { return toArray(BandpassCorrection::triangularBandpass(fwhm, step)); },
        py::arg("fwhm"), py::arg("step"), "A triangular bandpass sampled at step, normalised to a sum of 1.");
    m.def(
        "deconvolve_bandpass",
        [](const Spectrum &s, const DoubleArray &bandpass, int iterations, double tolerance) {
            // Receives the number of iterations carried out and is returned beside the spectrum,
            // so a caller can compare it with max_iterations.
            int run = 0;
            const Spectrum out = BandpassCorrection::deconvolve(s, toVector(bandpass, "bandpass"), iterations,
                                                                tolerance, &run);
            // One message covers all the reasons for refusal, because the invalid result does not
            // tell which input was at fault.
            if (!out.isValid())
                raise(Error::InvalidInput,
                      "no deconvolution: a valid spectrum and an odd-length finite bandpass "
                      "of positive sum are needed");
            return py::make_tuple(out, run);
        },
        py::arg("spectrum"), py::arg("bandpass"), py::arg("max_iterations") = 20, py::arg("tolerance") = 1e-6,
        "Van Cittert deconvolution by a bandpass on the spectrum's step: (spectrum, iterations run).");

    classOf<InstrumentCalibration>(m, "InstrumentCalibration")
        .def(py::init<>())
        .def_static(
            "load",
            [](const std::string &path) {
                // Status and reason are output arguments of the library's load. The two kinds of
                // failure are told apart below: a file that cannot be read and a file whose
                // content is not a calibration.
                MeasureStatus status = MeasureOk;
                QString reason;
                InstrumentCalibration c = InstrumentCalibration::load(toQString(path), &status, &reason);
                if (status == MeasureFileError) {
                    py::dict attributes;
                    attributes["path"] = path;
                    // The line is fixed at 0 and gives no position; save attaches the same pair of
                    // attributes when writing fails.
                    attributes["line"] = 0;
                    raiseStatus(status, "cannot read " + path + ": " + toStd(reason), attributes);
                }
                // Reached only when the file could be read. Here the reason goes into "field", as
                // in calibrationFromJson, and the message starts with the path.
                if (status != MeasureOk) {
                    py::dict attributes;
                    attributes["field"] = toStd(reason);
                    raiseStatus(status,
                                path + ": not a calibration: " + statusName(status) + " (" + toStd(reason) + ")",
                                attributes);
                }
                return c;
            },
            py::arg("path"))
        .def_static("from_json", &calibrationFromJson, py::arg("text"))
        .def("to_json", [](const InstrumentCalibration &c) { return c.toJson().toStdString(); })
        .def(
            "save",
            [](const InstrumentCalibration &c, const std::string &path) {
                // The library reports only success or failure here, so the message names the path
                // but no cause.
                if (!c.save(toQString(path))) {
                    py::dict attributes;
                    attributes["path"] = path;
                    attributes["line"] = 0;
                    raiseStatus(MeasureFileError, "cannot write " + path, attributes);
                }
            },
            py::arg("path"))
        .def_property(
            "instrument_model", [](const InstrumentCalibration &c) { return toStd(c.instrumentModel()); },
            [](InstrumentCalibration &c, const std::string &v) { c.setInstrumentModel(toQString(v)); })
        .def_property(
            "serial_number", [](const InstrumentCalibration &c) { return toStd(c.serialNumber()); },
            [](InstrumentCalibration &c, const std::string &v) { c.setSerialNumber(toQString(v)); })
        .def_property("pixels", &InstrumentCalibration::pixelCount, &InstrumentCalibration::setPixelCount)
        .def_property("saturation", &InstrumentCalibration::saturationLevel, &InstrumentCalibration::setSaturationLevel)
        .def_property(
            "dark_pixels",
            [](const InstrumentCalibration &c) {
                // The list is a new copy. Changing it in Python does not touch the calibration;
                // the whole list has to be assigned back.
                return std::vector<int>(c.darkPixels().begin(), c.darkPixels().end());
            },
            [](InstrumentCalibration &c, const py::object &v) { c.setDarkPixels(toIndices(v)); })
        .def_property(
            "wavelength_calibration",
            [](const InstrumentCalibration &c) { return recordOf(c.wavelengthCalibration()); },
            [](InstrumentCalibration &c, const WavelengthRecord &r) { c.setWavelengthCalibration(r.scale); })
        .def(
            "set_stray_light",
            [](InstrumentCalibration &c, const StrayLightRecord &r) { c.setStrayLightCorrection(r.correction); },
            py::arg("correction"))
        .def(
            "set_linearity_polynomial",
            [](InstrumentCalibration &c, const DoubleArray &coefficients) {
                // With coefficients 1 and 1e-6, a count of 10000 has the relative response 1 +
                // 0.01 = 1.01.
                const LinearityCorrection l = LinearityCorrection::polynomial(toVector(coefficients, "coefficients"));
                // The check comes before the setter, so a refused polynomial leaves the linearity
                // correction already in the calibration untouched.
                if (!l.isValid())
                    raise(Error::InvalidInput, "the response polynomial needs finite coefficients");
                c.setLinearityCorrection(l);
            },
            py::arg("coefficients"), "Relative response r(c) = Σ aₖ cᵏ of the dark-corrected counts.")
        .def(
            "set_linearity_table",
            [](InstrumentCalibration &c, const DoubleArray &counts, const DoubleArray &response) {
                const LinearityCorrection l = LinearityCorrection::table(toVector(counts, "counts"),
                                                                         toVector(response, "response"));
                if (!l.isValid())
                    raise(Error::InvalidInput, "the response table needs ascending counts and positive responses");
                // Table and polynomial use the same setter, so the calibration takes one
                // correction, not a combination of the two.
                c.setLinearityCorrection(l);
            },
            py::arg("counts"), py::arg("response"))
        .def_property(
            "responsivity", [](const InstrumentCalibration &c) { return toArray(c.responsivity()); },
            [](InstrumentCalibration &c, const DoubleArray &r) { c.setResponsivity(toVector(r, "responsivity")); })
        .def_property(
            "unit", [](const InstrumentCalibration &c) { return toStd(c.responsivityUnit()); },
            [](InstrumentCalibration &c, const std::string &v) { c.setResponsivityUnit(toQString(v)); })
        .def(
            "set_output_grid",
            [](InstrumentCalibration &c, double start, double end, double delta) {
                // The grid is checked before it is stored, so a refused one does not replace the
                // grid in use.
                requireGrid(start, end, delta);
                c.setOutputGrid(start, end, delta);
            },
            py::arg("start"), py::arg("end"), py::arg("delta"))
        .def_property(
            "bandpass_correction",
            [](const InstrumentCalibration &c) {
                return std::string(
                    c.bandpassCorrection() == InstrumentCalibration::StearnsBandpassCorrection ? "stearns" : "none");
            },
            [](InstrumentCalibration &c, const std::string &v) {
                const std::string f = foldedChoice(v);
                // Only the two known words pass; after this test, anything that is not "stearns"
                // can be taken as "none" below.
                if (f != "stearns" && f != "none")
                    raise(Error::InvalidInput, "bandpass_correction is 'none' or 'stearns'");
                c.setBandpassCorrection(f == "stearns" ? InstrumentCalibration::StearnsBandpassCorrection
                                                       : InstrumentCalibration::NoBandpassCorrection);
            })
        .def(
            "calibrate_responsivity",
            [](InstrumentCalibration &c, const RawReading &lamp, const Spectrum &certificate, const std::string &unit) {
                MeasureStatus status;
                {
                    // The calibration is modified while the lock is released, so another Python
                    // thread must not use the same object until the call returns.
                    py::gil_scoped_release release;
                    status = c.calibrateResponsivity(lamp, certificate, toQString(unit));
                }
                // On success there is nothing to return: the result is stored in the calibration
                // and can be read through responsivity and unit.
                if (status != MeasureOk)
                    refuse(status, "no responsivity");
            },
            py::arg("lamp_reading"), py::arg("certificate"), py::arg("unit") = "",
            "The responsivity from a standard lamp's reading and its certified spectrum.")
        .def(
            "correct_signal",
            [](const InstrumentCalibration &c, const RawReading &r) {
                QVector<double> signal;
                QVector<bool> saturated;
                MeasureStatus status;
                {
                    py::gil_scoped_release release;
                    status = c.correctSignal(r, signal, saturated);
                }
                // Saturation does not count as a failure: the signal is still returned, and the
                // flags show which pixels are affected. Every other status than MeasureOk raises.
                if (status != MeasureOk && status != MeasureSaturated)
                    refuse(status, "no signal");
                // The flags go out as a boolean array, which Python can use directly as a mask on
                // the signal.
                py::array_t<bool> flags(static_cast<py::ssize_t>(saturated.size()));
                for (int i = 0; i < saturated.size(); ++i)
                    flags.mutable_data()[i] = saturated[i];
                return py::make_tuple(toArray(signal), flags);
            },
            py::arg("reading"), "Counts per second per pixel, stray light corrected, and the saturation flags.")
        .def(
            "process",
            [](const InstrumentCalibration &c, const RawReading &r) {
                MeasureStatus status = MeasureOk;
                Spectrum s;
                {
                    // The calibration and the reading are used without the lock here, so the
                    // calibration must not be changed from another thread during the call.
                    py::gil_scoped_release release;
                    s = c.process(r, &status);
                }
                // Tested after the block because issuing a Python warning needs the interpreter
                // lock. Saturation is separated from the failures, for which no spectrum is
                // returned.
                if (status == MeasureSaturated)
                    PyErr_WarnEx(PyExc_RuntimeWarning,
                                 "saturated pixels: the wavelengths they touch are NaN in the spectrum", 1);
                else if (status != MeasureOk)
                    refuse(status, "not processed");
                return s;
            },
            py::arg("reading"), "The calibrated spectrum of a raw reading (RuntimeWarning for saturated pixels).")
        .def(py::pickle([](const InstrumentCalibration &c) { return c.toJson().toStdString(); },
                        [](const std::string &json) { return calibrationFromJson(json); }))
        .def("__repr__", [](const InstrumentCalibration &c) {
            return "InstrumentCalibration(model='" + toStd(c.instrumentModel())
                + "', pixels=" + std::to_string(c.pixelCount()) + ")";
        });
}

} // namespace LumetraPython
