// Measurement uncertainty of a spectrum's figures: the input model
// (SpectralUncertaintyComponent, SpectralUncertainty), the options, the GUM
// and Monte Carlo propagations, their validation, and the batch form over
// many spectra on one grid.
#include "Bindings.h"

#include <pybind11/operators.h>

#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/GumValidation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>
#include <lumetra/uncertainty/SpectralUncertaintyComponent.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>
#include <lumetra/uncertainty/UncertaintyOptions.h>
#include <lumetra/uncertainty/UncertaintyResult.h>
#include <lumetra/MeasureStatus.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace LumetraPython {

using namespace Lumetra;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
std::vector<T> stdVector(const QVector<T> &values)
{
    return std::vector<T>(values.cbegin(), values.cend());
}

// The Python names of the figures (UncertaintyFigure members): upper case as
// the package's other enumerations, except where case tells figures apart
// (X and x, Y and y) and in CIE's own symbols.
std::string figureMemberName(int f)
{
    static const char *const fixed[] = {"X",          "Y",
                                        "Z",          "x",
                                        "y",          "u",
                                        "v",          "u_prime",
                                        "v_prime",    "CCT",
                                        "DUV",        "DOMINANT_WAVELENGTH",
                                        "PURITY",     "RADIANT_ENERGY",
                                        "PHOTON_RATE"};
    static const char *const symbols[] = {"SC", "MC", "LC", "RH", "MEL"};
    if (f >= 0 && f <= FigurePhotonRate)
        return fixed[f];
    if (f >= FigureAlphaOpicIrradiance && f < FigureEquivalentDaylightIlluminance)
        return std::string(symbols[f - FigureAlphaOpicIrradiance]) + "_IRRADIANCE";
    if (f >= FigureEquivalentDaylightIlluminance && f < FigureDaylightEfficacyRatio)
        return std::string(symbols[f - FigureEquivalentDaylightIlluminance]) + "_EDI";
    if (f >= FigureDaylightEfficacyRatio && f < FigureRa)
        return std::string(symbols[f - FigureDaylightEfficacyRatio]) + "_DER";
    if (f == FigureRa)
        return "RA";
    if (f >= FigureR1 && f < FigureRf)
        return "R" + std::to_string(f - FigureR1 + 1);
    if (f == FigureCCTOhno)
        return "CCT_OHNO";
    if (f == FigureDuvOhno)
        return "DUV_OHNO";
    if (f == FigureCentroid)
        return "CENTROID";
    return f == FigureRf ? "RF" : "RG";
}

// Lower case, spaces and hyphens as underscores, a prime as "_prime"
// ("mel EDI" -> "mel_edi", "U'" -> "u_prime", the member u_prime's folding).
std::string foldedName(const std::string &text)
{
    std::string out;
    for (const char c : text)
        out += c == '\'' ? std::string("_prime") : std::string(1, c);
    return foldedChoice(out);
}

// The UncertaintyFigure class and its members, alive as long as the
// interpreter (a caster hands out the member itself: the value it loads
// lives in that object).
PyObject *figureType = nullptr;
std::vector<PyObject *> figureMembers;

std::string figureLabel(UncertaintyFigure f)
{
    return toStd(uncertaintyFigureName(f));
}

py::object figureObject(int f)
{
    return py::reinterpret_borrow<py::object>(figureMembers.at(std::size_t(f)));
}

// A status as the Python enumeration member.
py::object statusObject(MeasureStatus status)
{
    return py::cast(status);
}

// A refused model, spectrum or options: InvalidInputError with the status and
// the index of the component at fault (-1 for none or the spectrum); memory
// not had: MemoryError.
[[noreturn]] void raiseStatus(MeasureStatus status, int component)
{
    if (status == MeasureNoMemory)
        throw std::bad_alloc();
    py::dict attributes;
    attributes["status"] = statusObject(status);
    attributes["component"] = component;
    std::string message = toStd(measureStatusText(status));
    if (component >= 0)
        message = "uncertainty component " + std::to_string(component) + ": " + message;
    raise(Error::InvalidInput, message, attributes);
}

// One standard uncertainty (a number) or one per sample (a 1-D array).
QVector<double> uncertaintyValues(const DoubleArray &values, const char *what)
{
    if (values.ndim() == 0)
        return QVector<double>{values.data()[0]};
    return toVector(values, what);
}

// A square n × n matrix row by row; one larger than the library propagates
// is refused by its shape, before it is converted or copied.
QVector<double> squareMatrix(const py::array &matrix, const char *what)
{
    if (matrix.ndim() != 2 || matrix.shape(0) != matrix.shape(1))
        raise(Error::InvalidInput, std::string(what) + " must be a square 2-D array (n × n)");
    if (matrix.shape(0) > SpectralUncertaintyComponent::maximumMatrixSize) {
        py::dict attributes;
        attributes["status"] = statusObject(MeasureTooManySamples);
        attributes["component"] = -1;
        raise(Error::InvalidInput,
              std::string(what) + " has more than " + std::to_string(SpectralUncertaintyComponent::maximumMatrixSize)
                  + " rows: " + toStd(measureStatusText(MeasureTooManySamples)),
              attributes);
    }
    DoubleArray values;
    if (!loadRealArray(matrix, values))
        raise(Error::InvalidInput, std::string(what) + " must be an array of real numbers");
    QVector<double> out(static_cast<int>(values.size()));
    std::copy(values.data(), values.data() + values.size(), out.data());
    return out;
}

// A matrix row by row as an n × n array (0 × 0 for none).
py::array_t<double> matrixArray(const QVector<double> &values)
{
    const auto n = static_cast<py::ssize_t>(std::llround(std::sqrt(double(values.size()))));
    if (n * n != values.size())
        return toArray(values);
    py::array_t<double> out({n, n});
    std::copy(values.cbegin(), values.cend(), out.mutable_data());
    return out;
}

std::string quantityName(RadiometricType type)
{
    switch (type) {
    case RadiometricTypeRadiance:
        return "radiance";
    case RadiometricTypeNone:
        return "relative";
    default:
        break;
    }
    return "irradiance";
}

// What a propagation was computed from, shared by the copies of its result
// (and by a validation), so that a result pickles as its input and is
// computed again, bit for bit, when unpickled (the Monte Carlo draws depend
// on the seed only, not on the number of threads).
struct Inputs {
    Spectrum spectrum;
    SpectralUncertainty model;
    QVector<UncertaintyFigure> figures;
    UncertaintyOptions options;
};

struct ResultRecord {
    UncertaintyResult result;
    std::shared_ptr<const Inputs> inputs;
};

UncertaintyResult propagateInputs(UncertaintyResult::Method method, const Inputs &in)
{
    return method == UncertaintyResult::MonteCarlo
        ? MonteCarloPropagation::propagate(in.spectrum, in.model, in.figures, in.options)
        : GumPropagation::propagate(in.spectrum, in.model, in.figures, in.options);
}

// Runs a propagation without the GIL; a refused input raises.
ResultRecord propagateRecord(UncertaintyResult::Method method, std::shared_ptr<const Inputs> inputs)
{
    ResultRecord r;
    {
        py::gil_scoped_release release;
        r.result = propagateInputs(method, *inputs);
    }
    const MeasureStatus status = r.result.status();
    if (status != MeasureOk && status != MeasureNotConverged)
        raiseStatus(status, r.result.failedComponent());
    r.inputs = std::move(inputs);
    return r;
}

