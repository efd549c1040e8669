// The wavelength model of a grating spectrometer with a flat linear detector.
#include "Bindings.h"

#include <lumetra/grating/Grating.h>

#include <memory>

namespace LumetraPython {

using namespace Lumetra;

void declareGrating(py::module_ &m)
{
    py::class_<Grating> grating(m, "Grating", R"doc(
Wavelength model of a grating spectrometer: wavelength, detector position (mm) and pixel.

Lengths in mm, angles in degrees, wavelengths in nm. Build it with the keyword
constructor (or set the attributes, the alignment wavelength after the geometry), then
wavelength(position), position(wavelength), pixel_wavelength(pixel), dispersion(position).
)doc");
    py::enum_<Grating::GratingConfiguration> configuration(grating, "Configuration");
    configuration.value("CENTERED", Grating::Centered)
        .value("REVERSED", Grating::Reversed)
        .value("FORWARD", Grating::Forward);
    spellEnum<Grating::GratingConfiguration>(configuration, "configuration", {{"centred", "CENTERED"}});
}

void registerGrating(py::module_ &m)
{
    classOf<Grating>(m, "Grating")
        .def(py::init<>())
        .def(py::init([](double distance, double linesPerMm, double pixelWidth, int pixels, double normalAngle,
                         double zeroOrderAngle, double alignmentWavelength, double alignmentPixel,
                         Grating::GratingConfiguration configuration, std::optional<double> startWavelength,
                         std::optional<double> endWavelength) {
                 auto g = std::make_unique<Grating>();
                 g->setGratingConfiguration(configuration);
                 g->setGratingDistance(distance);
                 g->setAngleNormalToDetector(normalAngle);
                 g->setAngleToZeroOrderReflection(zeroOrderAngle);
                 g->setGratingConstant(linesPerMm);
                 if (startWavelength)
                     g->setNominalStartWavelength(*startWavelength);
                 if (endWavelength)
                     g->setNominalEndWavelength(*endWavelength);
                 g->setPixelWidth(pixelWidth);
                 g->setSensorElements(pixels);
                 g->setAlignmentWavelengthCenterPixelIndex(alignmentPixel);
                 // After the geometry: the alignment position is taken from it.
                 g->setAlignmentWavelength(alignmentWavelength);
                 return g;
             }),
             py::arg("distance"), py::arg("lines_per_mm"), py::arg("pixel_width"), py::arg("pixels"),
             py::arg("normal_angle"), py::arg("zero_order_angle"), py::arg("alignment_wavelength"),
             py::arg("alignment_pixel"), py::arg("configuration") = Grating::Forward,
             py::arg("start_wavelength") = py::none(), py::arg("end_wavelength") = py::none(),
             "A grating set up in one call (the alignment is applied after the geometry, as it must be).")
        .def("is_valid", &Grating::isValid)
        .def_property("distance", &Grating::gratingDistance, &Grating::setGratingDistance, "Grating to detector, mm.")
        .def_property("normal_angle", &Grating::angleNormalToDetector, &Grating::setAngleNormalToDetector, "Degrees.")
        .def_property("zero_order_angle", &Grating::angleToZeroOrderReflection, &Grating::setAngleToZeroOrderReflection,
                      "Degrees.")
        .def_property("lines_per_mm", &Grating::gratingConstant, &Grating::setGratingConstant)
        .def_property("start_wavelength", &Grating::nominalStartWavelength, &Grating::setNominalStartWavelength)
        .def_property("end_wavelength", &Grating::nominalEndWavelength, &Grating::setNominalEndWavelength)
        .def_property("pixel_width", &Grating::pixelWidth, &Grating::setPixelWidth, "mm.")
        .def_property("alignment_wavelength", &Grating::alignmentWavelength, &Grating::setAlignmentWavelength)
        .def_property("alignment_pixel", &Grating::alignmentWavelengthCenterPixelIndex,
                      &Grating::setAlignmentWavelengthCenterPixelIndex)
        .def_property("sensor_elements", &Grating::sensorElements, &Grating::setSensorElements)
        .def_property("pixel_count", &Grating::pixelCount, &Grating::setPixelCount)
        .def_property("wavelength_delta", &Grating::nominalWavelengthDelta, &Grating::setNominalWavelengthDelta)
        .def_property("configuration", &Grating::gratingConfiguration, &Grating::setGratingConfiguration)
        .def("position", &Grating::w_to_s, py::arg("wavelength"), "Detector position (mm) of a wavelength.")
        .def("wavelength", &Grating::s_to_w, py::arg("position"), "Wavelength at a detector position (mm).")
        .def("pixel_position", &Grating::p_to_s, py::arg("pixel"), "Detector position (mm) of a pixel.")
        .def("pixel_wavelength", &Grating::theory_wl, py::arg("pixel"), "Wavelength of a pixel.")
        .def("dispersion", &Grating::dispersion, py::arg("position"), "Wavelength span of one pixel at a position, nm.")
        .def_property_readonly("center_wavelength", &Grating::theoreticalCenterWavelength);
}

} // namespace LumetraPython
