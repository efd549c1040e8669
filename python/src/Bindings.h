// Shared helpers of the _lumetra extension: the package's exceptions,
// NumPy conversions and the registration function of each subsystem.
#ifndef LUMETRA_PYTHON_BINDINGS_H
#define LUMETRA_PYTHON_BINDINGS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <lumetra/MeasureStatus.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/filters/DSPFilter.h>
#include <lumetra/grating/Grating.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>
#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/ResponseTimeFilter.h>
#include <lumetra/temporal/ResponseTimeMode.h>
#include <lumetra/temporal/TemporalSimulationType.h>
#include <lumetra/temporal/TemporalTransitionMode.h>
#include <lumetra/uncertainty/SpectralUncertaintyComponent.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>

#include <QString>
#include <QVector>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace LumetraPython {

namespace py = pybind11;

// A read-only view of an array-like of real numbers as contiguous doubles,
// converted when needed (without a copy for a C-contiguous float64 array).
// Complex, string and object arrays are refused with a TypeError rather than
// losing their imaginary part or being parsed (see the caster below).
class DoubleArray : public py::array_t<double, py::array::c_style | py::array::forcecast>
{
public:
    using Base = py::array_t<double, py::array::c_style | py::array::forcecast>;
    DoubleArray() = default;
    explicit DoubleArray(Base &&array)
        : Base(std::move(array))
    {
    }
};

// Loads an array-like into out; false for what is no array at all.
bool loadRealArray(py::handle source, DoubleArray &out);

// The exception classes of the package (lumetra.LumetraError and its subclasses).
enum class Error {
    Lumetra,            // LumetraError(Exception)
    InvalidInput,       // InvalidInputError(LumetraError, ValueError)
    Read,               // ReadError(LumetraError, OSError)
    CCT,                // CCTError(LumetraError, ValueError)
    DominantWavelength, // DominantWavelengthError(LumetraError, ValueError)
    CRI,                // CRIError(LumetraError, ValueError)
    Computation,        // ComputationError(LumetraError, ArithmeticError)
    ColorFidelity,      // ColorFidelityError(LumetraError, ValueError)
    Count
};

void registerErrors(py::module_ &m);

// Raises the exception of the kind with the message; attributes are set on
// the exception object (code, status, line, ...).
[[noreturn]] void raise(Error kind, const std::string &message, const py::dict &attributes = py::dict());

// lumetra.MeasureStatus, the one status of the added measures (registered
// before any class that reports it).
void registerMeasureStatus(py::module_ &m);

// The one table from a MeasureStatus to the exception it raises, used by
// every binding of an added measure: nullptr for MeasureOk; MemoryError for
// MeasureNoMemory; ReadError for a file that cannot be read (cannot open,
// line too long, binary data, malformed, ambiguous, no such column, bad
// wavelengths, bad grid); ComputationError for a computation that did not
// settle (not converged) or saturated data; LumetraError for a result not
// computed yet; otherwise `refused`, the measure's class for input it refuses
// (InvalidInputError, or ColorFidelityError for the colour fidelity index).
PyObject *measureStatusException(Lumetra::MeasureStatus status, Error refused = Error::InvalidInput);

// Raises measureStatusException(status, refused) with the message and the
// attributes, beside the attribute status (the lumetra.MeasureStatus member).
[[noreturn]] void raiseStatus(Lumetra::MeasureStatus status, const std::string &message,
                              py::dict attributes = py::dict(), Error refused = Error::InvalidInput);

// A 1-D array as a QVector; raises InvalidInputError for another shape.
QVector<double> toVector(const DoubleArray &array, const char *what);
py::array_t<double> toArray(const QVector<double> &values);
// A 2-D array; raises InvalidInputError for another shape.
void requireMatrix(const DoubleArray &array, const char *what);

std::string toStd(const QString &text);
// A choice given as a string, folded for comparison: lower case, spaces and
// hyphens as underscores ("Ohno2014" -> "ohno2014", "White space" -> "white_space").
std::string foldedChoice(const std::string &text);
// The grid's point count; raises InvalidInputError for a grid that is not
// finite, rising, of a positive step with a finite reciprocal, and of at most
// Spectrum::maximumSampleCount points.
int requireGrid(double start, double end, double delta);
QString toQString(const std::string &text);