// The figures argument: None (the tristimulus group), one figure, or a
// sequence of figures (members, names or values).
QVector<UncertaintyFigure> figureList(const py::object &figures)
{
    if (figures.is_none())
        return tristimulusFigures();
    if (py::isinstance<py::str>(figures) || PyIndex_Check(figures.ptr())
        || py::isinstance(figures, py::handle(figureType)))
        return {figures.cast<UncertaintyFigure>()};
    if (!py::isinstance<py::iterable>(figures))
        throw py::type_error("figures must be a figure (lumetra.UncertaintyFigure, its name or value) or a sequence "
                             "of figures, not "
                             + py::str(figures.get_type().attr("__name__")).cast<std::string>());
    QVector<UncertaintyFigure> out;
    for (const py::handle item : figures)
        out << py::reinterpret_borrow<py::object>(item).cast<UncertaintyFigure>();
    if (out.isEmpty())
        raise(Error::InvalidInput, "figures is empty: name at least one figure");
    return out;
}

std::shared_ptr<const Inputs> makeInputs(const Spectrum &spectrum, const SpectralUncertainty &model,
                                         const py::object &figures, const std::optional<UncertaintyOptions> &options)
{
    auto in = std::make_shared<Inputs>();
    in->spectrum = spectrum;
    in->model = model;
    in->figures = figureList(figures);
    in->options = options ? *options : UncertaintyOptions();
    return in;
}

// A figure the result holds; KeyError for one not asked for.
UncertaintyFigure requireContained(const UncertaintyResult &r, UncertaintyFigure f)
{
    if (!r.contains(f)) {
        std::string asked;
        for (UncertaintyFigure g : r.figures())
            asked += (asked.empty() ? "'" : ", '") + figureLabel(g) + "'";
        throw py::key_error("the figure '" + figureLabel(f) + "' was not asked for (the result holds "
                            + (asked.empty() ? std::string("none") : asked) + ")");
    }
    return f;
}

// A figure the result defines; for one whose computation failed on the
// spectrum, the exception that figure's own class raises.
UncertaintyFigure requireDefined(const UncertaintyResult &r, UncertaintyFigure f)
{
    requireContained(r, f);
    if (r.isDefined(f))
        return f;
    const int flag = r.figureFlag(f);
    const std::string what = "no " + figureLabel(f) + " (nor its uncertainty) for the spectrum";
    py::dict attributes;
    if (f == FigureCCT || f == FigureDuv || f == FigureCCTOhno || f == FigureDuvOhno)
        raise(Error::CCT, what + ": its chromaticity has no correlated colour temperature");
    if (f == FigureDominantWavelength || f == FigurePurity) {
        attributes["error"] = dominantWavelengthErrorName(flag);
        raise(Error::DominantWavelength, what + ": " + dominantWavelengthErrorName(flag), attributes);
    }
    if (f == FigureRa || (f >= FigureR1 && f < FigureRf)) {
        attributes["flag"] = criErrorName(flag);
        raise(Error::CRI, what + ": " + criErrorName(flag), attributes);
    }
    if (f == FigureRf || f == FigureRg) {
        const MeasureStatus status = static_cast<MeasureStatus>(flag);
        raiseStatus(status, what + ": " + measureStatusText(status).toStdString(), attributes, Error::ColorFidelity);
    }
    if (f >= FigureAlphaOpicIrradiance && f < FigureRa) {
        attributes["flags"] = flag;
        raise(Error::InvalidInput, what + " (AlphaOpic flags " + std::to_string(flag) + ")", attributes);
    }
    raise(Error::Computation, what + " (no light, or the figures overflow)");
}

// An array of a figure-wise quantity over the result's figures, NaN where undefined.
template <typename F>
py::array_t<double> perFigure(const UncertaintyResult &r, F &&value)
{
    const QVector<UncertaintyFigure> figures = r.figures();
    py::array_t<double> out(figures.size());
    double *o = out.mutable_data();
    for (int i = 0; i < figures.size(); ++i)
        o[i] = r.isDefined(figures[i]) ? value(figures[i]) : kNaN;
    return out;
}

template <typename F>
py::array_t<double> perPair(const UncertaintyResult &r, F &&value)
{
    const QVector<UncertaintyFigure> figures = r.figures();
    const py::ssize_t m = figures.size();
    py::array_t<double> out({m, m});
    double *o = out.mutable_data();
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            o[i * m + j] = value(figures[i], figures[j]);
    return out;
}

template <typename Low, typename High>
py::array_t<double> intervals(const UncertaintyResult &r, Low &&low, High &&high)
{
    const QVector<UncertaintyFigure> figures = r.figures();
    py::array_t<double> out({py::ssize_t(figures.size()), py::ssize_t(2)});
    double *o = out.mutable_data();
    for (int i = 0; i < figures.size(); ++i) {
        const bool ok = r.isDefined(figures[i]);
        o[2 * i] = ok ? low(figures[i]) : kNaN;
        o[2 * i + 1] = ok ? high(figures[i]) : kNaN;
    }
    return out;
}

using FigureMember = double (UncertaintyResult::*)(UncertaintyFigure) const;
using PairMember = double (UncertaintyResult::*)(UncertaintyFigure, UncertaintyFigure) const;

// A method of one figure (of two): the figures must be defined.
auto definedFigure(FigureMember member)
{
    return [member](const ResultRecord &r, UncertaintyFigure f) {
        return (r.result.*member)(requireDefined(r.result, f));
    };
}

auto definedPair(PairMember member)
{
    return [member](const ResultRecord &r, UncertaintyFigure a, UncertaintyFigure b) {
        return (r.result.*member)(requireDefined(r.result, a), requireDefined(r.result, b));
    };
}

// The array of a quantity over the result's figures (the matrix of a pair's).
auto figureArray(FigureMember member)
{
    return [member](const ResultRecord &r) {
        return perFigure(r.result, [&](UncertaintyFigure f) { return (r.result.*member)(f); });
    };
}

auto pairMatrix(PairMember member)
{
    return [member](const ResultRecord &r) {
        return perPair(r.result, [&](UncertaintyFigure a, UncertaintyFigure b) { return (r.result.*member)(a, b); });
    };
}

auto intervalArray(FigureMember low, FigureMember high)
{
    return [low, high](const ResultRecord &r) {
        return intervals(
            r.result, [&](UncertaintyFigure f) { return (r.result.*low)(f); },
            [&](UncertaintyFigure f) { return (r.result.*high)(f); });
    };
}

struct ValidationRecord : GumValidation {
    ResultRecord gum;
    ResultRecord monteCarlo;
    int digits = 2;
};

ValidationRecord validationOf(const ResultRecord &gum, const ResultRecord &monteCarlo, int digits)
{
    if (gum.result.method() != UncertaintyResult::Gum || monteCarlo.result.method() != UncertaintyResult::MonteCarlo)
        raise(Error::InvalidInput,
              "GumValidation compares a GUM result (GumPropagation.propagate) with a Monte Carlo "
              "result (MonteCarloPropagation.propagate), in that order");
    if (digits < 1 || digits > 5)
        raise(Error::InvalidInput, "significant_digits must be 1 ... 5");
    ValidationRecord v;
    static_cast<GumValidation &>(v) = GumValidation(gum.result, monteCarlo.result, digits);
    v.gum = gum;
    v.monteCarlo = monteCarlo;
    v.digits = digits;
    return v;
}

