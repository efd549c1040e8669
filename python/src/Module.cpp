// The _lumetra extension module: the package's exceptions, the array helpers
// and the registration of every subsystem's classes.
#include "Bindings.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace LumetraPython {

namespace {

struct ErrorClass {
    const char *name;
    Error base;        // Error::Count: Exception
    PyObject *builtin; // second base, or nullptr
    const char *doc;
};

// Filled once at import; the classes live as long as the interpreter.
std::array<PyObject *, static_cast<int>(Error::Count)> errorTypes{};

} // namespace

void registerErrors(py::module_ &m)
{
    const ErrorClass classes[] = {
        {"LumetraError", Error::Count, nullptr,
         "Base of every error the lumetra package raises for a failure the library reports."},
        {"InvalidInputError", Error::Lumetra, PyExc_ValueError,
         "Input the library refuses: an invalid spectrum, mismatched grids or array shapes, a "
         "parameter out of its range."},
        {"ReadError", Error::Lumetra, PyExc_OSError,
         "A file that could not be read. Attributes: status (the reader's status name), line (the "
         "line of the fault, 0 if none), path."},
        {"CCTError", Error::Lumetra, PyExc_ValueError,
         "A chromaticity outside the isotemperature table: no correlated colour temperature."},
        {"DominantWavelengthError", Error::Lumetra, PyExc_ValueError,
         "No dominant wavelength. Attribute error: 'CoincidentPoints', 'PurityAboveLimit' or "
         "'NoLocusCrossing'."},
        {"CRIError", Error::Lumetra, PyExc_ValueError,
         "No colour rendering index. Attribute flag: 'ReferenceUnavailable', 'InvalidTemperature', "
         "'StartTooHigh', 'EndTooLow', 'DegenerateChromaticity' or 'NoMemory'."},
        {"ComputationError", Error::Lumetra, PyExc_ArithmeticError,
         "A computation the library reports as failed (a singular matrix, no radiometric energy)."},
        {"ColorFidelityError", Error::Lumetra, PyExc_ValueError,
         "No CIE 2017 colour fidelity / TM-30 figures. Attribute status: the lumetra.MeasureStatus "
         "(INVALID_SPECTRUM, RANGE_NOT_COVERED, NON_FINITE_VALUE, NEGATIVE_VALUE, NO_LIGHT, "
         "TEMPERATURE_OUT_OF_RANGE or EMPTY_HUE_BIN)."},
    };
    for (const ErrorClass &c : classes) {
        py::object bases;
        if (c.base == Error::Count)
            bases = py::reinterpret_borrow<py::object>(PyExc_Exception);
        else if (c.builtin)
            bases = py::make_tuple(py::handle(errorTypes[static_cast<int>(c.base)]), py::handle(c.builtin));
        else
            bases = py::make_tuple(py::handle(errorTypes[static_cast<int>(c.base)]));
        const std::string qualified = std::string("lumetra.") + c.name;
        PyObject *type = PyErr_NewExceptionWithDoc(qualified.c_str(), c.doc, bases.ptr(), nullptr);
        if (!type)
            throw py::error_already_set();
        errorTypes[static_cast<int>(&c - classes)] = type;
        m.add_object(c.name, py::handle(type));
    }
}

void raise(Error kind, const std::string &message, const py::dict &attributes)
{
    PyObject *type = errorTypes[static_cast<int>(kind)];
    py::object error = py::reinterpret_borrow<py::object>(type)(message);
    for (const auto &item : attributes)
        py::setattr(error, item.first, item.second);
    PyErr_SetObject(type, error.ptr());
    throw py::error_already_set();
}