// The CCT search named by a Python method name ("table", "ohno2014",
// "robertson"), and the search itself (CCT::WarningFlag as the library gives it).
int cctMethod(const std::string &name);
Lumetra::CCT::WarningFlag searchCct(double u, double v, int method, double &cct, double &mired, double &duv);

// The grid of samples at given wavelengths (Spectrum(wavelengths, values)
// and the batch functions): an even scale as it is, otherwise the multiples
// of step (0: 1 nm) within the measured range, filled by resampleSamples.
struct SampleGrid {
    double first = 0.0, last = 0.0; // the measured range
    double start = 0.0, end = 0.0, delta = 0.0;
    int points = 0;
    bool descending = false;
    bool resampled = false;
};
SampleGrid sampleGrid(const DoubleArray &wavelengths, double step);
void resampleSamples(const SampleGrid &grid, const double *wavelengths, const double *values, py::ssize_t n,
                     double *out);

// Raises InvalidInputError for a spectrum whose colorimetry the library gives
// as zeros: invalid, without points, or with a non-finite amplitude.
void requireColorimetric(const Lumetra::Spectrum &spectrum);

// The sampling interval of a rate in Hz; raises InvalidInputError unless the
// rate, its interval and the interval's reciprocal are finite and positive
// (5e-324 Hz has an infinite interval, DBL_MAX Hz one whose reciprocal overflows).
double requireRate(double samplingRate);

// Arrays broadcast against each other as NumPy broadcasts them, each as a
// contiguous float64 array of the one shape, for the array forms of the
// scalar functions (which loop in C++ with the GIL released).
struct Broadcast {
    std::vector<DoubleArray::Base> arrays;
    std::vector<py::ssize_t> shape;
    py::ssize_t size = 0;
};
Broadcast broadcast(const std::vector<py::object> &inputs);

// f(in, out) on every element: in holds one value of each input, out receives
// outputs values; returns them as one array (outputs 1) or a tuple of arrays.
template <int Outputs, typename F>
std::conditional_t<Outputs == 1, py::array_t<double>, py::tuple> mapBroadcast(const std::vector<py::object> &inputs,
                                                                              F &&f)
{
    const Broadcast b = broadcast(inputs);
    std::vector<py::array_t<double>> out;
    std::vector<double *> o;
    for (int k = 0; k < Outputs; ++k) {
        out.emplace_back(b.shape);
        o.push_back(out.back().mutable_data());
    }
    std::vector<const double *> in;
    for (const auto &a : b.arrays)
        in.push_back(a.data());
    {
        py::gil_scoped_release release;
        std::vector<double> values(in.size());
        double results[Outputs];
        for (py::ssize_t i = 0; i < b.size; ++i) {
            for (std::size_t k = 0; k < in.size(); ++k)
                values[k] = in[k][i];
            f(values.data(), results);
            for (int k = 0; k < Outputs; ++k)
                o[k][i] = results[k];
        }
    }
    if constexpr (Outputs == 1) {
        return std::move(out.front());
    } else {
        py::tuple result(Outputs);
        for (int k = 0; k < Outputs; ++k)
            result[k] = out[k];
        return result;
    }
}

// The components of an array of shape (..., 3) (L*, a*, b* or X, Y, Z) as three arrays.
std::vector<py::object> components3(const DoubleArray &array, const char *what);

// The highest frequency (Hz) of Flicker's spectral peak search; raises
// InvalidInputError for NaN (which searched two bins: a 100 Hz sine read as
// 2.1 Hz). 0 or less searches every bin, as the analysis documents.
double requireSearchFrequency(double frequency);

// Whether all n values are finite numbers.
bool allFinite(const double *values, py::ssize_t n);

// A figure for a __repr__: six significant digits, as Python's "%g".
std::string shortNumber(double value);