std::string componentRepr(const SpectralUncertaintyComponent &c)
{
    std::string out = "SpectralUncertaintyComponent(kind=" + py::str(py::cast(c.kind())).cast<std::string>();
    if (c.kind() == SpectralUncertaintyComponent::WavelengthShift)
        return out + ", wavelength_uncertainty=" + shortNumber(c.wavelengthUncertainty()) + ")";
    if (c.kind() == SpectralUncertaintyComponent::Covariance)
        return out + ", <" + std::to_string(c.matrix().size()) + " covariances>)";
    const QVector<double> u = c.uncertainties();
    out += u.size() == 1 ? ", uncertainty=" + shortNumber(u.front())
                         : ", <" + std::to_string(u.size()) + " uncertainties>";
    out += std::string(", relative=") + (c.isRelative() ? "True" : "False");
    if (c.kind() == SpectralUncertaintyComponent::CorrelationLength)
        out += ", length=" + shortNumber(c.correlationLength())
            + ", kernel=" + py::str(py::cast(c.kernel())).cast<std::string>();
    if (c.kind() == SpectralUncertaintyComponent::SmoothDeviation)
        out += ", order=" + std::to_string(c.order());
    if (!c.name().isEmpty())
        out += ", name=" + py::repr(py::str(toStd(c.name()))).cast<std::string>();
    return out + ")";
}

py::tuple componentState(const SpectralUncertaintyComponent &c)
{
    return py::make_tuple(int(c.kind()), toArray(c.uncertainties()), c.isRelative(), toArray(c.matrix()),
                          c.correlationLength(), int(c.kernel()), c.order(), c.wavelengthUncertainty(),
                          toStd(c.name()));
}

SpectralUncertaintyComponent componentFromState(const py::tuple &t)
{
    if (t.size() != 9)
        raise(Error::InvalidInput, "not a pickled SpectralUncertaintyComponent");
    SpectralUncertaintyComponent c;
    c.setKind(SpectralUncertaintyComponent::Kind(t[0].cast<int>()));
    c.setUncertainties(toVector(t[1].cast<DoubleArray>(), "uncertainties"));
    c.setRelative(t[2].cast<bool>());
    c.setMatrix(toVector(t[3].cast<DoubleArray>(), "matrix"));
    c.setCorrelationLength(t[4].cast<double>());
    c.setKernel(SpectralUncertaintyComponent::Kernel(t[5].cast<int>()));
    c.setOrder(t[6].cast<int>());
    c.setWavelengthUncertainty(t[7].cast<double>());
    c.setName(toQString(t[8].cast<std::string>()));
    return c;
}

py::tuple optionsState(const UncertaintyOptions &o)
{
    return py::make_tuple(int(o.observer()), o.whiteX(), o.whiteY(), int(o.radiometricType()), o.coverageFactor(),
                          o.coverageProbability(), o.seed(), o.trials(), o.batchSize(), o.significantDigits(),
                          o.maximumTrials(), o.threads(), o.keepsDraws());
}

UncertaintyOptions optionsFromState(const py::tuple &t)
{
    if (t.size() != 13)
        raise(Error::InvalidInput, "not pickled UncertaintyOptions");
    UncertaintyOptions o;
    o.setObserver(ColorMatchingFunctionType(t[0].cast<int>()));
    o.setWhite(t[1].cast<double>(), t[2].cast<double>());
    o.setRadiometricType(RadiometricType(t[3].cast<int>()));
    o.setCoverageFactor(t[4].cast<double>());
    o.setCoverageProbability(t[5].cast<double>());
    o.setSeed(t[6].cast<std::uint64_t>());
    o.setTrials(t[7].cast<int>());
    o.setBatchSize(t[8].cast<int>());
    o.setSignificantDigits(t[9].cast<int>());
    o.setMaximumTrials(t[10].cast<int>());
    o.setThreads(t[11].cast<int>());
    o.setKeepsDraws(t[12].cast<bool>());
    return o;
}

py::tuple modelState(const SpectralUncertainty &m)
{
    py::list components;
    for (const SpectralUncertaintyComponent &c : m.components())
        components.append(py::cast(c));
    return py::make_tuple(components, m.repairsMatrices());
}

SpectralUncertainty modelFromState(const py::tuple &t)
{
    if (t.size() != 2)
        raise(Error::InvalidInput, "not a pickled SpectralUncertainty");
    const auto components = t[0].cast<std::vector<SpectralUncertaintyComponent>>();
    SpectralUncertainty m(QVector<SpectralUncertaintyComponent>(components.begin(), components.end()));
    m.setRepairsMatrices(t[1].cast<bool>());
    return m;
}

py::tuple resultState(const ResultRecord &r)
{
    py::list figures;
    for (UncertaintyFigure f : r.inputs->figures)
        figures.append(int(f));
    return py::make_tuple(int(r.result.method()), py::cast(r.inputs->spectrum), py::cast(r.inputs->model), figures,
                          py::cast(r.inputs->options), r.result.coverageFactor());
}

ResultRecord resultFromState(const py::tuple &t)
{
    if (t.size() != 6)
        raise(Error::InvalidInput, "not a pickled UncertaintyResult");
    auto in = std::make_shared<Inputs>();
    in->spectrum = t[1].cast<Spectrum>();
    in->model = t[2].cast<SpectralUncertainty>();
    for (const py::handle f : py::object(t[3]))
        in->figures << UncertaintyFigure(f.cast<int>());
    in->options = t[4].cast<UncertaintyOptions>();
    ResultRecord r = propagateRecord(UncertaintyResult::Method(t[0].cast<int>()), std::move(in));
    r.result.setCoverageFactor(t[5].cast<double>());
    return r;
}

std::string resultRepr(const ResultRecord &r)
{
    const UncertaintyResult &u = r.result;
    std::string out = "UncertaintyResult(method=" + py::str(py::cast(u.method())).cast<std::string>()
        + ", status=" + py::str(statusObject(u.status())).cast<std::string>();
    if (u.method() == UncertaintyResult::MonteCarlo)
        out += ", trials=" + std::to_string(u.trials());
    const QVector<UncertaintyFigure> figures = u.figures();
    constexpr int kShown = 4;
    for (int i = 0; i < std::min(kShown, int(figures.size())); ++i) {
        const UncertaintyFigure f = figures[i];
        out += ", " + figureLabel(f) + "="
            + (u.isDefined(f) ? shortNumber(u.estimate(f)) + " ± " + shortNumber(u.expandedUncertainty(f))
                              : std::string("undefined"));
    }
    if (figures.size() > kShown)
        out += ", <" + std::to_string(figures.size() - kShown) + " more>";
    return out + " (k = " + shortNumber(u.coverageFactor()) + "))";
}

// The batch's method argument.
inline constexpr char kUncertaintyMethods[] = "'gum' or 'monte_carlo'";
using UncertaintyMethod = Choice<kMethod, kUncertaintyMethods>;

UncertaintyResult::Method methodOf(const std::string &text)
{
    const std::string name = foldedChoice(text);
    if (name == "gum")
        return UncertaintyResult::Gum;
    if (name == "monte_carlo" || name == "montecarlo" || name == "mc")
        return UncertaintyResult::MonteCarlo;
    raise(Error::InvalidInput, "unknown uncertainty method '" + text + "' (gum or monte_carlo)");
}

} // namespace

