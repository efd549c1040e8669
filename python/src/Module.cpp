// The _lumetra extension module: the package's exceptions, the array helpers
// and the registration of every subsystem's classes.
#include "Bindings.h"

#include <algorithm>
#include <array>
#include <limits>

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
         "No CIE 2017 colour fidelity / TM-30 figures. Attribute flag: 'InvalidSpectrum', "
         "'RangeNotCovered', 'NonFiniteValue', 'NegativeValue', 'NoLight', 'TemperatureOutOfRange', "
         "'EmptyHueBin' or 'NoMemory'."},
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
    registerErrors(m);
    registerSpectral(m);
    registerColorimetry(m);
    registerRgb(m);
    registerTemporal(m);
    registerFilters(m);
    registerGrating(m);
    registerBatch(m);
    registerBench(m);
}