// The status of a batch.flicker row holding a NaN or infinite sample (no
// figures, as the rows of batch.flicker_standards say MeasureNonFiniteValue);
// a single Flicker raises InvalidInputError for such a waveform instead.
constexpr auto kFlickerNonFiniteSample = static_cast<Lumetra::Flicker::FlickerStatus>(2);

// Python-style enumeration arguments: an enumeration parameter takes the
// member, its name as a string in any case, an alias ("," for a comma) or its
// integer value; anything else is a TypeError naming the parameter and what it
// accepts. spellEnum<E>() records the parameter name and aliases of E once its
// py::enum_ exists.
void spellEnum(std::type_index type, py::handle enumType, const char *parameter,
               std::initializer_list<std::pair<const char *, const char *>> aliases = {});
template <typename E>
void spellEnum(py::handle enumType, const char *parameter,
               std::initializer_list<std::pair<const char *, const char *>> aliases = {})
{
    spellEnum(std::type_index(typeid(E)), enumType, parameter, aliases);
}
// The enumeration member a Python value names, or a raised TypeError / InvalidInputError.
py::object enumMember(std::type_index type, py::handle value);

// A string argument naming one of a few choices (method="ohno2014"); folded
// for comparison by the function. Anything but a string is a TypeError naming
// the parameter and its choices (the caster below).
template <const char *Parameter, const char *Choices>
struct Choice {
    std::string text;
    operator const std::string &() const { return text; }
};
inline constexpr char kMethod[] = "method";
inline constexpr char kSpace[] = "space";
inline constexpr char kQuantity[] = "quantity";
inline constexpr char kApplication[] = "application";
inline constexpr char kCctMethods[] = "'table', 'ohno2014' or 'robertson'";
inline constexpr char kResampleMethods[] = "'linear', 'lagrange2', 'lagrange3', 'lagrange5' or 'sprague'";
inline constexpr char kSpaces[] = "'xy', 'uv' or 'upvp'";
inline constexpr char kQuantities[] = "'irradiance', 'radiance' or 'relative'";
inline constexpr char kApplications[] = "'graphic_arts' or 'textiles'";
using CctMethod = Choice<kMethod, kCctMethods>;
using ResampleMethod = Choice<kMethod, kResampleMethods>;
using SpaceName = Choice<kSpace, kSpaces>;
using QuantityName = Choice<kQuantity, kQuantities>;
using ApplicationName = Choice<kApplication, kApplications>;

// The class object of a type declared earlier (see declare* below).
template <typename T>
py::class_<T> classOf(py::module_ &m, const char *name)
{
    return py::reinterpret_borrow<py::class_<T>>(m.attr(name));
}

// Every exposed class and enumeration is declared (created with its
// docstring) before any function is defined, so that signatures and help()
// name the Python types, never the C++ ones.
void declareSpectral(py::module_ &m);
void declareColorimetry(py::module_ &m);
void declareRgb(py::module_ &m);
void declareTemporal(py::module_ &m);
void declareFilters(py::module_ &m);
void declareGrating(py::module_ &m);
void declareInstrument(py::module_ &m);
void declareUncertainty(py::module_ &m);

void registerSpectral(py::module_ &m);
void registerColorimetry(py::module_ &m);
void registerRgb(py::module_ &m);
void registerTemporal(py::module_ &m);
void registerFilters(py::module_ &m);
void registerGrating(py::module_ &m);
void registerInstrument(py::module_ &m);
void registerBatch(py::module_ &m);
void registerUncertainty(py::module_ &m); // after registerBatch: adds to lumetra._batch
void registerVerbose(py::module_ &m);

// The α-opic quantity named by a string ('irradiance', 'radiance', 'relative').
Lumetra::RadiometricType alphaOpicType(const std::string &text);
// The names of the colorimetry classes' flags, as the exceptions carry them
// (DominantWavelengthError.error, CRIError.flag, ColorFidelityError.flag).
const char *dominantWavelengthErrorName(int error);
const char *criErrorName(int flag);