py::object uncertaintyFigureMember(py::handle value)
{
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        std::set<int> found;
        for (int f = 0; f < FigureCount; ++f)
            if (text == figureLabel(UncertaintyFigure(f)) || text == figureMemberName(f))
                found.insert(f);
        if (found.empty()) {
            const std::string folded = foldedName(text);
            for (int f = 0; f < FigureCount; ++f)
                if (folded == foldedName(figureLabel(UncertaintyFigure(f)))
                    || folded == foldedName(figureMemberName(f)))
                    found.insert(f);
        }
        if (found.size() == 1)
            return figureObject(*found.begin());
        std::string names;
        for (int f = 0; f < FigureCount; ++f)
            names += (f ? ", '" : "'") + figureLabel(UncertaintyFigure(f)) + "'";
        raise(Error::InvalidInput,
              "figure '" + text + "' is not one of " + names + " (nor a lumetra.UncertaintyFigure)");
    }
    // Python and NumPy integers (anything with __index__), not bools.
    if (PyIndex_Check(value.ptr()) && !PyBool_Check(value.ptr())
        && !py::isinstance(value, py::module_::import("numpy").attr("bool_"))) {
        const py::int_ index(py::reinterpret_borrow<py::object>(value));
        int overflow = 0;
        const long long f = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
        if (overflow || f < 0 || f >= FigureCount)
            raise(Error::InvalidInput,
                  "figure " + py::repr(index).cast<std::string>() + " is not the value of a lumetra.UncertaintyFigure");
        return figureObject(int(f));
    }
    throw py::type_error("a figure must be a lumetra.UncertaintyFigure, its name ('CCT', 'x', 'R9', 'mel EDI') or its "
                         "value, not "
                         + py::str(value.get_type().attr("__name__")).cast<std::string>());
}