namespace {

// What kind of failure each status is, in the order of the enumeration.
enum class Kind { None, Base, Memory, Read, Computation, Refused };

struct StatusRow {
    Lumetra::MeasureStatus status;
    const char *name; // the Python member
    Kind kind;
};

using namespace Lumetra;
constexpr StatusRow kStatusRows[] = {
    {MeasureOk, "OK", Kind::None},
    {MeasureSaturated, "SATURATED", Kind::Computation},
    {MeasureRecordTooShort, "RECORD_TOO_SHORT", Kind::Refused},
    {MeasureSamplingRateTooLow, "SAMPLING_RATE_TOO_LOW", Kind::Refused},
    {MeasureNotConverged, "NOT_CONVERGED", Kind::Computation},
    {MeasureNotComputed, "NOT_COMPUTED", Kind::Base},
    {MeasureNoSamples, "NO_SAMPLES", Kind::Refused},
    {MeasureInvalidSamplingRate, "INVALID_SAMPLING_RATE", Kind::Refused},
    {MeasureNonFiniteValue, "NON_FINITE_VALUE", Kind::Refused},
    {MeasureNegativeValue, "NEGATIVE_VALUE", Kind::Refused},
    {MeasureNonPositiveMean, "NON_POSITIVE_MEAN", Kind::Refused},
    {MeasureNoCycle, "NO_CYCLE", Kind::Refused},
    {MeasureNoLight, "NO_LIGHT", Kind::Refused},
    {MeasureInvalidSpectrum, "INVALID_SPECTRUM", Kind::Refused},
    {MeasureRangeNotCovered, "RANGE_NOT_COVERED", Kind::Refused},
    {MeasureTemperatureOutOfRange, "TEMPERATURE_OUT_OF_RANGE", Kind::Refused},
    {MeasureEmptyHueBin, "EMPTY_HUE_BIN", Kind::Refused},
    {MeasureSizeMismatch, "SIZE_MISMATCH", Kind::Refused},
    {MeasureInvalidParameter, "INVALID_PARAMETER", Kind::Refused},
    {MeasureInvalidSettlingTime, "INVALID_SETTLING_TIME", Kind::Refused},
    {MeasureInvalidIntegrationTime, "INVALID_INTEGRATION_TIME", Kind::Refused},
    {MeasureInvalidSettings, "INVALID_SETTINGS", Kind::Refused},
    {MeasureNotSymmetric, "NOT_SYMMETRIC", Kind::Refused},
    {MeasureNotSemidefinite, "NOT_SEMIDEFINITE", Kind::Refused},
    {MeasureTooManySamples, "TOO_MANY_SAMPLES", Kind::Refused},
    {MeasureTooFewLines, "TOO_FEW_LINES", Kind::Refused},
    {MeasureIllConditioned, "ILL_CONDITIONED", Kind::Refused},
    {MeasureNotCalibrated, "NOT_CALIBRATED", Kind::Refused},
    {MeasureInvalidCalibration, "INVALID_CALIBRATION", Kind::Refused},
    {MeasureUnsupportedVersion, "UNSUPPORTED_VERSION", Kind::Refused},
    {MeasureFileError, "FILE_ERROR", Kind::Read},
    {MeasureLineTooLong, "LINE_TOO_LONG", Kind::Read},
    {MeasureBinaryData, "BINARY_DATA", Kind::Read},
    {MeasureMalformed, "MALFORMED", Kind::Read},
    {MeasureAmbiguous, "AMBIGUOUS", Kind::Read},
    {MeasureNoSuchColumn, "NO_SUCH_COLUMN", Kind::Read},
    {MeasureBadWavelengths, "BAD_WAVELENGTHS", Kind::Read},
    {MeasureBadGrid, "BAD_GRID", Kind::Read},
    {MeasureNoMemory, "NO_MEMORY", Kind::Memory},
};

constexpr bool rowsInOrder()
{
    for (int i = 0; i < static_cast<int>(std::size(kStatusRows)); ++i) {
        if (kStatusRows[i].status != i)
            return false;
    }
    return true;
}
// A status added to MeasureStatus without a row here fails to build.
static_assert(std::size(kStatusRows) == measureStatusEnd, "one row per MeasureStatus value");
static_assert(rowsInOrder(), "the rows follow the enumeration");

} // namespace