// The UncertaintyFigure a Python value names: the member, its value, its
// name as the program prints it ("CCT", "u'", "mel EDI") or the member's
// name; InvalidInputError for an unknown one, TypeError for another type.
py::object uncertaintyFigureMember(py::handle value);

template <typename E>
struct EnumCaster : py::detail::type_caster_base<E> {
    bool load(py::handle source, bool convert)
    {
        if (py::detail::type_caster_base<E>::load(source, false))
            return true;
        if (!convert)
            return false;
        return py::detail::type_caster_base<E>::load(enumMember(std::type_index(typeid(E)), source), false);
    }
};

} // namespace LumetraPython

namespace pybind11 {
namespace detail {

template <>
struct type_caster<LumetraPython::DoubleArray> {
    PYBIND11_TYPE_CASTER(LumetraPython::DoubleArray, const_name("numpy.ndarray"));
    bool load(handle source, bool convert)
    {
        if (!convert && !LumetraPython::DoubleArray::Base::check_(source))
            return false;
        return LumetraPython::loadRealArray(source, value);
    }
    static handle cast(const LumetraPython::DoubleArray &array, return_value_policy, handle) { return array.inc_ref(); }
};

template <const char *Parameter, const char *Choices>
struct type_caster<LumetraPython::Choice<Parameter, Choices>> {
    using Value = LumetraPython::Choice<Parameter, Choices>;
    PYBIND11_TYPE_CASTER(Value, const_name("str"));
    bool load(handle source, bool)
    {
        if (!source)
            return false;
        if (!isinstance<str>(source))
            throw type_error(std::string(Parameter) + " must be a string, " + Choices + ", not "
                             + source.get_type().attr("__name__").cast<std::string>());
        value.text = source.cast<std::string>();
        return true;
    }
    static handle cast(const Value &choice, return_value_policy, handle) { return str(choice.text).release(); }
};

#define LUMETRA_PYTHON_ENUM(E)                             \
    template <>                                            \
    struct type_caster<E> : LumetraPython::EnumCaster<E> { \
    };
LUMETRA_PYTHON_ENUM(Lumetra::ColorMatchingFunctionType)
LUMETRA_PYTHON_ENUM(Lumetra::SpectrumReader::Format)
LUMETRA_PYTHON_ENUM(Lumetra::SpectrumReader::Separator)
LUMETRA_PYTHON_ENUM(Lumetra::SpectrumReader::DecimalMark)
LUMETRA_PYTHON_ENUM(Lumetra::SpectrumReader::UncertaintyScale)
LUMETRA_PYTHON_ENUM(Lumetra::ColorProfile::Companding)
LUMETRA_PYTHON_ENUM(Lumetra::TemporalSimulationType)
LUMETRA_PYTHON_ENUM(Lumetra::ResponseTimeMode)
LUMETRA_PYTHON_ENUM(Lumetra::ResponseTimeFilter)
LUMETRA_PYTHON_ENUM(Lumetra::TemporalTransitionMode)
LUMETRA_PYTHON_ENUM(Lumetra::FilterFamily)
LUMETRA_PYTHON_ENUM(Lumetra::FilterType)
LUMETRA_PYTHON_ENUM(Lumetra::Grating::GratingConfiguration)
LUMETRA_PYTHON_ENUM(Lumetra::SpectralUncertaintyComponent::Kind)
LUMETRA_PYTHON_ENUM(Lumetra::SpectralUncertaintyComponent::Kernel)
#undef LUMETRA_PYTHON_ENUM

template <>
struct type_caster<Lumetra::UncertaintyFigure> : type_caster_base<Lumetra::UncertaintyFigure> {
    bool load(handle source, bool convert)
    {
        if (type_caster_base<Lumetra::UncertaintyFigure>::load(source, false))
            return true;
        if (!convert)
            return false;
        return type_caster_base<Lumetra::UncertaintyFigure>::load(LumetraPython::uncertaintyFigureMember(source),
                                                                  false);
    }
};

} // namespace detail
} // namespace pybind11

#endif // LUMETRA_PYTHON_BINDINGS_H
