// The digital filters of time series: moving average, limit clamp and the
// Butterworth IIR filter.
#include "Bindings.h"

#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include <cmath>

namespace LumetraPython {

using namespace Lumetra;

void declareFilters(py::module_ &m)
{
    py::class_<IDigitalFilter>(m, "DigitalFilter", "Base of the filters: filter(samples, sampling_rate).");
    py::class_<MovingAverageFilter, IDigitalFilter>(m, "MovingAverageFilter",
                                                    "Centred moving average over `average` samples.");
    py::class_<LimitFilter, IDigitalFilter>(
        m, "LimitFilter",
        "Clamps every sample to [min + lower × range, min + upper × range] of the series "
        "(lower, upper: fractions 0 ... 1).");
    py::class_<DSPFilter, IDigitalFilter>(m, "IIRFilter", R"doc(
Butterworth IIR filter of order 1 ... 50 (DSPFilter): low-pass, high-pass, band-pass,
band-stop, low-shelf. A design the library cannot make leaves the series unchanged
(is_valid() says whether it can).
)doc");
    py::enum_<FilterFamily> family(m, "FilterFamily");
    family.value("NONE", FilterFamilyNone)
        .value("BUTTERWORTH", Butterworth)
        .value("CHEBYSHEV_I", ChebyshevI)
        .value("CHEBYSHEV_II", ChebyshevII);
    spellEnum<FilterFamily>(family, "family");
    py::enum_<FilterType> type(m, "FilterType");
    type.value("NONE", FilterTypeNone)
        .value("LOW_PASS", LowPass)
        .value("HIGH_PASS", HighPass)
        .value("BAND_PASS", BandPass)
        .value("BAND_PASS2", BandPass2)
        .value("BAND_STOP", BandStop)
        .value("LOW_SHELF", LowShelf)
        .value("HIGH_SHELF", HighShelf)
        .value("BAND_SHELF", BandShelf);
    spellEnum<FilterType>(type, "type");
}

void registerFilters(py::module_ &m)
{
    classOf<IDigitalFilter>(m, "DigitalFilter")
        .def(
            "filter",
            [](IDigitalFilter &f, const DoubleArray &samples, double samplingRate) {
                QVector<double> values = toVector(samples, "samples");
                requireRate(samplingRate);
                return toArray(f.filter(samplingRate, std::move(values)));
            },
            py::arg("samples"), py::arg("sampling_rate"),
            "The filtered series, of the same length (a disabled filter returns it unchanged).")
        .def_property_readonly("name", [](IDigitalFilter &f) { return toStd(f.name()); })
        .def("is_valid", &IDigitalFilter::isValid)
        .def_property("enabled", &IDigitalFilter::isEnabled, &IDigitalFilter::setEnabled);

    classOf<MovingAverageFilter>(m, "MovingAverageFilter")
        .def(py::init([](int average) {
                 auto f = std::make_unique<MovingAverageFilter>();
                 f->setAverage(average);
                 return f;
             }),
             py::arg("average") = MovingAverageFilter::defaultAverage())
        .def_property("average", &MovingAverageFilter::average, &MovingAverageFilter::setAverage);

    classOf<LimitFilter>(m, "LimitFilter")
        .def(py::init([](double lower, double upper) {
                 auto f = std::make_unique<LimitFilter>();
                 f->setLimits(lower, upper);
                 return f;
             }),
             py::arg("lower") = LimitFilter::defaultLowerLimit(), py::arg("upper") = LimitFilter::defaultUpperLimit())
        .def_property("lower", &LimitFilter::lowerLimit, &LimitFilter::setLowerLimit)
        .def_property("upper", &LimitFilter::upperLimit, &LimitFilter::setUpperLimit);

    classOf<DSPFilter>(m, "IIRFilter")
        .def(py::init([](FilterType type, int order, double cutoff, double bandwidth, FilterFamily family) {
                 return std::make_unique<DSPFilter>(family, type, order, cutoff, bandwidth);
             }),
             py::arg("type") = LowPass, py::arg("order") = 4, py::arg("cutoff") = 100.0, py::arg("bandwidth") = 0.0,
             py::arg("family") = Butterworth)
        .def_property("family", &DSPFilter::family, &DSPFilter::setFamily)
        .def_property("type", &DSPFilter::type, &DSPFilter::setType)
        .def_property("order", &DSPFilter::order, &DSPFilter::setOrder)
        .def_property("cutoff", &DSPFilter::cutoffFrequency, &DSPFilter::setCutoffFrequency, "Hz.")
        .def_property("bandwidth", &DSPFilter::bandwidth, &DSPFilter::setBandwidth, "Hz.");
}

} // namespace LumetraPython