void registerMeasureStatus(py::module_ &m)
{
    py::enum_<MeasureStatus> status(m, "MeasureStatus", py::arithmetic(),
                                    "The one status of the measures added beside the classic ones (FlickerStandards, "
                                    "LightFlickermeter, ColorFidelity, AlphaOpic, SpectrumReader, the instrument "
                                    "chain): the same member names the same condition everywhere. OK is 0; "
                                    "SATURATED, RECORD_TOO_SHORT, SAMPLING_RATE_TOO_LOW and NOT_CONVERGED may come "
                                    "with a result; the others are failures.");
    for (const StatusRow &row : kStatusRows)
        status.value(row.name, row.status, measureStatusText(row.status).toStdString().c_str());
    // For the test that every status has its exception (None for OK).
    m.def("_measure_status_exception", [](MeasureStatus s) -> py::object {
        PyObject *type = measureStatusException(s);
        return type ? py::reinterpret_borrow<py::object>(type) : py::none();
    });
}

PyObject *measureStatusException(MeasureStatus status, Error refused)
{
    const Kind kind = status >= 0 && status < measureStatusEnd ? kStatusRows[status].kind : Kind::Base;
    switch (kind) {
    case Kind::None:
        return nullptr;
    case Kind::Base:
        return errorTypes[static_cast<int>(Error::Lumetra)];
    case Kind::Memory:
        return PyExc_MemoryError;
    case Kind::Read:
        return errorTypes[static_cast<int>(Error::Read)];
    case Kind::Computation:
        return errorTypes[static_cast<int>(Error::Computation)];
    case Kind::Refused:
        break;
    }
    return errorTypes[static_cast<int>(refused)];
}

void raiseStatus(MeasureStatus status, const std::string &message, py::dict attributes, Error refused)
{
    PyObject *type = measureStatusException(status, refused);
    if (type == nullptr) // MeasureOk is no failure; a caller that raises it anyway gets the base class
        type = errorTypes[static_cast<int>(Error::Lumetra)];
    py::object error = py::reinterpret_borrow<py::object>(type)(message);
    attributes["status"] = py::cast(status);
    for (const auto &item : attributes)
        py::setattr(error, item.first, item.second);
    PyErr_SetObject(type, error.ptr());
    throw py::error_already_set();
}

bool loadRealArray(py::handle source, DoubleArray &out)
{
    if (!source)
        return false;
    // The array as NumPy would make it, before any conversion to float64.
    py::array any = py::array::ensure(source);
    if (!any)
        return false;
    const char kind = any.dtype().kind();
    if (kind == 'c')
        throw py::type_error("complex values are refused: pass the real part (numpy.real) or the magnitude "
                             "(numpy.abs) of the array");
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b')
        throw py::type_error("an array of real numbers is expected, not one of dtype "
                             + py::str(any.dtype()).cast<std::string>() + " (strings are not parsed)");
    DoubleArray::Base converted = DoubleArray::Base::ensure(any);
    if (!converted)
        return false;
    out = DoubleArray(std::move(converted));
    return true;
}

Broadcast broadcast(const std::vector<py::object> &inputs)
{
    const py::module_ numpy = py::module_::import("numpy");
    py::tuple arguments(inputs.size());
    for (std::size_t k = 0; k < inputs.size(); ++k)
        arguments[k] = inputs[k];
    Broadcast b;
    try {
        for (const py::handle array : numpy.attr("broadcast_arrays")(*arguments)) {
            b.arrays.push_back(DoubleArray::Base::ensure(numpy.attr("ascontiguousarray")(array, "float64")));
            if (!b.arrays.back())
                throw py::error_already_set();
        }
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_ValueError))
            throw;
        raise(Error::InvalidInput, std::string("the arrays do not broadcast together: ") + e.what());
    }
    const DoubleArray::Base &first = b.arrays.front();
    b.shape.assign(first.shape(), first.shape() + first.ndim());
    b.size = first.size();
    return b;
}

std::vector<py::object> components3(const DoubleArray &array, const char *what)
{
    if (array.ndim() < 1 || array.shape(array.ndim() - 1) != 3)
        raise(Error::InvalidInput, std::string(what) + " must be an array of shape (..., 3)");
    std::vector<py::object> parts;
    for (int k = 0; k < 3; ++k)
        parts.push_back(array.attr("__getitem__")(py::make_tuple(py::ellipsis(), k)));
    return parts;
}