void declareUncertainty(py::module_ &m)
{
    py::enum_<UncertaintyFigure> figure(m, "UncertaintyFigure", R"doc(
The figures of a spectrum that carry an uncertainty, in groups computed together:
the tristimulus group (X, Y, Z, x, y, u, v, u_prime, v_prime, CCT, DUV,
DOMINANT_WAVELENGTH, PURITY, RADIANT_ENERGY, PHOTON_RATE), the α-opic group
(SC/MC/LC/RH/MEL _IRRADIANCE, _EDI, _DER), colour rendering (RA, R1 ... R14) and
colour fidelity (RF, RG).

Wherever a figure is asked for, it may be given as the member, its value, or its
name as the program prints it ("X", "x", "u'", "CCT", "Duv", "dominant wavelength",
"mel EDI", "R9", "Rf"; uncertainty_figure_name gives it), or the member's name;
case matters only between X and x, Y and y.
)doc");
    for (int f = 0; f < FigureCount; ++f)
        figure.value(figureMemberName(f).c_str(), UncertaintyFigure(f), figureLabel(UncertaintyFigure(f)).c_str());
    figureType = figure.inc_ref().ptr();
    for (int f = 0; f < FigureCount; ++f)
        figureMembers.push_back(py::object(figure.attr(figureMemberName(f).c_str())).release().ptr());

    py::class_<SpectralUncertaintyComponent> component(m, "SpectralUncertaintyComponent", R"doc(
One source of uncertainty of a spectrum's amplitudes: a standard uncertainty per
wavelength (one value for all, or an array of one per sample; absolute in the
spectrum's unit or, with relative=True, fractions of the amplitude: 0.005 for
0.5 %) with a correlation structure. Made by the static functions:

- independent(u, relative): no correlation between wavelengths (detector noise);
- fully_correlated(u, relative): one common factor (the calibration's level);
- correlated(u, correlation, relative): the caller's n × n correlation matrix;
- correlation_length(u, length, kernel, relative): exp(-|Δλ|/L) (EXPONENTIAL) or
  exp(-Δλ²/(2 L²)) (GAUSSIAN) between wavelengths Δλ nm apart;
- smooth_deviation(u, order, relative): unknown smooth deviations, random Fourier
  terms up to the order (Kärhä et al., Metrologia 54 (2017) S15);
- wavelength_shift(u): a common shift of the wavelength scale, u in nm;
- covariance(matrix): the full n × n covariance of the amplitudes.

check(n) tells whether the component fits a spectrum of n samples; repaired()
gives the nearest valid matrix and how far it moved. Compares with ==, pickles.
)doc");
    py::enum_<SpectralUncertaintyComponent::Kind> kind(component, "Kind");
    kind.value("INDEPENDENT", SpectralUncertaintyComponent::Independent)
        .value("FULLY_CORRELATED", SpectralUncertaintyComponent::FullyCorrelated)
        .value("CORRELATION_MATRIX", SpectralUncertaintyComponent::CorrelationMatrix)
        .value("CORRELATION_LENGTH", SpectralUncertaintyComponent::CorrelationLength)
        .value("SMOOTH_DEVIATION", SpectralUncertaintyComponent::SmoothDeviation)
        .value("WAVELENGTH_SHIFT", SpectralUncertaintyComponent::WavelengthShift)
        .value("COVARIANCE", SpectralUncertaintyComponent::Covariance);
    spellEnum<SpectralUncertaintyComponent::Kind>(kind, "kind");
    py::enum_<SpectralUncertaintyComponent::Kernel> kernel(component, "Kernel");
    kernel.value("EXPONENTIAL", SpectralUncertaintyComponent::Exponential, "exp(-|Δλ| / L)")
        .value("GAUSSIAN", SpectralUncertaintyComponent::Gaussian, "exp(-Δλ² / (2 L²))");
    spellEnum<SpectralUncertaintyComponent::Kernel>(kernel, "kernel");

    py::class_<SpectralUncertainty>(m, "SpectralUncertainty", R"doc(
The uncertainty model of a spectrum: the sum of independent components
(SpectralUncertaintyComponent). An empty model is valid and gives zero uncertainties.

SpectralUncertainty(components=[], repairs_matrices=False). check(spectrum) gives
(status, component): whether every component fits the spectrum, else the first
failure and the index of its component (-1 for the spectrum itself). With
repairs_matrices a correlation or covariance matrix that is not positive
semidefinite is replaced by the nearest valid one (UncertaintyResult.repair_distance
says how far it moved) instead of being refused. Compares with ==, pickles.
)doc");

    py::class_<UncertaintyOptions>(m, "UncertaintyOptions", R"doc(
How figures and their uncertainties are computed: the observer, white point and
α-opic quantity of the figures, the coverage (factor k of the expanded uncertainty,
probability p of the coverage intervals), and the Monte Carlo procedure of GUM
Supplement 1: seed, trials (without adaptation), batch_size, significant_digits
(0: a fixed number of trials; 1 ... 5: the adaptive procedure of S1 7.9, up to
maximum_trials), threads (0: one per core; the result does not depend on it) and
keep_draws (keep every draw of every figure in the result).

UncertaintyOptions(**settings) takes each setting by name; check() gives the status
(INVALID_SETTINGS for one out of range). Compares with ==, pickles.
)doc");

    py::class_<ResultRecord> result(m, "UncertaintyResult", R"doc(
The figures of a spectrum with their uncertainties, by GumPropagation or
MonteCarloPropagation.

Per figure (a lumetra.UncertaintyFigure, its name such as "CCT", "x", "R9",
"mel EDI", or its value): estimate, standard_uncertainty, expanded_uncertainty
(coverage_factor × u), covariance and correlation with another figure, the
probabilistically symmetric and shortest coverage intervals of probability
coverage_probability, and for the Monte Carlo method the draws that failed and,
when the options kept them, the draws. A figure not asked for raises KeyError; a
figure whose own computation fails for the spectrum (a black spectrum, a
chromaticity far from the Planckian locus) raises that figure's exception
(CCTError, DominantWavelengthError, CRIError, ColorFidelityError, ...), as the
one-spectrum functions do.

The arrays (estimates, standard_uncertainties, expanded_uncertainties,
covariance_matrix, correlation_matrix, symmetric_intervals, shortest_intervals,
defined, flags) follow the order of figures, with NaN where a figure is not
defined. The GUM gives covariances within a group of figures (x with y, u′ with
v′, CCT with Duv, ...) and NaN across groups; the Monte Carlo method between any
two. status is OK or NOT_CONVERGED (the adaptive procedure reached
maximum_trials; the figures of those trials are given). Pickles (as its input,
computed again bit for bit when unpickled).
)doc");
    py::enum_<UncertaintyResult::Method>(result, "Method")
        .value("GUM", UncertaintyResult::Gum)
        .value("MONTE_CARLO", UncertaintyResult::MonteCarlo);

    py::class_<GumPropagation>(m, "GumPropagation", R"doc(
Propagation of a spectrum's uncertainty into its figures by the law of propagation
of uncertainty (GUM, JCGM 100:2008, 5.1.2; for several figures at once JCGM
102:2011). The linear stage (X, Y, Z, the radiometric sums, the α-opic irradiances,
the tristimulus values of the colour samples) is exact; only the non-linear stage
is differentiated. GumPropagation.propagate(spectrum, model, figures=None,
options=None) gives an UncertaintyResult (figures None: the tristimulus group).
)doc");
    py::class_<MonteCarloPropagation>(m, "MonteCarloPropagation", R"doc(
Propagation of distributions by the Monte Carlo method of GUM Supplement 1 (JCGM
101:2008; Supplement 2 for covariances): draws from the model, the ordinary
analysis per draw. Reproducible from the options' seed on any number of threads;
runs on every core (options.threads) without the GIL; memory bounded by one batch
of trials. MonteCarloPropagation.propagate(spectrum, model, figures=None,
options=None) gives an UncertaintyResult.
)doc");
    py::class_<ValidationRecord>(m, "GumValidation", R"doc(
Validation of the GUM propagation by the Monte Carlo method (GUM S1, JCGM 101:2008,
8). GumValidation(gum, monte_carlo, significant_digits=2) compares, per figure both
results define, the GUM interval y ± kₚ u with the Monte Carlo's probabilistically
symmetric interval: valid when both ends differ by at most the numerical tolerance
of u at that many significant digits. is_valid() (every compared figure),
is_valid(figure), low_difference, high_difference, tolerance. Pickles.
)doc");
}

void registerUncertainty(py::module_ &m)
{
    m.def(
        "uncertainty_figure_name", [](UncertaintyFigure f) { return figureLabel(f); }, py::arg("figure"),
        "The figure's short name as the program prints it (\"CCT\", \"u'\", \"mel EDI\", \"R9\").");
    m.def(
        "tristimulus_figures", [] { return stdVector(tristimulusFigures()); },
        "Every figure of the tristimulus group (X ... purity, radiant energy, photon rate).");
    m.def(
        "all_figures", [] { return stdVector(allFigures()); }, "Every uncertainty figure, in enumeration order.");
    m.def(
        "uncertainty_status_text", [](MeasureStatus s) { return toStd(measureStatusText(s)); }, py::arg("status"),
        "A readable English sentence for a MeasureStatus.");

    using Component = SpectralUncertaintyComponent;
    classOf<Component>(m, "SpectralUncertaintyComponent")
        .def(py::init<>(), "An independent component with no uncertainty.")
        .def_static(
            "independent",
            [](const DoubleArray &u, bool relative) {
                return Component::independent(uncertaintyValues(u, "uncertainties"), relative);
            },
            py::arg("uncertainties"), py::arg("relative") = false,
            "No correlation between wavelengths (detector noise).")
        .def_static(
            "fully_correlated",
            [](const DoubleArray &u, bool relative) {
                return Component::fullyCorrelated(uncertaintyValues(u, "uncertainties"), relative);
            },
            py::arg("uncertainties"), py::arg("relative") = false,
            "One common factor moves every wavelength together (the calibration's level).")
        .def_static(
            "correlated",
            [](const DoubleArray &u, const py::array &correlation, bool relative) {
                return Component::correlated(uncertaintyValues(u, "uncertainties"),
                                             squareMatrix(correlation, "correlation"), relative);
            },
            py::arg("uncertainties"), py::arg("correlation"), py::arg("relative") = false,
            "The caller's n × n correlation matrix between the samples.")
        .def_static(
            "correlation_length",
            [](const DoubleArray &u, double length, Component::Kernel kernel, bool relative) {
                return Component::correlationLength(uncertaintyValues(u, "uncertainties"), length, kernel, relative);
            },
            py::arg("uncertainties"), py::arg("length"), py::arg("kernel") = Component::Exponential,
            py::arg("relative") = false, "Correlation by a correlation length in nm and a kernel.")
        .def_static(
            "smooth_deviation",
            [](const DoubleArray &u, int order, bool relative) {
                return Component::smoothDeviation(uncertaintyValues(u, "uncertainties"), order, relative);
            },
            py::arg("uncertainties"), py::arg("order") = 3, py::arg("relative") = false,
            "Unknown smooth deviations: random Fourier terms up to the order (1 ... 100).")
        .def_static("wavelength_shift", &Component::wavelengthShift, py::arg("uncertainty"),
                    "A common shift of the wavelength scale, standard uncertainty in nm.")
        .def_static(
            "covariance", [](const py::array &matrix) { return Component::covariance(squareMatrix(matrix, "matrix")); },
            py::arg("matrix"), "The full n × n covariance matrix of the amplitudes.")
        .def_property("kind", &Component::kind, &Component::setKind)
        .def_property(
            "uncertainties", [](const Component &c) { return toArray(c.uncertainties()); },
            [](Component &c, const DoubleArray &u) { c.setUncertainties(uncertaintyValues(u, "uncertainties")); },
            "The standard uncertainties: one value, or one per sample.")
        .def_property("relative", &Component::isRelative, &Component::setRelative,
                      "Whether the uncertainties are fractions of the amplitude.")
        .def_property(
            "matrix", [](const Component &c) { return matrixArray(c.matrix()); },
            [](Component &c, const py::array &matrix) {
                c.setMatrix(matrix.size() == 0 ? QVector<double>() : squareMatrix(matrix, "matrix"));
            },
            "The correlation (CORRELATION_MATRIX) or covariance (COVARIANCE) matrix, n × n (0 × 0: none).")
        .def_property(
            "length", [](const Component &c) { return c.correlationLength(); },
            [](Component &c, double length) { c.setCorrelationLength(length); },
            "The correlation length in nm (CORRELATION_LENGTH).")
        .def_property("kernel", &Component::kernel, &Component::setKernel)
        .def_property("order", &Component::order, &Component::setOrder, "Highest Fourier term of smooth deviations.")
        .def_property("wavelength_uncertainty", &Component::wavelengthUncertainty, &Component::setWavelengthUncertainty,
                      "nm (WAVELENGTH_SHIFT).")
        .def_property(
            "name", [](const Component &c) { return toStd(c.name()); },
            [](Component &c, const std::string &name) { c.setName(toQString(name)); }, "The caller's label.")
        .def("check", &Component::check, py::arg("sample_count"),
             "MeasureStatus of the component on a spectrum of sample_count samples.")
        .def(
            "absolute_uncertainties",
            [](const Component &c, const Spectrum &s) { return toArray(c.absoluteUncertainties(s)); },
            py::arg("spectrum"),
            "The absolute standard uncertainty at each sample (empty for a shift, a covariance or sizes that do not "
            "match).")
        .def(
            "repaired",
            [](const Component &c) {
                double distance = 0.0;
                Component fixed;
                {
                    py::gil_scoped_release release;
                    fixed = c.repaired(&distance);
                }
                return std::make_pair(fixed, distance);
            },
            "(component, distance): the nearest valid matrix (Higham) and the Frobenius norm of the change.")
        .def(py::self == py::self)
        .def(py::self != py::self)
        .def("__repr__", &componentRepr)
        .def(py::pickle(&componentState, &componentFromState));

    classOf<SpectralUncertainty>(m, "SpectralUncertainty")
        .def(py::init([](const std::vector<Component> &components, bool repair) {
                 SpectralUncertainty model(QVector<Component>(components.begin(), components.end()));
                 model.setRepairsMatrices(repair);
                 return model;
             }),
             py::arg("components") = std::vector<Component>(), py::arg("repairs_matrices") = false)
        .def_property(
            "components", [](const SpectralUncertainty &s) { return stdVector(s.components()); },
            [](SpectralUncertainty &s, const std::vector<Component> &c) {
                s.setComponents(QVector<Component>(c.begin(), c.end()));
            },
            "A list of copies of the components: assign a list to change them.")
        .def_property("repairs_matrices", &SpectralUncertainty::repairsMatrices,
                      &SpectralUncertainty::setRepairsMatrices,
                      "Replace matrices that are not positive semidefinite by the nearest valid ones.")
        .def("add", &SpectralUncertainty::add, py::arg("component"), "Appends a component.")
        .def("__len__", &SpectralUncertainty::count)
        .def(
            "check",
            [](const SpectralUncertainty &s, const Spectrum &spectrum) {
                int component = -1;
                MeasureStatus status = MeasureOk;
                {
                    py::gil_scoped_release release;
                    status = s.check(spectrum, &component);
                }
                return std::make_pair(status, component);
            },
            py::arg("spectrum"),
            "(status, component): OK, or the first failure and its component's index (-1: the spectrum).")
        .def(
            "repaired",
            [](const SpectralUncertainty &s) {
                double distance = 0.0;
                SpectralUncertainty fixed;
                {
                    py::gil_scoped_release release;
                    fixed = s.repaired(&distance);
                }
                return std::make_pair(fixed, distance);
            },
            "(model, distance): every matrix repaired (with repairs_matrices on, else a copy) and the largest "
            "Frobenius distance a matrix moved.")
        .def(py::self == py::self)
        .def(py::self != py::self)
        .def("__repr__",
             [](const SpectralUncertainty &s) {
                 std::string out = "SpectralUncertainty([";
                 const QVector<Component> c = s.components();
                 for (int i = 0; i < c.size(); ++i)
                     out += (i ? ", " : "") + componentRepr(c[i]);
                 return out + "]" + (s.repairsMatrices() ? ", repairs_matrices=True)" : ")");
             })
        .def(py::pickle(&modelState, &modelFromState));

    const UncertaintyOptions defaults;
    classOf<UncertaintyOptions>(m, "UncertaintyOptions")
        .def(py::init([](ColorMatchingFunctionType observer, std::pair<double, double> white,
                         const QuantityName &quantity, double k, double p, std::uint64_t seed, int trials,
                         int batchSize, int digits, int maximumTrials, int threads, bool keep) {
                 UncertaintyOptions o;
                 o.setObserver(observer);
                 o.setWhite(white.first, white.second);
                 o.setRadiometricType(alphaOpicType(quantity));
                 o.setCoverageFactor(k);
                 o.setCoverageProbability(p);
                 o.setSeed(seed);
                 o.setTrials(trials);
                 o.setBatchSize(batchSize);
                 o.setSignificantDigits(digits);
                 o.setMaximumTrials(maximumTrials);
                 o.setThreads(threads);
                 o.setKeepsDraws(keep);
                 return o;
             }),
             py::arg("observer") = defaults.observer(),
             py::arg("white") = std::make_pair(defaults.whiteX(), defaults.whiteY()),
             py::arg("quantity") = quantityName(defaults.radiometricType()),
             py::arg("coverage_factor") = defaults.coverageFactor(),
             py::arg("coverage_probability") = defaults.coverageProbability(), py::arg("seed") = defaults.seed(),
             py::arg("trials") = defaults.trials(), py::arg("batch_size") = defaults.batchSize(),
             py::arg("significant_digits") = defaults.significantDigits(),
             py::arg("maximum_trials") = defaults.maximumTrials(), py::arg("threads") = defaults.threads(),
             py::arg("keep_draws") = defaults.keepsDraws())
        .def_property("observer", &UncertaintyOptions::observer, &UncertaintyOptions::setObserver)
        .def_property(
            "white", [](const UncertaintyOptions &o) { return std::make_pair(o.whiteX(), o.whiteY()); },
            [](UncertaintyOptions &o, std::pair<double, double> w) { o.setWhite(w.first, w.second); },
            "(x, y) of the dominant wavelength's white point.")
        .def_property(
            "quantity", [](const UncertaintyOptions &o) { return quantityName(o.radiometricType()); },
            [](UncertaintyOptions &o, const QuantityName &q) { o.setRadiometricType(alphaOpicType(q)); },
            "The α-opic figures' quantity: 'irradiance', 'radiance' or 'relative'.")
        .def_property("coverage_factor", &UncertaintyOptions::coverageFactor, &UncertaintyOptions::setCoverageFactor,
                      "k of the expanded uncertainty.")
        .def_property("coverage_probability", &UncertaintyOptions::coverageProbability,
                      &UncertaintyOptions::setCoverageProbability, "p of the coverage intervals.")
        .def_property("seed", &UncertaintyOptions::seed, &UncertaintyOptions::setSeed)
        .def_property("trials", &UncertaintyOptions::trials, &UncertaintyOptions::setTrials)
        .def_property("batch_size", &UncertaintyOptions::batchSize, &UncertaintyOptions::setBatchSize)
        .def_property("significant_digits", &UncertaintyOptions::significantDigits,
                      &UncertaintyOptions::setSignificantDigits)
        .def_property("maximum_trials", &UncertaintyOptions::maximumTrials, &UncertaintyOptions::setMaximumTrials)
        .def_property("threads", &UncertaintyOptions::threads, &UncertaintyOptions::setThreads)
        .def_property("keep_draws", &UncertaintyOptions::keepsDraws, &UncertaintyOptions::setKeepsDraws)
        .def("check", &UncertaintyOptions::check, "OK or INVALID_SETTINGS.")
        .def(py::self == py::self)
        .def(py::self != py::self)
        .def("__repr__",
             [](const UncertaintyOptions &o) {
                 return "UncertaintyOptions(coverage_factor=" + shortNumber(o.coverageFactor())
                     + ", coverage_probability=" + shortNumber(o.coverageProbability()) + ", seed="
                     + std::to_string(o.seed()) + ", trials=" + std::to_string(o.trials()) + ", significant_digits="
                     + std::to_string(o.significantDigits()) + ", threads=" + std::to_string(o.threads()) + ")";
             })
        .def(py::pickle(&optionsState, &optionsFromState));

    classOf<GumPropagation>(m, "GumPropagation")
        .def_static(
            "propagate",
            [](const Spectrum &spectrum, const SpectralUncertainty &model, const py::object &figures,
               const std::optional<UncertaintyOptions> &options) {
                return propagateRecord(UncertaintyResult::Gum, makeInputs(spectrum, model, figures, options));
            },
            py::arg("spectrum"), py::arg("model"), py::arg("figures") = py::none(), py::arg("options") = py::none(),
            "The figures of the spectrum with their uncertainties under the model by the GUM law; raises "
            "InvalidInputError for a refused model, spectrum or options.")
        .def_static("normal_coverage_factor", &GumPropagation::normalCoverageFactor, py::arg("p"),
                    "kₚ with P(|Z| ≤ kₚ) = p for a standard normal Z (1.959964 for 0.95); NaN outside 0 < p < 1.");

    classOf<MonteCarloPropagation>(m, "MonteCarloPropagation")
        .def_static(
            "propagate",
            [](const Spectrum &spectrum, const SpectralUncertainty &model, const py::object &figures,
               const std::optional<UncertaintyOptions> &options) {
                return propagateRecord(UncertaintyResult::MonteCarlo, makeInputs(spectrum, model, figures, options));
            },
            py::arg("spectrum"), py::arg("model"), py::arg("figures") = py::none(), py::arg("options") = py::none(),
            "The figures of the spectrum by Monte Carlo trials of the model (options.trials, or the adaptive "
            "procedure); raises InvalidInputError for a refused model, spectrum or options.");

    classOf<ResultRecord>(m, "UncertaintyResult")
        .def_property_readonly("status", [](const ResultRecord &r) { return r.result.status(); })
        .def_property_readonly("method", [](const ResultRecord &r) { return r.result.method(); })
        .def_property_readonly(
            "repair_distance", [](const ResultRecord &r) { return r.result.repairDistance(); },
            "Largest Frobenius distance a repaired matrix moved (0 without repair).")
        .def_property_readonly(
            "figures", [](const ResultRecord &r) { return stdVector(r.result.figures()); },
            "The figures asked for, in "
            "enumeration order (the order of the arrays).")
        .def_property_readonly(
            "trials", [](const ResultRecord &r) { return r.result.trials(); },
            "Monte Carlo trials run (0 for the GUM).")
        .def_property(
            "coverage_factor", [](const ResultRecord &r) { return r.result.coverageFactor(); },
            [](ResultRecord &r, double k) { r.result.setCoverageFactor(k); }, "k of expanded_uncertainty.")
        .def_property_readonly("coverage_probability",
                               [](const ResultRecord &r) { return r.result.coverageProbability(); })
        .def("__contains__", [](const ResultRecord &r, UncertaintyFigure f) { return r.result.contains(f); })
        .def("__len__", [](const ResultRecord &r) { return r.result.figures().size(); })
        .def(
            "is_defined",
            [](const ResultRecord &r, UncertaintyFigure f) {
                return r.result.isDefined(requireContained(r.result, f));
            },
            py::arg("figure"), "Whether the figure's computation succeeded for the spectrum.")
        .def(
            "figure_flag",
            [](const ResultRecord &r, UncertaintyFigure f) {
                return r.result.figureFlag(requireContained(r.result, f));
            },
            py::arg("figure"),
            "The figure class's own flag at the estimate (CCT's warning flag, CRI's error flag, ...).")
        .def("estimate", definedFigure(&UncertaintyResult::estimate), py::arg("figure"),
             "The figure of the spectrum (GUM) or the mean of the draws (Monte Carlo).")
        .def("standard_uncertainty", definedFigure(&UncertaintyResult::standardUncertainty), py::arg("figure"))
        .def("expanded_uncertainty", definedFigure(&UncertaintyResult::expandedUncertainty), py::arg("figure"),
             "coverage_factor × standard uncertainty.")
        .def("covariance", definedPair(&UncertaintyResult::covariance), py::arg("a"), py::arg("b"),
             "Covariance of two figures (NaN across groups by the GUM).")
        .def("correlation", definedPair(&UncertaintyResult::correlation), py::arg("a"), py::arg("b"),
             "Correlation coefficient (NaN when an uncertainty is 0 or across GUM groups).")
        .def(
            "symmetric_interval",
            [](const ResultRecord &r, UncertaintyFigure f) {
                requireDefined(r.result, f);
                return std::make_pair(r.result.symmetricLow(f), r.result.symmetricHigh(f));
            },
            py::arg("figure"), "(low, high): the probabilistically symmetric coverage interval.")
        .def(
            "shortest_interval",
            [](const ResultRecord &r, UncertaintyFigure f) {
                requireDefined(r.result, f);
                return std::make_pair(r.result.shortestLow(f), r.result.shortestHigh(f));
            },
            py::arg("figure"), "(low, high): the shortest coverage interval.")
        .def(
            "undefined_draws",
            [](const ResultRecord &r, UncertaintyFigure f) {
                return r.result.undefinedDraws(requireContained(r.result, f));
            },
            py::arg("figure"), "Monte Carlo draws in which the figure failed (left out of its statistics).")
        .def(
            "draws",
            [](const ResultRecord &r, UncertaintyFigure f) {
                return toArray(r.result.draws(requireContained(r.result, f)));
            },
            py::arg("figure"), "Every draw of the figure when the options kept them, else an empty array.")
        .def_property_readonly("estimates", figureArray(&UncertaintyResult::estimate))
        .def_property_readonly("standard_uncertainties", figureArray(&UncertaintyResult::standardUncertainty))
        .def_property_readonly("expanded_uncertainties", figureArray(&UncertaintyResult::expandedUncertainty))
        .def_property_readonly("covariance_matrix", pairMatrix(&UncertaintyResult::covariance))
        .def_property_readonly("correlation_matrix", pairMatrix(&UncertaintyResult::correlation))
        .def_property_readonly("symmetric_intervals",
                               intervalArray(&UncertaintyResult::symmetricLow, &UncertaintyResult::symmetricHigh),
                               "(m, 2): low and high of each figure.")
        .def_property_readonly("shortest_intervals",
                               intervalArray(&UncertaintyResult::shortestLow, &UncertaintyResult::shortestHigh),
                               "(m, 2): low and high of each figure.")
        .def_property_readonly("defined",
                               [](const ResultRecord &r) {
                                   const QVector<UncertaintyFigure> figures = r.result.figures();
                                   py::array_t<bool> out(figures.size());
                                   for (int i = 0; i < figures.size(); ++i)
                                       out.mutable_data()[i] = r.result.isDefined(figures[i]);
                                   return out;
                               })
        .def_property_readonly("flags",
                               [](const ResultRecord &r) {
                                   const QVector<UncertaintyFigure> figures = r.result.figures();
                                   py::array_t<std::int32_t> out(figures.size());
                                   for (int i = 0; i < figures.size(); ++i)
                                       out.mutable_data()[i] = r.result.figureFlag(figures[i]);
                                   return out;
                               })
        .def("__repr__", &resultRepr)
        .def(py::pickle(&resultState, &resultFromState));

    classOf<ValidationRecord>(m, "GumValidation")
        .def(py::init(&validationOf), py::arg("gum"), py::arg("monte_carlo"), py::arg("significant_digits") = 2)
        .def_property_readonly(
            "figures", [](const ValidationRecord &v) { return stdVector(v.figures()); },
            "The figures both results define.")
        .def_property_readonly("significant_digits", [](const ValidationRecord &v) { return v.digits; })
        .def(
            "is_valid",
            [](const ValidationRecord &v, const py::object &figure) {
                return figure.is_none() ? v.isValid() : v.isValid(figure.cast<UncertaintyFigure>());
            },
            py::arg("figure") = py::none(),
            "Without a figure: every compared figure valid (and at least one compared); else that figure's.")
        .def("low_difference", py::overload_cast<UncertaintyFigure>(&GumValidation::lowDifference, py::const_),
             py::arg("figure"), "|y − Uₚ − y_low|, NaN when not compared.")
        .def("high_difference", py::overload_cast<UncertaintyFigure>(&GumValidation::highDifference, py::const_),
             py::arg("figure"), "|y + Uₚ − y_high|, NaN when not compared.")
        .def("tolerance", py::overload_cast<UncertaintyFigure>(&GumValidation::tolerance, py::const_),
             py::arg("figure"), "The numerical tolerance δ of the figure's u.")
        .def("__repr__",
             [](const ValidationRecord &v) {
                 std::string invalid;
                 for (UncertaintyFigure f : v.figures())
                     if (!v.isValid(f))
                         invalid += (invalid.empty() ? "'" : ", '") + figureLabel(f) + "'";
                 return std::string("GumValidation(valid=") + (v.isValid() ? "True" : "False")
                     + ", figures=" + std::to_string(v.figures().size()) + ", not_valid=[" + invalid + "])";
             })
        .def(py::pickle(
            [](const ValidationRecord &v) { return py::make_tuple(py::cast(v.gum), py::cast(v.monteCarlo), v.digits); },
            [](const py::tuple &t) {
                if (t.size() != 3)
                    raise(Error::InvalidInput, "not a pickled GumValidation");
                return validationOf(t[0].cast<ResultRecord>(), t[1].cast<ResultRecord>(), t[2].cast<int>());
            }));

    // The batch form: one spectrum a row, all on one grid, one model (and,
    // when given, each row's own uncertainties as one more component).
    py::module_ batch = m.attr("_batch");
    batch.def(
        "uncertainty",
        [](const DoubleArray &amplitudes, double start, double end, double delta,
           const std::optional<SpectralUncertainty> &givenModel, const py::object &figureArgument,
           const UncertaintyMethod &methodName, const std::optional<UncertaintyOptions> &givenOptions,
           const std::optional<DoubleArray> &rowUncertainties, bool relative, Component::Kind rowKind) {
            const UncertaintyResult::Method method = methodOf(methodName);
            requireMatrix(amplitudes, "amplitudes");
            const int n = requireGrid(start, end, delta);
            if (amplitudes.shape(1) != n)
                raise(Error::InvalidInput,
                      "the grid has " + std::to_string(n) + " points, the rows " + std::to_string(amplitudes.shape(1)));
            const py::ssize_t rows = amplitudes.shape(0);
            if (rowUncertainties) {
                requireMatrix(*rowUncertainties, "uncertainties");
                if (rowUncertainties->shape(0) != rows || rowUncertainties->shape(1) != n)
                    raise(Error::InvalidInput, "uncertainties must have the shape of amplitudes, one row per spectrum");
                if (rowKind != Component::Independent && rowKind != Component::FullyCorrelated)
                    raise(Error::InvalidInput,
                          "the rows' uncertainties are an INDEPENDENT or a FULLY_CORRELATED "
                          "component");
            }
            const SpectralUncertainty model = givenModel ? *givenModel : SpectralUncertainty();
            const UncertaintyOptions options = givenOptions ? *givenOptions : UncertaintyOptions();
            const QVector<UncertaintyFigure> asked = figureList(figureArgument);
            // The figures as a result holds them: each once, in enumeration order.
            std::vector<UncertaintyFigure> figures;
            for (int f = 0; f < FigureCount; ++f)
                if (asked.contains(UncertaintyFigure(f)))
                    figures.push_back(UncertaintyFigure(f));
            const py::ssize_t k = py::ssize_t(figures.size());

            py::array_t<double> estimate({rows, k}), u({rows, k}), expanded({rows, k});
            py::array_t<double> symmetric({rows, k, py::ssize_t(2)}), shortest({rows, k, py::ssize_t(2)});
            py::array_t<double> covariance({rows, k, k});
            py::array_t<std::int32_t> flag({rows, k});
            py::array_t<std::int64_t> trials(rows);
            py::array_t<std::int8_t> status(rows);
            py::array_t<std::int32_t> failed(rows);
            double *e = estimate.mutable_data(), *s = u.mutable_data(), *x = expanded.mutable_data();
            double *sy = symmetric.mutable_data(), *sh = shortest.mutable_data(), *c = covariance.mutable_data();
            std::int32_t *fl = flag.mutable_data(), *fc = failed.mutable_data();
            std::int64_t *t = trials.mutable_data();
            std::int8_t *st = status.mutable_data();
            const double *in = amplitudes.data();
            const double *ru = rowUncertainties ? rowUncertainties->data() : nullptr;
            {
                py::gil_scoped_release release;
                QVector<double> buffer(n);
                QVector<double> rowU(n);
                for (py::ssize_t r = 0; r < rows; ++r) {
                    std::copy(in + r * n, in + (r + 1) * n, buffer.data());
                    const Spectrum spectrum(start, end, delta, buffer);
                    SpectralUncertainty rowModel = model;
                    if (ru) {
                        std::copy(ru + r * n, ru + (r + 1) * n, rowU.data());
                        rowModel.add(rowKind == Component::FullyCorrelated ? Component::fullyCorrelated(rowU, relative)
                                                                           : Component::independent(rowU, relative));
                    }
                    const UncertaintyResult result = method == UncertaintyResult::MonteCarlo
                        ? MonteCarloPropagation::propagate(spectrum, rowModel, asked, options)
                        : GumPropagation::propagate(spectrum, rowModel, asked, options);
                    st[r] = static_cast<std::int8_t>(result.status());
                    fc[r] = result.failedComponent();
                    t[r] = result.trials();
                    for (py::ssize_t i = 0; i < k; ++i) {
                        const UncertaintyFigure f = figures[i];
                        const bool ok = result.isDefined(f);
                        const py::ssize_t at = r * k + i;
                        fl[at] = result.figureFlag(f);
                        e[at] = ok ? result.estimate(f) : kNaN;
                        s[at] = ok ? result.standardUncertainty(f) : kNaN;
                        x[at] = ok ? result.expandedUncertainty(f) : kNaN;
                        sy[2 * at] = ok ? result.symmetricLow(f) : kNaN;
                        sy[2 * at + 1] = ok ? result.symmetricHigh(f) : kNaN;
                        sh[2 * at] = ok ? result.shortestLow(f) : kNaN;
                        sh[2 * at + 1] = ok ? result.shortestHigh(f) : kNaN;
                        for (py::ssize_t j = 0; j < k; ++j)
                            c[(r * k + i) * k + j] = result.covariance(f, figures[j]);
                    }
                }
            }
            py::tuple names(k);
            for (py::ssize_t i = 0; i < k; ++i)
                names[i] = figureLabel(figures[i]);
            py::dict out;
            out["figures"] = names;
            out["estimate"] = estimate;
            out["standard_uncertainty"] = u;
            out["expanded_uncertainty"] = expanded;
            out["symmetric_interval"] = symmetric;
            out["shortest_interval"] = shortest;
            out["covariance"] = covariance;
            out["flag"] = flag;
            out["trials"] = trials;
            out["status"] = status;
            out["failed_component"] = failed;
            return out;
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("model") = py::none(),
        py::arg("figures") = py::none(), py::arg("method") = "gum", py::arg("options") = py::none(),
        py::arg("uncertainties") = py::none(), py::arg("relative") = false, py::arg("kind") = Component::Independent);
}

} // namespace LumetraPython
