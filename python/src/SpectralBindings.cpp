// Spectrum, the observers and the spectrum file reader.
#include "Bindings.h"

#include <pybind11/operators.h>

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <cmath>

namespace LumetraPython {

using namespace Lumetra;

namespace {

InterpolationFunction interpolation(const std::string &name)
{
    const std::string method = foldedChoice(name);
    if (method == "linear")
        return &Interpolation::linear;
    if (method == "lagrange2")
        return &Interpolation::lagrange2;
    if (method == "lagrange3")
        return &Interpolation::lagrange3;
    if (method == "lagrange5")
        return &Interpolation::lagrange5;
    if (method == "sprague")
        return &Interpolation::sprague;
    raise(Error::InvalidInput,
          "unknown interpolation method '" + name + "' (linear, lagrange2, lagrange3, lagrange5 or sprague)");
}

} // namespace

int requireGrid(double start, double end, double delta)
{
    // A step whose reciprocal overflows (a subnormal one) puts the grid
    // positions of the resamplers out of reach: refused like a zero step.
    const int n = Spectrum::length(start, end, delta);
    if (!(std::isfinite(start) && std::isfinite(end) && std::isfinite(delta) && delta > 0.0
          && std::isfinite(1.0 / delta) && n > 0))
        raise(Error::InvalidInput,
              "the grid needs finite start < end and a positive step (" + std::to_string(start) + " ... "
                  + std::to_string(end) + " nm by " + std::to_string(delta) + " nm)");
    if (n > Spectrum::maximumSampleCount)
        raise(Error::InvalidInput,
              "the grid has more than " + std::to_string(Spectrum::maximumSampleCount) + " points");
    return n;
}

namespace {

Spectrum makeSpectrum(double start, double end, double delta, const DoubleArray &amplitudes)
{
    const int n = requireGrid(start, end, delta);
    QVector<double> values = toVector(amplitudes, "amplitudes");
    if (values.size() != n)
        raise(Error::InvalidInput,
              "the grid " + std::to_string(start) + " ... " + std::to_string(end) + " nm by " + std::to_string(delta)
                  + " nm has " + std::to_string(n) + " points, the amplitudes " + std::to_string(values.size()));
    return Spectrum(start, end, delta, values);
}

} // namespace

SampleGrid sampleGrid(const DoubleArray &wavelengths, double step)
{
    if (wavelengths.ndim() != 1 || wavelengths.size() < 2)
        raise(Error::InvalidInput, "the wavelengths must be a 1-D array of at least two values");
    if (wavelengths.size() > Spectrum::maximumSampleCount)
        raise(Error::InvalidInput, "more than " + std::to_string(Spectrum::maximumSampleCount) + " wavelengths");
    const double *w = wavelengths.data();
    const py::ssize_t n = wavelengths.size();
    SampleGrid g;
    g.descending = w[n - 1] < w[0];
    for (py::ssize_t i = 0; i < n; ++i) {
        if (!std::isfinite(w[i]))
            raise(Error::InvalidInput, "the wavelengths hold a value that is not a finite number");
        if (i > 0 && !(g.descending ? w[i] < w[i - 1] : w[i] > w[i - 1]))
            raise(Error::InvalidInput, "the wavelengths must rise (or fall) strictly, as a spectrometer's pixels do");
    }
    g.first = g.descending ? w[n - 1] : w[0];
    g.last = g.descending ? w[0] : w[n - 1];
    // An even scale whose grid the library reproduces is kept as it is.
    const double spacing = (g.last - g.first) / static_cast<double>(n - 1);
    double deviation = 0.0;
    for (py::ssize_t i = 1; i < n; ++i)
        deviation = std::max(deviation, std::abs(std::abs(w[i] - w[i - 1]) - spacing));
    const bool even = deviation <= 1e-9 * spacing && Spectrum::length(g.first, g.last, spacing) == n;
    if (even && (step == 0.0 || step == spacing)) {
        g.start = g.first;
        g.end = g.last;
        g.delta = spacing;
        g.resampled = false;
    } else {
        g.delta = step == 0.0 ? 1.0 : step;
        if (!(std::isfinite(g.delta) && g.delta > 0.0))
            raise(Error::InvalidInput, "the step of the grid must be a finite number above 0 nm");
        // The multiples of the step within the measured range, never beyond it.
        g.start = std::ceil(g.first / g.delta - 1e-9) * g.delta;
        g.end = std::floor(g.last / g.delta + 1e-9) * g.delta;
        if (!(g.end > g.start))
            raise(Error::InvalidInput, "the wavelengths span less than one step of the grid");
        g.resampled = true;
    }
    g.points = requireGrid(g.start, g.end, g.delta);
    return g;
}

void resampleSamples(const SampleGrid &g, const double *wavelengths, const double *values, py::ssize_t n, double *out)
{
    // Linear interpolation between the neighbouring samples, as SpectrumReader
    // brings an uneven scale onto its grid; on an even scale, the samples.
    const auto at = [&](py::ssize_t i) { return g.descending ? n - 1 - i : i; };
    if (!g.resampled) {
        for (py::ssize_t i = 0; i < n; ++i)
            out[i] = values[at(i)];
        return;
    }
    py::ssize_t j = 0;
    for (int k = 0; k < g.points; ++k) {
        const double lambda = std::min(std::max(g.start + k * g.delta, g.first), g.last);
        while (j < n - 2 && wavelengths[at(j + 1)] < lambda)
            ++j;
        const double w0 = wavelengths[at(j)];
        const double w1 = wavelengths[at(j + 1)];
        const double t = (lambda - w0) / (w1 - w0);
        out[k] = values[at(j)] + t * (values[at(j + 1)] - values[at(j)]);
    }
}

void requireColorimetric(const Spectrum &s)
{
    const int n = s.length();
    bool ok = s.isValid() && n > 0;
    if (ok) {
        // A valid spectrum stores at least length() amplitudes, contiguously.
        const double *a = &s.at(0);
        bool finite = true;
        for (int i = 0; i < n; ++i)
            finite &= std::isfinite(a[i]);
        ok = finite;
    }
    if (!ok)
        raise(Error::InvalidInput, "the spectrum is invalid or holds an amplitude that is not finite");
}


void declareSpectral(py::module_ &m)
{
    py::enum_<ColorMatchingFunctionType> observer(
        m, "Observer",
        "Standard colorimetric observers (colour-matching functions); "
        "an observer argument also takes 'cie1931', 'cie1964' or 'judd_vos'.");
    observer.value("CIE1931", CIE1931, "CIE 1931 2° standard colorimetric observer")
        .value("CIE1964", CIE1964, "CIE 1964 10° supplementary standard colorimetric observer")
        .value("JUDD_VOS", JuddVos, "CIE 1931 2° with the Judd (1951) and Vos (1978) modification");
    spellEnum<ColorMatchingFunctionType>(observer, "observer", {{"2", "CIE1931"}, {"10", "CIE1964"}});

    py::class_<Spectrum>(m, "Spectrum", R"doc(
Amplitudes sampled on a uniform wavelength grid (start, end, delta in nm).

Spectrum(start, end, delta, amplitudes) takes a 1-D array whose length is the number
of grid points, int((end - start) / delta + 1); a length that does not fit raises
InvalidInputError. Spectrum(wavelengths, values, step=0) takes samples at any rising
or falling wavelengths (kept on an even scale, otherwise interpolated linearly onto the
multiples of step, 1 nm by default). Spectrum() is the empty spectrum.
)doc");

    py::class_<SpectrumReader> reader(m, "SpectrumReader", R"doc(
Reads the spectrum files instruments and programs write: delimited text (comma, tab,
semicolon, white space; a decimal comma), CGATS.17 and the library's own format.

Settings are attributes (format, separator, decimal_mark, wavelength_column,
wavelength_column_name, value_columns, value_column_names, uncertainty_column,
uncertainty_column_name, uncertainty_coverage_factor, uncertainty_scale, step,
maximum_line_length).
read(path) returns the list of (name, Spectrum) and raises ReadError with status (a
lumetra.MeasureStatus) and line when the file is refused. A column named like an
uncertainty ('u', 'U (k=2)', 'u (%)', ...) is no spectrum: uncertainties then holds each
spectrum's standard uncertainties as a NumPy array (fractions of the amplitude where
uncertainties_relative says so). The enumerated settings also take strings: separator
',', ';', '\t', ' ' or 'comma', 'tab', 'semicolon', 'white_space', 'automatic'; decimal_mark '.',
',' or 'point', 'comma'; format 'delimited', 'cgats', 'spectrum_file', 'tm27', 'automatic'.
)doc");
    py::enum_<SpectrumReader::Format> format(reader, "Format");
    format.value("AUTOMATIC", SpectrumReader::Format::Automatic)
        .value("DELIMITED", SpectrumReader::Format::Delimited)
        .value("CGATS", SpectrumReader::Format::Cgats)
        .value("SPECTRUM_FILE", SpectrumReader::Format::SpectrumFile)
        .value("TM27", SpectrumReader::Format::Tm27);
    spellEnum<SpectrumReader::Format>(format, "format",
                                      {{"auto", "AUTOMATIC"}, {"csv", "DELIMITED"}, {"cgats.17", "CGATS"}});
    py::enum_<SpectrumReader::Separator> separator(reader, "Separator");
    separator.value("AUTOMATIC", SpectrumReader::Separator::Automatic)
        .value("COMMA", SpectrumReader::Separator::Comma)
        .value("TAB", SpectrumReader::Separator::Tab)
        .value("SEMICOLON", SpectrumReader::Separator::Semicolon)
        .value("WHITE_SPACE", SpectrumReader::Separator::WhiteSpace);
    spellEnum<SpectrumReader::Separator>(separator, "separator",
                                         {{",", "COMMA"},
                                          {";", "SEMICOLON"},
                                          {"\t", "TAB"},
                                          {" ", "WHITE_SPACE"},
                                          {"auto", "AUTOMATIC"},
                                          {"space", "WHITE_SPACE"}});
    py::enum_<SpectrumReader::DecimalMark> mark(reader, "DecimalMark");
    mark.value("AUTOMATIC", SpectrumReader::DecimalMark::Automatic)
        .value("POINT", SpectrumReader::DecimalMark::Point)
        .value("COMMA", SpectrumReader::DecimalMark::Comma);
    spellEnum<SpectrumReader::DecimalMark>(mark, "decimal_mark",
                                           {{".", "POINT"}, {",", "COMMA"}, {"dot", "POINT"}, {"auto", "AUTOMATIC"}});
    py::enum_<SpectrumReader::UncertaintyScale> uncertaintyScale(reader, "UncertaintyScale");
    uncertaintyScale.value("AUTOMATIC", SpectrumReader::UncertaintyScale::Automatic)
        .value("ABSOLUTE", SpectrumReader::UncertaintyScale::Absolute)
        .value("PERCENT", SpectrumReader::UncertaintyScale::Percent)
        .value("FRACTION", SpectrumReader::UncertaintyScale::Fraction);
    spellEnum<SpectrumReader::UncertaintyScale>(uncertaintyScale, "uncertainty_scale",
                                                {{"%", "PERCENT"}, {"auto", "AUTOMATIC"}});
}