double requireSearchFrequency(double frequency)
{
    if (std::isnan(frequency))
        raise(Error::InvalidInput, "max_search_frequency must be a number (0 or less searches every frequency)");
    return frequency;
}

bool allFinite(const double *values, py::ssize_t n)
{
    bool finite = true;
    for (py::ssize_t i = 0; i < n; ++i)
        finite &= std::isfinite(values[i]);
    return finite;
}

std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double requireRate(double samplingRate)
{
    const double interval = 1.0 / samplingRate;
    if (!(std::isfinite(samplingRate) && samplingRate > 0.0 && std::isfinite(interval) && interval > 0.0
          && std::isfinite(1.0 / interval)))
        raise(Error::InvalidInput,
              "the sampling rate must be a finite number above 0 Hz whose interval "
              "(1 / rate) and its reciprocal are finite");
    return interval;
}

namespace {

struct EnumSpelling {
    PyObject *type = nullptr; // the py::enum_ class, alive as long as the interpreter
    std::string parameter;
    std::map<std::string, std::string> aliases; // lower-case spelling -> member name
    std::string shown;                          // the short aliases, as a message lists them
};

std::map<std::type_index, EnumSpelling> &enumSpellings()
{
    static std::map<std::type_index, EnumSpelling> spellings;
    return spellings;
}

// Lower case, with spaces and hyphens as underscores: "White space" -> "white_space".
std::string folded(const std::string &text)
{
    std::string out;
    for (const char c : text)
        out += c == ' ' || c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string withoutUnderscores(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    return text;
}

} // namespace

void spellEnum(std::type_index type, py::handle enumType, const char *parameter,
               std::initializer_list<std::pair<const char *, const char *>> aliases)
{
    EnumSpelling &spelling = enumSpellings()[type];
    spelling.type = enumType.inc_ref().ptr();
    spelling.parameter = parameter;
    for (const auto &alias : aliases) {
        spelling.aliases[folded(alias.first)] = alias.second;
        if (std::string(alias.first).size() == 1)
            spelling.shown += ", " + py::repr(py::str(alias.first)).cast<std::string>();
    }
}

py::object enumMember(std::type_index type, py::handle value)
{
    const auto found = enumSpellings().find(type);
    if (found == enumSpellings().end())
        throw py::type_error("an enumeration value of the lumetra package is expected");
    const EnumSpelling &spelling = found->second;
    const py::handle enumType(spelling.type);
    const py::dict members = enumType.attr("__members__");
    const std::string typeName = "lumetra." + enumType.attr("__qualname__").cast<std::string>();
    std::string names;
    for (const auto &item : members)
        names += (names.empty() ? "'" : ", '") + folded(item.first.cast<std::string>()) + "'";
    names += spelling.shown;
    if (py::isinstance<py::str>(value)) {
        const std::string text = folded(value.cast<std::string>());
        std::string name;
        const auto alias = spelling.aliases.find(text);
        if (alias != spelling.aliases.end())
            name = alias->second;
        for (const auto &item : members) {
            const std::string member = item.first.cast<std::string>();
            if (name.empty()
                && (folded(member) == text || withoutUnderscores(folded(member)) == withoutUnderscores(text)))
                name = member;
        }
        if (!name.empty())
            return members[py::str(name)];
        raise(Error::InvalidInput,
              spelling.parameter + " '" + value.cast<std::string>() + "' is not one of " + names + " (nor a " + typeName
                  + ")");
    }
    if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
        for (const auto &item : members)
            if (py::object(item.second.attr("value")).equal(value))
                return py::reinterpret_borrow<py::object>(item.second);
        raise(Error::InvalidInput,
              spelling.parameter + " " + py::repr(value).cast<std::string>() + " is not the value of a " + typeName);
    }
    throw py::type_error(spelling.parameter + " must be a " + typeName + " or one of the strings " + names + ", not "
                         + py::str(value.get_type().attr("__name__")).cast<std::string>());
}

