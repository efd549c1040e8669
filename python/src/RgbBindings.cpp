// Colour profiles, XYZ/RGB conversion with the transfer curves, and the
// four-colour correction matrix.
#include "Bindings.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/FourColorMatrix.h>
#include <lumetra/rgb/RGB.h>

namespace LumetraPython {

using namespace Lumetra;

namespace {

py::array_t<double> toArray(const Matrix3x3 &matrix)
{
    py::array_t<double> a({3, 3});
    auto r = a.mutable_unchecked<2>();
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            r(i, j) = matrix(i, j);
    return a;
}

py::tuple triple(const Vector3D &v)
{
    return py::make_tuple(v.x(), v.y(), v.z());
}

ColorProfile requireGamut(const ColorProfile &profile)
{
    bool invertible = false;
    if (profile.isGamutValid())
        RGB::MMatrix(profile).invert(&invertible);
    // A singular primaries matrix would invert to the identity without a word.
    if (!invertible)
        raise(Error::InvalidInput, "the colour profile's primaries do not make a gamut (missing or on one line)");
    return profile;
}

} // namespace

void declareRgb(py::module_ &m)
{
    py::class_<ColorProfile> profile(m, "ColorProfile", R"doc(
An RGB colour space: primaries and white (as chromaticities or tristimulus values),
gamma and transfer curve (companding).

ColorProfile(name, red=(x, y), green=(x, y), blue=(x, y), white=(x, y), gamma=1.0,
companding=ColorProfile.Companding.NONE); ColorProfile.srgb() is IEC 61966-2-1.
)doc");
    py::enum_<ColorProfile::Companding> companding(profile, "Companding");
    companding.value("NONE", ColorProfile::NoCompanding, "linear")
        .value("GAMMA", ColorProfile::GammaCompanding, "a pure power law of the profile's gamma")
        .value("SRGB", ColorProfile::sRGBCompanding, "the IEC 61966-2-1 curve");
    spellEnum<ColorProfile::Companding>(companding, "companding", {{"linear", "NONE"}, {"srgb", "SRGB"}});
    py::class_<FourColorMatrix>(m, "FourColorMatrix", R"doc(
Colorimeter correction matrix by the four-colour method: from a reference instrument's
and the colorimeter's readings of a display's red, green, blue and white.

FourColorMatrix(reference, measurement) with ColorProfile values; compute() returns the
3×3 matrix and raises ComputationError when the readings do not determine it.
)doc");
}

void registerRgb(py::module_ &m)
{
    classOf<ColorProfile>(m, "ColorProfile")
        .def(py::init<>())
        .def(py::init([](const std::string &name, std::pair<double, double> red, std::pair<double, double> green,
                         std::pair<double, double> blue, std::pair<double, double> white, double gamma,
                         ColorProfile::Companding companding) {
                 return ColorProfile(toQString(name), red.first, red.second, green.first, green.second, blue.first,
                                     blue.second, white.first, white.second, gamma, companding);
             }),
             py::arg("name"), py::arg("red"), py::arg("green"), py::arg("blue"), py::arg("white"),
             py::arg("gamma") = 1.0, py::arg("companding") = ColorProfile::NoCompanding)
        .def(py::init([](const std::string &name, const Tristimulus &red, const Tristimulus &green,
                         const Tristimulus &blue, const Tristimulus &white, double gamma,
                         ColorProfile::Companding companding) {
                 return ColorProfile(toQString(name), red, green, blue, white, gamma, companding);
             }),
             py::arg("name"), py::arg("red"), py::arg("green"), py::arg("blue"), py::arg("white"),
             py::arg("gamma") = 1.0, py::arg("companding") = ColorProfile::NoCompanding,
             "From measured tristimulus values of the primaries and the white.")
        .def_static(
            "srgb",
            [] {
                // IEC 61966-2-1:1999: ITU-R BT.709 primaries, D65 white.
                return ColorProfile(QStringLiteral("sRGB"), 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.4,
                                    ColorProfile::sRGBCompanding);
            },
            "The sRGB profile of IEC 61966-2-1.")
        .def_property(
            "name", [](const ColorProfile &p) { return toStd(p.name()); },
            [](ColorProfile &p, const std::string &name) { p.setName(toQString(name)); })
        .def_property("red", &ColorProfile::red, &ColorProfile::setRed)
        .def_property("green", &ColorProfile::green, &ColorProfile::setGreen)
        .def_property("blue", &ColorProfile::blue, &ColorProfile::setBlue)
        .def_property("white", &ColorProfile::white, &ColorProfile::setWhite)
        .def_property("gamma", &ColorProfile::gamma, &ColorProfile::setGamma)
        .def_property("companding", &ColorProfile::companding, &ColorProfile::setCompanding)
        .def(py::pickle(
            [](const ColorProfile &p) {
                return py::make_tuple(toStd(p.name()), toStd(p.description()), p.red(), p.green(), p.blue(), p.white(),
                                      p.gamma(), p.companding());
            },
            [](const py::tuple &t) {
                if (t.size() != 8)
                    raise(Error::InvalidInput, "not a pickled ColorProfile");
                ColorProfile p(toQString(t[0].cast<std::string>()), t[2].cast<Tristimulus>(), t[3].cast<Tristimulus>(),
                               t[4].cast<Tristimulus>(), t[5].cast<Tristimulus>(), t[6].cast<double>(),
                               t[7].cast<ColorProfile::Companding>());
                p.setDescription(toQString(t[1].cast<std::string>()));
                return p;
            }))
        .def("__repr__",
             [](const ColorProfile &p) {
                 return "ColorProfile('" + toStd(p.name()) + "', white=(" + shortNumber(p.white().CIExy().x()) + ", "
                     + shortNumber(p.white().CIExy().y()) + "), gamma=" + shortNumber(p.gamma())
                     + ", companding=" + py::str(py::cast(p.companding())).cast<std::string>() + ")";
             })
        .def("is_valid", &ColorProfile::isValid)
        .def("is_gamut_valid", &ColorProfile::isGamutValid)
        .def_property_readonly(
            "rgb_to_xyz_matrix", [](const ColorProfile &p) { return toArray(RGB::RGB_to_XYZ_Matrix(requireGamut(p))); },
            "The 3×3 matrix from linear RGB to XYZ.")
        .def_property_readonly(
            "xyz_to_rgb_matrix", [](const ColorProfile &p) { return toArray(RGB::KMMatrix(requireGamut(p))); },
            "The 3×3 matrix from XYZ to linear RGB.");

    m.def(
        "xyz_to_rgb",
        [](const ColorProfile &p, double X, double Y, double Z) {
            return triple(RGB::fromTristimulus(requireGamut(p), X, Y, Z));
        },
        py::arg("profile"), py::arg("X"), py::arg("Y"), py::arg("Z"),
        "RGB of X, Y, Z in the profile (white at Y = 1), encoded with the profile's transfer curve "
        "(companding; NONE gives linear RGB). Raises InvalidInputError for a profile without a valid gamut.");
    m.def(
        "rgb_to_xyz",
        [](const ColorProfile &p, double r, double g, double b) {
            return RGB::toTristimulus(requireGamut(p), r, g, b);
        },
        py::arg("profile"), py::arg("r"), py::arg("g"), py::arg("b"),
        "Tristimulus values of RGB in the profile (decoded with its transfer curve first).");
    m.def("srgb_encode", py::overload_cast<double>(&RGB::Compress_sRGB), py::arg("v"), "IEC 61966-2-1 encoding.");
    m.def("srgb_decode", py::overload_cast<double>(&RGB::Expand_sRGB), py::arg("v"), "IEC 61966-2-1 decoding.");
    m.def("gamma_encode", py::overload_cast<double, double>(&RGB::Compress_Gamma), py::arg("v"), py::arg("gamma"));
    m.def("gamma_decode", py::overload_cast<double, double>(&RGB::Expand_Gamma), py::arg("v"), py::arg("gamma"));
    m.def("rec709_encode", py::overload_cast<double>(&RGB::Compress_Rec709), py::arg("v"), "ITU-R BT.709 OETF.");
    m.def("rec709_decode", py::overload_cast<double>(&RGB::Expand_Rec709), py::arg("v"));
    m.def("rec2020_encode", py::overload_cast<double>(&RGB::Compress_Rec2020), py::arg("v"), "ITU-R BT.2020 OETF.");
    m.def("rec2020_decode", py::overload_cast<double>(&RGB::Expand_Rec2020), py::arg("v"));
    // The curves over arrays of any shape, one C++ loop without the GIL.
    using Curve = double (*)(double);
    const struct {
        const char *name;
        Curve curve;
    } curves[] = {{"srgb_encode", &RGB::Compress_sRGB},       {"srgb_decode", &RGB::Expand_sRGB},
                  {"rec709_encode", &RGB::Compress_Rec709},   {"rec709_decode", &RGB::Expand_Rec709},
                  {"rec2020_encode", &RGB::Compress_Rec2020}, {"rec2020_decode", &RGB::Expand_Rec2020}};
    for (const auto &c : curves) {
        const Curve curve = c.curve;
        m.def(
            c.name,
            [curve](const DoubleArray &v) {
                return mapBroadcast<1>({v}, [curve](const double *in, double *out) { out[0] = curve(in[0]); });
            },
            py::arg("v"), "The same over an array.");
    }
    using GammaCurve = double (*)(double, double);
    const struct {
        const char *name;
        GammaCurve curve;
    } gammas[] = {{"gamma_encode", &RGB::Compress_Gamma}, {"gamma_decode", &RGB::Expand_Gamma}};
    for (const auto &g : gammas) {
        const GammaCurve curve = g.curve;
        m.def(
            g.name,
            [curve](const DoubleArray &v, const DoubleArray &gamma) {
                return mapBroadcast<1>({v, gamma},
                                       [curve](const double *in, double *out) { out[0] = curve(in[0], in[1]); });
            },
            py::arg("v"), py::arg("gamma"), "The same over arrays (broadcast).");
    }

    classOf<FourColorMatrix>(m, "FourColorMatrix")
        .def(py::init<>())
        .def(py::init<ColorProfile, ColorProfile>(), py::arg("reference"), py::arg("measurement"))
        .def(py::pickle(
            [](const FourColorMatrix &f) {
                return py::make_tuple(f.reference(), f.measurement(), toArray(static_cast<const Matrix3x3 &>(f)));
            },
            [](const py::tuple &t) {
                if (t.size() != 3)
                    raise(Error::InvalidInput, "not a pickled FourColorMatrix");
                FourColorMatrix f(t[0].cast<ColorProfile>(), t[1].cast<ColorProfile>());
                // The matrix as it was, computed or not.
                const auto m = t[2].cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
                if (m.ndim() != 2 || m.shape(0) != 3 || m.shape(1) != 3)
                    raise(Error::InvalidInput, "not a pickled FourColorMatrix");
                Matrix3x3 &matrix = f;
                for (unsigned i = 0; i < 3; ++i)
                    for (unsigned j = 0; j < 3; ++j)
                        matrix(i, j) = m.at(i, j);
                return f;
            }))
        .def_property("reference", &FourColorMatrix::reference,
                      py::overload_cast<const ColorProfile &>(&FourColorMatrix::setReference))
        .def_property("measurement", &FourColorMatrix::measurement,
                      py::overload_cast<const ColorProfile &>(&FourColorMatrix::setMeasurement))
        .def(
            "compute",
            [](FourColorMatrix &f) {
                if (!f.ComputeRMatrix())
                    raise(Error::Computation, "the four-colour readings do not determine a correction matrix");
                return toArray(static_cast<const Matrix3x3 &>(f));
            },
            "Computes the correction matrix (3×3 NumPy array); raises ComputationError.")
        .def_property_readonly(
            "matrix", [](const FourColorMatrix &f) { return toArray(static_cast<const Matrix3x3 &>(f)); },
            "The current matrix (identity until compute()).")
        .def(
            "correct", [](const FourColorMatrix &f, const Tristimulus &t) { return f.correct(t); },
            py::arg("tristimulus"), "A colorimeter reading corrected by the matrix.");
}

} // namespace LumetraPython