void registerSpectral(py::module_ &m)
{
    classOf<Spectrum>(m, "Spectrum")
        .def(py::init<>())
        .def(py::init([](const DoubleArray &wavelengths, const DoubleArray &values, double step) {
                 const SampleGrid g = sampleGrid(wavelengths, step);
                 if (values.ndim() != 1 || values.size() != wavelengths.size())
                     raise(Error::InvalidInput, "the values must be a 1-D array as long as the wavelengths");
                 QVector<double> amplitudes(g.points);
                 resampleSamples(g, wavelengths.data(), values.data(), values.size(), amplitudes.data());
                 return Spectrum(g.start, g.end, g.delta, amplitudes);
             }),
             py::arg("wavelengths"), py::arg("values"), py::arg("step") = 0.0,
             "A spectrum of samples at the given wavelengths (nm, rising or falling, such as a "
             "spectrometer's pixel wavelengths). An even scale is kept as its grid; an uneven one (or "
             "any with a step > 0 of another size) is interpolated linearly between neighbouring samples, "
             "as SpectrumReader does, onto the multiples of step (0: 1 nm) within the measured range; the "
             "spectrum's start, end and delta state the grid.")
        .def(py::init(&makeSpectrum), py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("amplitudes"))
        .def_static(
            "constant",
            [](double start, double end, double delta, double value) {
                requireGrid(start, end, delta);
                return Spectrum(start, end, delta, value);
            },
            py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("value"),
            "A spectrum of one value on the grid.")
        .def_property_readonly("start", &Spectrum::start, "First wavelength, nm.")
        .def_property_readonly("end", &Spectrum::end, "Last wavelength, nm.")
        .def_property_readonly("delta", &Spectrum::delta, "Step, nm.")
        .def_property_readonly(
            "amplitudes", [](const Spectrum &s) { return toArray(s.data()); },
            "The amplitudes as a new 1-D NumPy array.")
        .def_property_readonly(
            "wavelengths",
            [](const Spectrum &s) {
                py::array_t<double> w(s.length());
                double *p = w.mutable_data();
                for (int i = 0; i < s.length(); ++i)
                    p[i] = s.start() + i * s.delta();
                return w;
            },
            "The grid's wavelengths (start + i * delta) as a new 1-D NumPy array.")
        .def(
            "to_numpy", [](const Spectrum &s) { return toArray(s.data()); }, "The amplitudes as a new NumPy array.")
        .def("__len__", [](const Spectrum &s) { return s.length() > 0 ? s.length() : 0; })
        .def("__getitem__",
             [](const Spectrum &s, int i) {
                 const int n = s.length() > 0 ? s.length() : 0;
                 if (i < 0)
                     i += n;
                 if (i < 0 || i >= n || i >= s.data().size())
                     throw py::index_error("spectrum index out of range");
                 return s.at(i);
             })
        .def("index_of", &Spectrum::toIndex, py::arg("wavelength"), "Grid index nearest to a wavelength.")
        .def_property_readonly("minimum", &Spectrum::minimum, "Smallest amplitude.")
        .def_property_readonly("maximum", &Spectrum::maximum, "Largest amplitude.")
        .def_property_readonly("minimum_index", &Spectrum::minimumIndex, "Index of the smallest amplitude.")
        .def_property_readonly("maximum_index", &Spectrum::maximumIndex, "Index of the largest amplitude.")
        .def("is_valid", &Spectrum::isValid,
             "True for start < end, a finite step and the grid's amplitudes stored (their values are not "
             "looked at: tristimulus() and the analyses refuse NaN or infinite ones).")
        .def("is_empty", &Spectrum::isEmpty, "True for a spectrum without samples.")
        .def("is_similar", py::overload_cast<const Spectrum &>(&Spectrum::isSimilar, py::const_), py::arg("other"),
             "True when both spectra have the same grid.")
        .def("sum", py::overload_cast<double, double>(&Spectrum::sum, py::const_), py::arg("start"), py::arg("end"),
             "Sum of the amplitudes between two wavelengths.")
        .def(
            "integral",
            [](const Spectrum &s, py::object from, py::object to) {
                if (from.is_none() && to.is_none())
                    return s.integral();
                const double a = from.is_none() ? s.start() : from.cast<double>();
                const double b = to.is_none() ? s.end() : to.cast<double>();
                return Spectrum::integral(s, a, b);
            },
            py::arg("start") = py::none(), py::arg("end") = py::none(),
            "Integral (sum times delta) over the grid or between two wavelengths.")
        .def(
            "peak",
            [](const Spectrum &s) {
                int index = -1;
                const double value = s.peak(index);
                return py::make_tuple(value, index);
            },
            "The peak amplitude and its index, as (value, index).")
        .def("f1prime", py::overload_cast<const Spectrum &, double, double>(&Spectrum::f1prime, py::const_),
             py::arg("actual"), py::arg("start") = 380.0, py::arg("end") = 780.0,
             "Spectral mismatch index f1' (%) of an actual response against this target response.")
        .def(
            "f1prime_iso19476",
            [](const Spectrum &s, const Spectrum *calibrationSource) {
                return calibrationSource ? Spectrum::f1PrimeISO19476(s, *calibrationSource)
                                         : Spectrum::f1PrimeISO19476(s);
            },
            py::arg("calibration_source") = nullptr,
            "f1' (%) of ISO/CIE 19476:2014 of this detector responsivity against V(lambda), normalised "
            "with CIE illuminant A or the given calibration source; NaN when it cannot be computed.")
        .def(
            "radiometric_energy",
            [](const Spectrum &s) {
                double energy = 0.0;
                double photons = 0.0;
                if (!s.radiometricEnergy(energy, photons))
                    raise(Error::Computation, "the spectrum has no radiometric energy");
                return py::make_tuple(energy, photons);
            },
            "Radiant energy and photon count as (energy, photons); raises ComputationError when the "
            "library reports none.")
        .def_property_readonly("integrated_radiometric_energy",
                               py::overload_cast<>(&Spectrum::integratedRadiometricEnergy, py::const_))
        .def_property_readonly("photon_radiometric_energy",
                               py::overload_cast<>(&Spectrum::photonRadiometricEnergy, py::const_))
        .def(
            "resample",
            [](const Spectrum &s, double start, double end, double delta, const ResampleMethod &method) {
                const InterpolationFunction function = interpolation(method);
                requireGrid(start, end, delta);
                py::gil_scoped_release release;
                return s.interpolate(start, end, delta, function);
            },
            py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("method") = "linear",
            "The spectrum on another grid by linear (default), Lagrange (lagrange2, lagrange3, "
            "lagrange5) or Sprague (sprague, CIE 167:2005) interpolation; zero outside the measured range.")
        .def(
            "tristimulus",
            [](const Spectrum &s, ColorMatchingFunctionType observer) {
                requireColorimetric(s);
                return s.toTristimulus(observer);
            },
            py::arg("observer") = CIE1931,
            "Tristimulus values X, Y, Z (683.002 × the integrals against the observer). Raises "
            "InvalidInputError for an invalid spectrum or one with a non-finite amplitude (the library "
            "gives zeros for those).")
        .def("normalize", &Spectrum::normalize, py::arg("value") = 1.0, py::arg("observer") = CIE1931,
             "A copy scaled so that Y equals value (unscaled when Y is not positive).")
        .def_static(
            "blackbody",
            [](double temperature, double start, double end, double delta) {
                return Spectrum::blackbody(start, end, delta, temperature);
            },
            py::arg("temperature"), py::arg("start") = 380.0, py::arg("end") = 780.0, py::arg("delta") = 1.0,
            "Planck's radiator at the temperature (K).")
        .def_static(
            "daylight",
            [](double temperature, double start, double end, double delta) {
                return Spectrum::daylight(start, end, delta, temperature);
            },
            py::arg("temperature"), py::arg("start") = 380.0, py::arg("end") = 780.0, py::arg("delta") = 1.0,
            "The CIE daylight spectrum at the temperature (K).")
        .def_static(
            "from_file",
            [](const std::string &path) {
                QString name;
                const Spectrum s = Spectrum::fromFile(toQString(path), name);
                if (!s.isValid()) {
                    py::dict attributes;
                    attributes["path"] = path;
                    attributes["line"] = 0;
                    raiseStatus(MeasureFileError, "cannot read the spectrum file " + path, attributes, Error::Read);
                }
                return py::make_tuple(s, toStd(name));
            },
            py::arg("path"),
            "Reads the library's own spectrum file; returns (spectrum, name), raises ReadError. "
            "SpectrumReader reads the files instruments write.")
        .def(
            "to_file",
            [](const Spectrum &s, const std::string &path) {
                if (!Spectrum::toFile(s, toQString(path))) {
                    py::dict attributes;
                    attributes["path"] = path;
                    attributes["line"] = 0;
                    raiseStatus(MeasureFileError, "cannot write the spectrum file " + path, attributes, Error::Read);
                }
            },
            py::arg("path"), "Writes the library's own spectrum file; raises ReadError when it cannot.")
        .def(py::self + py::self)
        .def(py::self - py::self)
        .def(py::self * py::self)
        .def(py::self / py::self)
        .def(py::self * double())
        .def(
            "__rmul__", [](const Spectrum &s, double value) { return s * value; }, py::is_operator())
        .def(py::self / double())
        .def("__pow__", [](const Spectrum &s, double exponent) { return Lumetra::pow(s, exponent); })
        .def(py::self == py::self)
        .def(py::self != py::self)
        .def("__copy__", [](const Spectrum &s) { return Spectrum(s); })
        .def("__deepcopy__", [](const Spectrum &s, py::dict) { return Spectrum(s); })
        .def(py::pickle(
            [](const Spectrum &s) { return py::make_tuple(s.start(), s.end(), s.delta(), toArray(s.data())); },
            [](py::tuple t) {
                if (t.size() != 4)
                    raise(Error::InvalidInput, "not a pickled Spectrum");
                return Spectrum(t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>(),
                                toVector(t[3].cast<DoubleArray>(), "amplitudes"));
            }))
        .def("__repr__", [](const Spectrum &s) {
            return "Spectrum(" + std::to_string(s.start()) + ", " + std::to_string(s.end()) + ", "
                + std::to_string(s.delta()) + ", <" + std::to_string(s.length() > 0 ? s.length() : 0) + " amplitudes>)";
        });

    classOf<SpectrumReader>(m, "SpectrumReader")
        .def(py::init<>())
        .def_property("format", &SpectrumReader::format, &SpectrumReader::setFormat)
        .def_property("separator", &SpectrumReader::separator, &SpectrumReader::setSeparator)
        .def_property("decimal_mark", &SpectrumReader::decimalMark, &SpectrumReader::setDecimalMark)
        .def_property("wavelength_column", &SpectrumReader::wavelengthColumn, &SpectrumReader::setWavelengthColumn,
                      "0-based index of the wavelength column (-1: found from the names).")
        .def_property(
            "wavelength_column_name", [](const SpectrumReader &r) { return toStd(r.wavelengthColumnName()); },
            [](SpectrumReader &r, const std::string &name) { r.setWavelengthColumnName(toQString(name)); })
        .def_property(
            "value_columns",
            [](const SpectrumReader &r) {
                return std::vector<int>(r.valueColumns().cbegin(), r.valueColumns().cend());
            },
            [](SpectrumReader &r, const std::vector<int> &columns) {
                r.setValueColumns(QVector<int>(columns.cbegin(), columns.cend()));
            },
            "0-based indexes of the value columns (empty: every other column).")
        .def_property(
            "value_column_names",
            [](const SpectrumReader &r) {
                std::vector<std::string> names;
                for (const QString &n : r.valueColumnNames())
                    names.push_back(toStd(n));
                return names;
            },
            [](SpectrumReader &r, const std::vector<std::string> &names) {
                QStringList list;
                for (const std::string &n : names)
                    list.append(toQString(n));
                r.setValueColumnNames(list);
            })
        .def_property("uncertainty_column", &SpectrumReader::uncertaintyColumn, &SpectrumReader::setUncertaintyColumn,
                      "0-based index of the uncertainty column (-1: found from the names).")
        .def_property(
            "uncertainty_column_name", [](const SpectrumReader &r) { return toStd(r.uncertaintyColumnName()); },
            [](SpectrumReader &r, const std::string &name) { r.setUncertaintyColumnName(toQString(name)); })
        .def_property("uncertainty_coverage_factor", &SpectrumReader::uncertaintyCoverageFactor,
                      &SpectrumReader::setUncertaintyCoverageFactor,
                      "Coverage factor k the uncertainty column is divided by (0: the k its name gives, else 1).")
        .def_property("uncertainty_scale", &SpectrumReader::uncertaintyScale, &SpectrumReader::setUncertaintyScale,
                      "Whether the uncertainty column is absolute, in percent or a fraction of the amplitude.")
        .def_property("step", &SpectrumReader::step, &SpectrumReader::setStep,
                      "Step of the grid an uneven scale is resampled onto (0: chosen from the spacing).")
        .def_property("maximum_line_length", &SpectrumReader::maximumLineLength, &SpectrumReader::setMaximumLineLength)
        .def(
            "read",
            [](SpectrumReader &r, const std::string &path) {
                if (!r.read(toQString(path))) {
                    py::dict attributes;
                    attributes["path"] = path;
                    attributes["line"] = r.errorLine();
                    // A refused file is a ReadError whatever the reason (MemoryError for no memory).
                    raiseStatus(r.status(), path + ": " + toStd(r.errorString()), attributes, Error::Read);
                }
                py::list result;
                const QVector<Spectrum> spectra = r.spectra();
                const QStringList names = r.names();
                for (int i = 0; i < spectra.size(); ++i)
                    result.append(py::make_tuple(i < names.size() ? toStd(names.at(i)) : std::string(), spectra.at(i)));
                return result;
            },
            py::arg("path"), "Reads a file: a list of (name, Spectrum); raises ReadError.")
        .def_property_readonly("status", &SpectrumReader::status,
                               "The lumetra.MeasureStatus of the last read (NOT_COMPUTED before any).")
        .def_property_readonly("error_string", [](const SpectrumReader &r) { return toStd(r.errorString()); })
        .def_property_readonly("error_line", &SpectrumReader::errorLine)
        .def_property_readonly("detected_format", &SpectrumReader::detectedFormat)
        .def_property_readonly("detected_separator", &SpectrumReader::detectedSeparator)
        .def_property_readonly("detected_decimal_mark", &SpectrumReader::detectedDecimalMark)
        .def_property_readonly("resampled", &SpectrumReader::resampled)
        .def_property_readonly("source_sample_count", &SpectrumReader::sourceSampleCount)
        .def_property_readonly("source_minimum_step", &SpectrumReader::sourceMinimumStep)
        .def_property_readonly("source_maximum_step", &SpectrumReader::sourceMaximumStep)
        .def_property_readonly("source_descending", &SpectrumReader::sourceDescending)
        .def_property_readonly("row_count", &SpectrumReader::rowCount)
        .def_property_readonly(
            "units",
            [](const SpectrumReader &r) {
                std::vector<std::string> units;
                for (const QString &u : r.units())
                    units.push_back(toStd(u));
                return units;
            },
            "The unit each spectrum's file names (a column name's [unit], a TM-27 SpectralQuantity), '' where none.")
        .def_property_readonly(
            "uncertainties",
            [](const SpectrumReader &r) {
                std::vector<py::array_t<double>> arrays;
                for (const QVector<double> &u : r.uncertainties())
                    arrays.push_back(toArray(u));
                return arrays;
            },
            "Each spectrum's standard uncertainties from its uncertainty column (divided by k), a new array on "
            "the spectrum's grid; empty for a spectrum without one.")
        .def_property_readonly(
            "uncertainties_relative",
            [](const SpectrumReader &r) {
                const QVector<bool> relative = r.uncertaintiesRelative();
                return std::vector<bool>(relative.cbegin(), relative.cend());
            },
            "Whether each spectrum's uncertainties are fractions of its amplitudes.")
        .def_property_readonly(
            "uncertainty_coverage_factors",
            [](const SpectrumReader &r) { return toArray(r.uncertaintyCoverageFactors()); },
            "The coverage factor each spectrum's uncertainty column was divided by (0 where none).")
        .def_property_readonly(
            "uncertainty_names",
            [](const SpectrumReader &r) {
                std::vector<std::string> names;
                for (const QString &n : r.uncertaintyNames())
                    names.push_back(toStd(n));
                return names;
            },
            "The name of each spectrum's uncertainty column, '' where none.")
        .def_property_readonly("has_uncertainties", &SpectrumReader::hasUncertainties);
}

} // namespace LumetraPython