namespace {

// The library's debug messages ("Noise iterations", the four-colour trace, ...)
// are for its developers; a Python session sees them only after
// lumetra.set_verbose(True). QT_LOGGING_RULES, when set, takes precedence.
bool verbose = false;

void applyVerbose(bool on)
{
    verbose = on;
    QLoggingCategory::setFilterRules(on ? QStringLiteral("default.debug=true\nlumetra.*.debug=true")
                                        : QStringLiteral("default.debug=false\nlumetra.*.debug=false"));
}

} // namespace

void registerVerbose(py::module_ &m)
{
    applyVerbose(false);
    m.def("set_verbose", &applyVerbose, py::arg("on"),
          "Shows (True) or hides (False, the default) the library's debug messages on standard error. "
          "The QT_LOGGING_RULES environment variable, when set, takes precedence.");
    m.def(
        "is_verbose", [] { return verbose; }, "Whether the library's debug messages are shown.");
}

namespace {

// Splits "a: T = d, b: Tuple[float, float] = (1, 2)" at the commas outside
// brackets and quotes.
std::vector<std::string> splitParameters(const std::string &list)
{
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    char quote = 0;
    for (const char c : list) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '<' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '>' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The text signature CPython reads (inspect.signature) of a pybind11
// signature line "name(a: float, b: lumetra.Observer = <Observer.CIE1931: 0>) -> T":
// "name(a, b='CIE1931')" (self stays a plain first parameter: the function's
// __self__ is pybind11's capsule, so inspect would take a "$self" as bound);
// empty for what it cannot state.
std::string textSignature(const std::string &line)
{
    const auto open = line.find('(');
    const auto arrow = line.rfind(") -> ");
    if (open == std::string::npos || arrow == std::string::npos || arrow < open)
        return {};
    std::string out = line.substr(0, open) + "(";
    bool first = true;
    for (const std::string &raw : splitParameters(line.substr(open + 1, arrow - open - 1))) {
        const std::string parameter = trimmed(raw);
        if (parameter.rfind("*", 0) == 0)
            return {};
        const auto colon = parameter.find(':');
        std::string name = trimmed(parameter.substr(0, colon));
        std::string value;
        const auto equals = parameter.find(" = ");
        if (equals != std::string::npos) {
            value = trimmed(parameter.substr(equals + 3));
            // An enumeration member's repr <Observer.CIE1931: 0> as the name the
            // argument also takes, 'CIE1931' (inspect states only literals).
            const auto dot = value.find('.');
            const auto colon = value.find(':');
            if (value.size() > 2 && value.front() == '<' && dot != std::string::npos && colon != std::string::npos
                && dot < colon)
                value = "'" + value.substr(dot + 1, colon - dot - 1) + "'";
            else if (value.find('<') != std::string::npos)
                return {};
        }
        out += (first ? "" : ", ") + name + (value.empty() ? "" : "=" + value);
        first = false;
    }
    return out + ")";
}

void addTextSignature(py::handle function)
{
    if (function && PyInstanceMethod_Check(function.ptr()))
        function = PyInstanceMethod_GET_FUNCTION(function.ptr());
    if (!function || !PyCFunction_Check(function.ptr()))
        return;
    PyMethodDef *definition = reinterpret_cast<PyCFunctionObject *>(function.ptr())->m_ml;
    if (!definition || !definition->ml_doc)
        return;
    const std::string doc = definition->ml_doc;
    const std::string name = definition->ml_name;
    // Overloaded functions have several signatures: inspect states none.
    if (doc.rfind(name + "(", 0) != 0 || doc.find("\n--\n\n") != std::string::npos)
        return;
    const std::string signature = textSignature(doc.substr(0, doc.find('\n')));
    if (signature.empty())
        return;
    // pybind11 allocated the text with malloc and frees it with the function.
    char *text = strdup((signature + "\n--\n\n" + doc).c_str());
    if (!text)
        return;
    std::free(const_cast<char *>(definition->ml_doc));
    definition->ml_doc = text;
}

// Every function, method and static method of the module, its classes and
// submodules gets the text signature of its (one) pybind11 signature, so that
// inspect.signature() works on them; help() still shows the typed line.
void addTextSignatures(py::handle scope)
{
    const bool isClass = PyType_Check(scope.ptr());
    const py::dict items(scope.attr("__dict__"));
    for (const auto &item : items) {
        py::handle value = item.second;
        if (PyInstanceMethod_Check(value.ptr()))
            addTextSignature(PyInstanceMethod_GET_FUNCTION(value.ptr()));
        else if (py::isinstance(value, py::module_::import("builtins").attr("staticmethod")))
            addTextSignature(value.attr("__func__"));
        else if (py::isinstance(value, py::module_::import("builtins").attr("property"))) {
            addTextSignature(value.attr("fget"));
            addTextSignature(value.attr("fset"));
        } else if (PyType_Check(value.ptr()) && value.attr("__module__").cast<std::string>().rfind("lumetra", 0) == 0
                   && !PyType_IsSubtype(reinterpret_cast<PyTypeObject *>(value.ptr()),
                                        reinterpret_cast<PyTypeObject *>(PyExc_BaseException)))
            addTextSignatures(value);
        else if (py::isinstance<py::module_>(value) && !isClass)
            addTextSignatures(value);
        else
            addTextSignature(value);
    }
}

} // namespace

QVector<double> toVector(const DoubleArray &array, const char *what)
{
    if (array.ndim() != 1)
        raise(Error::InvalidInput, std::string(what) + " must be a 1-D array");
    if (array.size() > std::numeric_limits<int>::max())
        raise(Error::InvalidInput, std::string(what) + " has too many elements");
    QVector<double> values(static_cast<int>(array.size()));
    std::copy(array.data(), array.data() + array.size(), values.data());
    return values;
}

py::array_t<double> toArray(const QVector<double> &values)
{
    py::array_t<double> array(values.size());
    std::copy(values.cbegin(), values.cend(), array.mutable_data());
    return array;
}

void requireMatrix(const DoubleArray &array, const char *what)
{
    if (array.ndim() != 2)
        raise(Error::InvalidInput, std::string(what) + " must be a 2-D array (one row per item)");
    if (array.shape(1) > std::numeric_limits<int>::max())
        raise(Error::InvalidInput, std::string(what) + " has too many columns");
}

std::string foldedChoice(const std::string &text)
{
    return folded(text);
}

std::string toStd(const QString &text)
{
    return text.toStdString();
}

QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace LumetraPython

PYBIND11_MODULE(_lumetra, m)
{
    using namespace LumetraPython;
    m.doc() = "Compiled core of the lumetra package; import lumetra instead.";
    // The classes and functions belong to the package as the user imports it:
    // lumetra.Spectrum in signatures and reprs, and pickle finds them there.
    const py::object extensionName = m.attr("__name__");
    m.attr("__name__") = "lumetra";
    // Every array goes through NumPy: say at import when this interpreter has none.
    try {
        py::module_::import("numpy");
    } catch (py::error_already_set &) {
        PyErr_Clear();
        const std::string executable = py::module_::import("sys").attr("executable").cast<std::string>();
        throw py::import_error("the lumetra package needs NumPy, which the interpreter " + executable
                               + " cannot import (on Debian: apt-get install python3-numpy, for /usr/bin/python3)");
    }
    registerErrors(m);
    registerMeasureStatus(m);
    declareSpectral(m);
    declareColorimetry(m);
    declareRgb(m);
    declareTemporal(m);
    declareFilters(m);
    declareGrating(m);
    declareInstrument(m);
    declareUncertainty(m);
    registerVerbose(m);
    registerSpectral(m);
    registerColorimetry(m);
    registerRgb(m);
    registerTemporal(m);
    registerFilters(m);
    registerGrating(m);
    registerInstrument(m);
    registerBatch(m);
    registerUncertainty(m);
    addTextSignatures(m);
    m.attr("__name__") = extensionName;
}
