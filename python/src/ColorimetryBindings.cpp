// Tristimulus values, chromaticity, CCT and Duv, dominant wavelength, CRI,
// CIELAB and CIELUV with their colour differences, the α-opic quantities of
// CIE S 026.
#include "Bindings.h"

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/ColorDifference.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <pybind11/operators.h>

#include <cmath>
#include <limits>
#include <new>

namespace LumetraPython {

using namespace Lumetra;

namespace {

py::tuple point(const QPointF &p)
{
    return py::make_tuple(p.x(), p.y());
}

// The result of a CCT search: temperature, signed distance from the
// Planckian locus in the CIE 1960 uv diagram, and the tolerance flag.
struct CctResult {
    double cct = 0.0;
    double duv = 0.0;
    double mired = 0.0;
    bool farFromLocus = false;
};

} // namespace

// The search of a CCT: the isotemperature table (CCT::uv_to_CCT) or one of
// AccurateCCT's methods; -1 for a name the package does not know.
int cctMethod(const std::string &text)
{
    const std::string name = foldedChoice(text);
    if (name == "table")
        return -1;
    if (name == "ohno2014" || name == "ohno")
        return AccurateCCT::Ohno2014;
    if (name == "robertson")
        return AccurateCCT::Robertson;
    raise(Error::InvalidInput, "unknown CCT method '" + text + "' (table, ohno2014 or robertson)");
}

CCT::WarningFlag searchCct(double u, double v, int method, double &cct, double &mired, double &duv)
{
    if (method < 0)
        return CCT::uv_to_CCT(u, v, cct, mired, duv);
    const CCT::WarningFlag flag = AccurateCCT::uv_to_CCT(u, v, static_cast<AccurateCCT::Method>(method), cct, duv);
    mired = cct > 0.0 ? 1e6 / cct : 0.0;
    return flag;
}

namespace {

// The chromaticity as the caller gave it, for messages: "(x, y) = (0.3, nan)".
std::string givenPoint(const char *names, double a, double b)
{
    return std::string("(") + names + ") = (" + shortNumber(a) + ", " + shortNumber(b) + ")";
}

// CCT of a (u, v) that came from the caller's point (a, b) in the named
// coordinates; messages name the point as given, not its conversion (a NaN
// x converts to (u, v) = (0, 0)).
CctResult cctOfPoint(const char *names, double a, double b, double u, double v, const std::string &method)
{
    const int search = cctMethod(method);
    if (!(std::isfinite(a) && std::isfinite(b)))
        raise(Error::InvalidInput, "the chromaticity " + givenPoint(names, a, b) + " is not a pair of finite numbers");
    CctResult r;
    const CCT::WarningFlag flag = searchCct(u, v, search, r.cct, r.mired, r.duv);
    if (flag == CCT::OutOfRange)
        raise(Error::CCT,
              "the chromaticity " + givenPoint(names, a, b) + " has no correlated colour temperature (" + method
                  + " method)");
    r.farFromLocus = flag == CCT::FarFromLocus;
    return r;
}

CctResult cctFromUv(double u, double v, const CctMethod &method)
{
    return cctOfPoint("u, v", u, v, u, v, method);
}

struct DominantResult {
    double wavelength = 0.0;
    double purity = 0.0;
    bool complementary = false;
};

const char *dominantErrorName(DominantWavelength::Error e)
{
    switch (e) {
    case DominantWavelength::NoError:
        return "NoError";
    case DominantWavelength::CoincidentPoints:
        return "CoincidentPoints";
    case DominantWavelength::PurityAboveLimit:
        return "PurityAboveLimit";
    case DominantWavelength::NoLocusCrossing:
        return "NoLocusCrossing";
    }
    return "Unknown";
}

struct CriResult {
    double ra = 0.0;
    QVector<double> indices;
    double referenceTemperature = 0.0;
};

const char *criFlagName(CRI::ErrorFlag flag)
{
    switch (flag) {
    case CRI::Success:
        return "Success";
    case CRI::ReferenceUnavailable:
        return "ReferenceUnavailable";
    case CRI::InvalidTemperature:
        return "InvalidTemperature";
    case CRI::StartTooHigh:
        return "StartTooHigh";
    case CRI::EndTooLow:
        return "EndTooLow";
    case CRI::DegenerateChromaticity:
        return "DegenerateChromaticity";
    case CRI::NoMemory:
        return "NoMemory";
    }
    return "Unknown";
}

py::array_t<double> pointsArray(const QVector<QPointF> &points)
{
    py::array_t<double> a({py::ssize_t(points.size()), py::ssize_t(2)});
    auto r = a.mutable_unchecked<2>();
    for (int i = 0; i < points.size(); ++i) {
        r(i, 0) = points.at(i).x();
        r(i, 1) = points.at(i).y();
    }
    return a;
}

Tristimulus requireValid(const Tristimulus &t, const char *what)
{
    if (!t.isValid())
        raise(Error::InvalidInput, std::string(what) + " is not a valid tristimulus value (zero or not finite)");
    return t;
}

} // namespace

// The α-opic quantities of one spectrum; the five figures of each kind as
// NumPy arrays in the order sc, mc, lc, rh, mel.
RadiometricType alphaOpicType(const std::string &text)
{
    const std::string quantity = foldedChoice(text);
    if (quantity == "irradiance")
        return RadiometricTypeIrradiance;
    if (quantity == "radiance")
        return RadiometricTypeRadiance;
    if (quantity == "relative")
        return RadiometricTypeNone;
    raise(Error::InvalidInput, "unknown quantity '" + text + "' (irradiance, radiance or relative)");
}

py::array_t<double> alphaOpicFigures(const AlphaOpic &a, double (AlphaOpic::*figure)(AlphaOpic::Quantity) const,
                                     bool ratio)
{
    py::array_t<double> out(AlphaOpic::quantityCount);
    double *o = out.mutable_data();
    for (int q = 0; q < AlphaOpic::quantityCount; ++q)
        o[q] = ratio && !a.isRatioDefined() ? std::numeric_limits<double>::quiet_NaN()
                                            : (a.*figure)(static_cast<AlphaOpic::Quantity>(q));
    return out;
}

py::array_t<double> daylightEfficacies(double (*figure)(AlphaOpic::Quantity))
{
    py::array_t<double> out(AlphaOpic::quantityCount);
    for (int q = 0; q < AlphaOpic::quantityCount; ++q)
        out.mutable_data()[q] = figure(static_cast<AlphaOpic::Quantity>(q));
    return out;
}

// AlphaOpic with the spectrum and quantity it was computed from, so that it
// pickles (and is computed again, bit for bit, when unpickled).
struct AlphaOpicRecord : AlphaOpic {
    Spectrum spectrum;
    RadiometricType type = RadiometricTypeIrradiance;
};

AlphaOpicRecord alphaOpicOf(const Spectrum &spectrum, RadiometricType type)
{
    AlphaOpicRecord a;
    {
        py::gil_scoped_release release;
        static_cast<AlphaOpic &>(a) = AlphaOpic(spectrum, type);
    }
    if (!a.isValid())
        raiseStatus(a.status(),
                    a.status() == MeasureNonFiniteValue
                        ? "the spectrum holds values that are not finite numbers (or figures overflow)"
                        : "the spectrum is empty or invalid");
    a.spectrum = spectrum;
    a.type = type;
    return a;
}

// ColorFidelity with its source, for pickling as AlphaOpicRecord.
struct FidelityRecord : ColorFidelity {
    Spectrum source;
};

FidelityRecord fidelityOf(const Spectrum &source)
{
    FidelityRecord f;
    {
        py::gil_scoped_release release;
        static_cast<ColorFidelity &>(f) = ColorFidelity(source);
    }
    if (f.error() != MeasureOk) {
        raiseStatus(f.error(), "no colour fidelity figures: " + toStd(measureStatusText(f.error())), py::dict(),
                    Error::ColorFidelity);
    }
    f.source = source;
    return f;
}

const char *dominantWavelengthErrorName(int error)
{
    return dominantErrorName(static_cast<DominantWavelength::Error>(error));
}

const char *criErrorName(int flag)
{
    return criFlagName(static_cast<CRI::ErrorFlag>(flag));
}

void registerAlphaOpic(py::module_ &m)
{
    py::class_<AlphaOpicRecord> alphaOpic = classOf<AlphaOpicRecord>(m, "AlphaOpic");
    alphaOpic
        .def(py::init([](const Spectrum &spectrum, const QuantityName &quantity) {
                 return alphaOpicOf(spectrum, alphaOpicType(quantity));
             }),
             py::arg("spectrum"), py::arg("quantity") = "irradiance")
        .def(py::pickle([](const AlphaOpicRecord &a) { return py::make_tuple(a.spectrum, static_cast<int>(a.type)); },
                        [](const py::tuple &t) {
                            if (t.size() != 2)
                                raise(Error::InvalidInput, "not a pickled AlphaOpic");
                            return alphaOpicOf(t[0].cast<Spectrum>(), static_cast<RadiometricType>(t[1].cast<int>()));
                        }))

        .def_property_readonly("illuminance", &AlphaOpic::illuminance,
                               "Illuminance from the CIE 1931 ȳ over 380–780 nm with 683.002 lm/W: lx (cd/m² "
                               "for a radiance).")
        .def_property_readonly(
            "irradiance", [](const AlphaOpicRecord &a) { return alphaOpicFigures(a, &AlphaOpic::irradiance, false); },
            "α-opic irradiances E_e,α in W/m² (radiances in W/(m²·sr)).")
        .def_property_readonly(
            "efficacy", [](const AlphaOpicRecord &a) { return alphaOpicFigures(a, &AlphaOpic::efficacy, true); },
            "α-opic efficacies of luminous radiation K_α,v in mW/lm; NaN when the illuminance is not positive.")
        .def_property_readonly(
            "edi",
            [](const AlphaOpicRecord &a) {
                return alphaOpicFigures(a, &AlphaOpic::equivalentDaylightIlluminance, false);
            },
            "α-opic equivalent daylight (D65) illuminances in lx (luminances EDL in cd/m² for a radiance).")
        .def_property_readonly(
            "der",
            [](const AlphaOpicRecord &a) { return alphaOpicFigures(a, &AlphaOpic::daylightEfficacyRatio, true); },
            "α-opic daylight (D65) efficacy ratios (1 for CIE D65); NaN when the illuminance is not positive.")
        .def_property_readonly("flags", &AlphaOpic::flags,
                               "Or-ed conditions: AlphaOpic.MISSING_SHORT (grid starts above 380 nm), "
                               "MISSING_LONG (ends below 780 nm), RATIO_UNDEFINED; 0 for a complete result.")
        .def_property_readonly("ratio_defined", &AlphaOpic::isRatioDefined,
                               "The efficacies and DERs are defined (the illuminance is positive).")
        .def_static(
            "daylight_efficacy", [] { return daylightEfficacies(&AlphaOpic::daylightEfficacy); },
            "K_α,v^D65 in mW/lm as the library computes them from its CIE D65 table.")
        .def_static(
            "published_daylight_efficacy", [] { return daylightEfficacies(&AlphaOpic::publishedDaylightEfficacy); },
            "K_α,v^D65 in mW/lm as CIE S 026 prints them (four decimals).")
        .def("__repr__", [](const AlphaOpicRecord &a) {
            return "AlphaOpic(melanopic_edi=" + std::to_string(a.equivalentDaylightIlluminance(AlphaOpic::Melanopic))
                + ", melanopic_der=" + std::to_string(a.daylightEfficacyRatio(AlphaOpic::Melanopic)) + ")";
        });
    py::tuple symbols(AlphaOpic::quantityCount);
    py::tuple names(AlphaOpic::quantityCount);
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        symbols[q] = toStd(AlphaOpic::symbol(static_cast<AlphaOpic::Quantity>(q)));
        names[q] = toStd(AlphaOpic::name(static_cast<AlphaOpic::Quantity>(q)));
    }
    alphaOpic.attr("QUANTITIES") = symbols;
    alphaOpic.attr("NAMES") = names;
    alphaOpic.attr("MISSING_SHORT") = int(AlphaOpic::MissingShortWavelengths);
    alphaOpic.attr("MISSING_LONG") = int(AlphaOpic::MissingLongWavelengths);
    alphaOpic.attr("RATIO_UNDEFINED") = int(AlphaOpic::RatioUndefined);
}

// The array forms of the scalar functions: arguments of any shape broadcast
// as NumPy broadcasts them, one C++ loop without the GIL; pairs come back as
// a tuple of arrays, colours (L*, a*, b*) and tristimulus values as arrays of
// shape (..., 3).
void registerColorimetryArrays(py::module_ &m)
{
    using Point = QPointF (*)(const QPointF &);
    const struct {
        const char *name, *a, *b;
        Point convert;
    } pairs[] = {
        {"xy_to_uv", "x", "y", &CIE::xy_to_uv},       {"xy_to_upvp", "x", "y", &CIE::xy_to_upvp},
        {"uv_to_xy", "u", "v", &CIE::uv_to_xy},       {"uv_to_upvp", "u", "v", &CIE::uv_to_upvp},
        {"upvp_to_xy", "up", "vp", &CIE::upvp_to_xy}, {"upvp_to_uv", "up", "vp", &CIE::upvp_to_uv},
    };
    for (const auto &pair : pairs) {
        const Point convert = pair.convert;
        m.def(
            pair.name,
            [convert](const DoubleArray &a, const DoubleArray &b) {
                return mapBroadcast<2>({a, b}, [convert](const double *in, double *out) {
                    const QPointF p = convert(QPointF(in[0], in[1]));
                    out[0] = p.x();
                    out[1] = p.y();
                });
            },
            py::arg(pair.a), py::arg(pair.b), "The same over arrays (broadcast): a tuple of two arrays.");
    }
    using FromXyz = QPointF (*)(double, double, double);
    const struct {
        const char *name;
        FromXyz convert;
    } fromXyz[] = {{"xyz_to_xy", &CIE::XYZ_to_xy}, {"xyz_to_uv", &CIE::XYZ_to_uv}, {"xyz_to_upvp", &CIE::XYZ_to_upvp}};
    for (const auto &f : fromXyz) {
        const FromXyz convert = f.convert;
        m.def(
            f.name,
            [convert](const DoubleArray &X, const DoubleArray &Y, const DoubleArray &Z) {
                return mapBroadcast<2>({X, Y, Z}, [convert](const double *in, double *out) {
                    const QPointF p = convert(in[0], in[1], in[2]);
                    out[0] = p.x();
                    out[1] = p.y();
                });
            },
            py::arg("X"), py::arg("Y"), py::arg("Z"), "The same over arrays (broadcast): a tuple of two arrays.");
    }
    m.def(
        "planckian_xy",
        [](const DoubleArray &T) {
            return mapBroadcast<2>({T}, [](const double *in, double *out) {
                const QPointF p = CIE::CCT_to_xy(in[0]);
                out[0] = p.x();
                out[1] = p.y();
            });
        },
        py::arg("temperature"), "The same over an array of temperatures: (x, y) arrays.");
    m.def(
        "planckian_uv",
        [](const DoubleArray &T) {
            return mapBroadcast<2>({T}, [](const double *in, double *out) {
                const QPointF p = CIE::CCT_to_uv(in[0]);
                out[0] = p.x();
                out[1] = p.y();
            });
        },
        py::arg("temperature"), "The same over an array of temperatures: (u, v) arrays.");
    m.def(
        "cct_mccamy",
        [](const DoubleArray &x, const DoubleArray &y) {
            return mapBroadcast<1>({x, y}, [](const double *in, double *out) {
                out[0] = CCT::from_xy_McCamy_approximation(in[0], in[1]);
            });
        },
        py::arg("x"), py::arg("y"), "The same over arrays (broadcast).");
    // CCT over arrays: (cct, duv, flag) as lumetra.batch.cct_from_chromaticity
    // gives them (flag 0 found, 2 far from the locus, -1 none: NaN figures).
    const struct {
        const char *name, *a, *b;
        Point toUv;
    } ccts[] = {{"cct_from_uv", "u", "v", nullptr},
                {"cct_from_xy", "x", "y", &CIE::xy_to_uv},
                {"cct_from_upvp", "up", "vp", &CIE::upvp_to_uv}};
    for (const auto &c : ccts) {
        const Point toUv = c.toUv;
        m.def(
            c.name,
            [toUv](const DoubleArray &a, const DoubleArray &b, const CctMethod &method) {
                const int search = cctMethod(method);
                const py::tuple r = mapBroadcast<3>({a, b}, [toUv, search](const double *in, double *out) {
                    const QPointF uv = toUv ? toUv(QPointF(in[0], in[1])) : QPointF(in[0], in[1]);
                    double cct = 0.0;
                    double mired = 0.0;
                    double duv = 0.0;
                    const bool finite = std::isfinite(in[0]) && std::isfinite(in[1]);
                    const CCT::WarningFlag flag = finite ? searchCct(uv.x(), uv.y(), search, cct, mired, duv)
                                                         : CCT::OutOfRange;
                    const bool found = flag != CCT::OutOfRange;
                    out[0] = found ? cct : std::numeric_limits<double>::quiet_NaN();
                    out[1] = found ? duv : std::numeric_limits<double>::quiet_NaN();
                    out[2] = static_cast<double>(flag);
                });
                return py::make_tuple(r[0], r[1], r[2].attr("astype")("int8"));
            },
            py::arg(c.a), py::arg(c.b), py::arg("method") = "table",
            "The same over arrays (broadcast): (cct, duv, flag) arrays, flag 0 found, 2 far from the locus, "
            "-1 none (cct and duv NaN); nothing is raised for one point.");
    }

    // Colour differences of arrays of shape (..., 3) holding L*, a*, b* (or L*, u*, v*).
    const auto labs = [](const DoubleArray &first, const DoubleArray &second) {
        std::vector<py::object> in = components3(first, "first");
        for (py::object &c : components3(second, "second"))
            in.push_back(std::move(c));
        return in;
    };
    using LabDifference = double (*)(const Lab &, const Lab &);
    const struct {
        const char *name;
        LabDifference difference;
    } labDifferences[] = {{"delta_e_ab", &Lab::deltaEab}, {"delta_h_ab", &Lab::deltaHab}};
    for (const auto &d : labDifferences) {
        const LabDifference difference = d.difference;
        m.def(
            d.name,
            [labs, difference](const DoubleArray &first, const DoubleArray &second) {
                return mapBroadcast<1>(labs(first, second), [difference](const double *in, double *out) {
                    out[0] = difference(Lab(in[0], in[1], in[2]), Lab(in[3], in[4], in[5]));
                });
            },
            py::arg("first"), py::arg("second"), "The same over arrays of shape (..., 3) of L*, a*, b* (broadcast).");
    }
    using LuvDifference = double (*)(const Luv &, const Luv &);
    const struct {
        const char *name;
        LuvDifference difference;
    } luvDifferences[] = {{"delta_e_uv", &Luv::deltaEuv}, {"delta_h_uv", &Luv::deltaHuv}};
    for (const auto &d : luvDifferences) {
        const LuvDifference difference = d.difference;
        m.def(
            d.name,
            [labs, difference](const DoubleArray &first, const DoubleArray &second) {
                return mapBroadcast<1>(labs(first, second), [difference](const double *in, double *out) {
                    out[0] = difference(Luv(in[0], in[1], in[2]), Luv(in[3], in[4], in[5]));
                });
            },
            py::arg("first"), py::arg("second"), "The same over arrays of shape (..., 3) of L*, u*, v* (broadcast).");
    }
    m.def(
        "delta_e_2000",
        [labs](const DoubleArray &first, const DoubleArray &second, double kL, double kC, double kH) {
            return mapBroadcast<1>(labs(first, second), [kL, kC, kH](const double *in, double *out) {
                out[0] = ColorDifference::deltaE2000(Lab(in[0], in[1], in[2]), Lab(in[3], in[4], in[5]), kL, kC, kH);
            });
        },
        py::arg("first"), py::arg("second"), py::arg("kL") = 1.0, py::arg("kC") = 1.0, py::arg("kH") = 1.0,
        "The same over arrays of shape (..., 3) of L*, a*, b* (broadcast).");
    m.def(
        "delta_e_94",
        [labs](const DoubleArray &reference, const DoubleArray &sample, const ApplicationName &text) {
            const std::string application = foldedChoice(text);
            if (application != "graphic_arts" && application != "textiles")
                raise(Error::InvalidInput, "application is 'graphic_arts' or 'textiles'");
            const auto a = application == "textiles" ? ColorDifference::Textiles : ColorDifference::GraphicArts;
            return mapBroadcast<1>(labs(reference, sample), [a](const double *in, double *out) {
                out[0] = ColorDifference::deltaE94(Lab(in[0], in[1], in[2]), Lab(in[3], in[4], in[5]), a);
            });
        },
        py::arg("reference"), py::arg("sample"), py::arg("application") = "graphic_arts",
        "The same over arrays of shape (..., 3) of L*, a*, b* (broadcast).");
    m.def(
        "delta_e_cmc",
        [labs](const DoubleArray &reference, const DoubleArray &sample, double l, double c) {
            return mapBroadcast<1>(labs(reference, sample), [l, c](const double *in, double *out) {
                out[0] = ColorDifference::deltaECMC(Lab(in[0], in[1], in[2]), Lab(in[3], in[4], in[5]), l, c);
            });
        },
        py::arg("reference"), py::arg("sample"), py::arg("l") = 2.0, py::arg("c") = 1.0,
        "The same over arrays of shape (..., 3) of L*, a*, b* (broadcast).");

    // CIELAB and CIELUV of arrays of tristimulus values, shape (..., 3), against a white.
    const auto stacked = [](const py::tuple &parts) {
        return py::array_t<double>(py::module_::import("numpy").attr("stack")(parts, -1));
    };
    m.def(
        "xyz_to_lab",
        [labs, stacked](const DoubleArray &xyz, const DoubleArray &white) {
            return stacked(mapBroadcast<3>(labs(xyz, white), [](const double *in, double *out) {
                const Lab l = Lab::fromTristimulus(Tristimulus(in[3], in[4], in[5]), Tristimulus(in[0], in[1], in[2]));
                out[0] = l.L();
                out[1] = l.a();
                out[2] = l.b();
            }));
        },
        py::arg("xyz"), py::arg("white"),
        "CIELAB (..., 3) of tristimulus values (..., 3) against the white's X, Y, Z (broadcast); as "
        "Lab.from_tristimulus for each.");
    m.def(
        "xyz_to_luv",
        [labs, stacked](const DoubleArray &xyz, const DoubleArray &white) {
            return stacked(mapBroadcast<3>(labs(xyz, white), [](const double *in, double *out) {
                const Luv l = Luv::fromTristimulus(Tristimulus(in[3], in[4], in[5]), Tristimulus(in[0], in[1], in[2]));
                out[0] = l.L();
                out[1] = l.u();
                out[2] = l.v();
            }));
        },
        py::arg("xyz"), py::arg("white"),
        "CIELUV (..., 3) of tristimulus values (..., 3) against the white's X, Y, Z (broadcast); as "
        "Luv.from_tristimulus for each.");
}

void declareColorimetry(py::module_ &m)
{
    py::class_<Tristimulus>(m, "Tristimulus", R"doc(
CIE tristimulus values X, Y, Z (X kept as its red-lobe and blue-lobe parts Xr, Xb).

Tristimulus(X, Y, Z); Tristimulus.from_Yxy(Y, x, y) and the uv, u'v' forms;
Spectrum.tristimulus(observer) computes them from a spectrum.
)doc");
    py::class_<CctResult>(m, "CCTResult", "Correlated colour temperature (K), Duv, mired and far_from_locus.");
    py::class_<CriResult>(m, "CRIResult", "CIE 13.3 colour rendering: ra, the special indices r[0..13] (R1..R14).");
    py::class_<FidelityRecord>(m, "ColorFidelity", R"doc(
CIE 2017 colour fidelity index Rf (CIE 224:2017) with the ANSI/IES TM-30 gamut index Rg
and the 16 hue-bin figures, of a source spectrum covering 380-780 nm.

ColorFidelity(source) raises ColorFidelityError (attribute flag) when the library gives
no figures.
)doc");
    py::class_<Lab>(m, "Lab", "CIELAB L*, a*, b* with chroma Cab and hue angle Hab (radians).");
    py::class_<Luv>(m, "Luv", "CIELUV L*, u*, v* with chroma Cuv, saturation Suv and hue angle Huv (radians).");
    py::class_<DominantResult>(
        m, "DominantWavelengthResult",
        "Dominant (or complementary) wavelength in nm, excitation purity in %, complementary flag.");
    py::class_<AlphaOpicRecord>(m, "AlphaOpic", R"doc(
The α-opic quantities of CIE S 026/E:2018 of a spectrum of spectral irradiance
(W·m⁻²·nm⁻¹; quantity="irradiance"), radiance (quantity="radiance") or a relative
spectrum (quantity="relative": the ratios mean something, the EDIs have no unit).
Each figure is an array of five, in the order of AlphaOpic.QUANTITIES (s-cone-opic,
m-cone-opic, l-cone-opic, rhodopic, melanopic), summed over 380–780 nm on the
spectrum's grid. Raises InvalidInputError for an empty or invalid spectrum or one
holding NaN or infinite values (attribute flags).)doc");
}

void registerColorimetry(py::module_ &m)
{
    classOf<Tristimulus>(m, "Tristimulus")
        .def(py::init<>())
        .def(py::init<double, double, double>(), py::arg("X"), py::arg("Y"), py::arg("Z"))
        .def_static("from_Yxy", &Tristimulus::fromYxy, py::arg("Y"), py::arg("x"), py::arg("y"))
        .def_static("from_Yuv", &Tristimulus::fromYuv, py::arg("Y"), py::arg("u"), py::arg("v"))
        .def_static("from_Yupvp", &Tristimulus::fromYupvp, py::arg("Y"), py::arg("up"), py::arg("vp"))
        .def_static(
            "from_spectrum",
            [](const Spectrum &s, ColorMatchingFunctionType observer) {
                requireColorimetric(s);
                return Tristimulus::fromSpectrum(s, observer);
            },
            py::arg("spectrum"), py::arg("observer") = CIE1931,
            "As Spectrum.tristimulus; raises InvalidInputError for an invalid spectrum.")
        .def_property_readonly("X", &Tristimulus::X)
        .def_property_readonly("Xr", &Tristimulus::Xr)
        .def_property_readonly("Xb", &Tristimulus::Xb)
        .def_property_readonly("Y", &Tristimulus::Y)
        .def_property_readonly("Z", &Tristimulus::Z)
        .def("is_valid", &Tristimulus::isValid, "Not all zero and all finite.")
        .def(
            "to_numpy",
            [](const Tristimulus &t) {
                py::array_t<double> a(3);
                a.mutable_at(0) = t.X();
                a.mutable_at(1) = t.Y();
                a.mutable_at(2) = t.Z();
                return a;
            },
            "[X, Y, Z] as a NumPy array.")
        .def_property_readonly(
            "xy", [](const Tristimulus &t) { return point(t.CIExy()); }, "CIE 1931 (x, y).")
        .def_property_readonly(
            "uv", [](const Tristimulus &t) { return point(t.CIEuv()); }, "CIE 1960 (u, v).")
        .def_property_readonly(
            "upvp", [](const Tristimulus &t) { return point(t.CIEupvp()); }, "CIE 1976 (u', v').")
        .def(
            "cct",
            [](const Tristimulus &t, const CctMethod &method) {
                const QPointF uv = t.CIEuv();
                if (!(std::isfinite(t.X()) && std::isfinite(t.Y()) && std::isfinite(t.Z())))
                    raise(Error::InvalidInput, "the tristimulus values are not finite numbers");
                return cctFromUv(uv.x(), uv.y(), method);
            },
            py::arg("method") = "table",
            "Correlated colour temperature and Duv (CCTResult); raises CCTError. method as for cct_from_uv.")
        .def_static("delta_uv", &Tristimulus::deltaCIEuv, py::arg("a"), py::arg("b"),
                    "Distance of two chromaticities in the CIE 1960 uv diagram.")
        .def("__len__", [](const Tristimulus &) { return 3; })
        .def(
            "__getitem__",
            [](const Tristimulus &t, int i) {
                if (i < 0)
                    i += 3;
                if (i < 0 || i > 2)
                    throw py::index_error("a tristimulus value has three components X, Y, Z");
                return i == 0 ? t.X() : i == 1 ? t.Y() : t.Z();
            },
            "X, Y, Z by index: list(t), x, y, z = t and numpy.asarray(t) work.")
        .def("__iter__", [](const Tristimulus &t) { return py::iter(py::make_tuple(t.X(), t.Y(), t.Z())); })
        .def(
            "__array__",
            [](const Tristimulus &t, py::object dtype) {
                py::array_t<double> a(3);
                a.mutable_at(0) = t.X();
                a.mutable_at(1) = t.Y();
                a.mutable_at(2) = t.Z();
                return dtype.is_none() ? py::array(a) : py::array(a.attr("astype")(dtype));
            },
            py::arg("dtype") = py::none())
        .def(py::self == py::self)
        .def(py::pickle(
            [](const Tristimulus &t) { return py::make_tuple(t.Xr(), t.Xb(), t.Y(), t.Z(), t.attributes()); },
            [](py::tuple s) {
                Tristimulus t(s[0].cast<double>(), s[1].cast<double>(), s[2].cast<double>(), s[3].cast<double>());
                if (s[4].cast<int>() & Tristimulus::YOnly)
                    return Tristimulus(s[2].cast<double>());
                return t;
            }))
        .def("__repr__", [](const Tristimulus &t) {
            return "Tristimulus(X=" + std::to_string(t.X()) + ", Y=" + std::to_string(t.Y())
                + ", Z=" + std::to_string(t.Z()) + ")";
        });

    // Chromaticity conversions (CIE 15): pairs as tuples.
    m.def(
        "xyz_to_xy", [](double X, double Y, double Z) { return point(CIE::XYZ_to_xy(X, Y, Z)); }, py::arg("X"),
        py::arg("Y"), py::arg("Z"), "CIE 1931 (x, y) of X, Y, Z ((0, 0) for a zero sum).");
    m.def(
        "xyz_to_uv", [](double X, double Y, double Z) { return point(CIE::XYZ_to_uv(X, Y, Z)); }, py::arg("X"),
        py::arg("Y"), py::arg("Z"), "CIE 1960 (u, v) of X, Y, Z.");
    m.def(
        "xyz_to_upvp", [](double X, double Y, double Z) { return point(CIE::XYZ_to_upvp(X, Y, Z)); }, py::arg("X"),
        py::arg("Y"), py::arg("Z"), "CIE 1976 (u', v') of X, Y, Z.");
    m.def(
        "xy_to_uv", [](double x, double y) { return point(CIE::xy_to_uv(QPointF(x, y))); }, py::arg("x"), py::arg("y"));
    m.def(
        "xy_to_upvp", [](double x, double y) { return point(CIE::xy_to_upvp(QPointF(x, y))); }, py::arg("x"),
        py::arg("y"));
    m.def(
        "uv_to_xy", [](double u, double v) { return point(CIE::uv_to_xy(QPointF(u, v))); }, py::arg("u"), py::arg("v"));
    m.def(
        "uv_to_upvp", [](double u, double v) { return point(CIE::uv_to_upvp(QPointF(u, v))); }, py::arg("u"),
        py::arg("v"));
    m.def(
        "upvp_to_xy", [](double up, double vp) { return point(CIE::upvp_to_xy(QPointF(up, vp))); }, py::arg("up"),
        py::arg("vp"));
    m.def(
        "upvp_to_uv", [](double up, double vp) { return point(CIE::upvp_to_uv(QPointF(up, vp))); }, py::arg("up"),
        py::arg("vp"));
    m.def(
        "planckian_xy", [](double T) { return point(CIE::CCT_to_xy(T)); }, py::arg("temperature"),
        "(x, y) of the Planckian radiator at the temperature (K).");
    m.def(
        "planckian_uv", [](double T) { return point(CIE::CCT_to_uv(T)); }, py::arg("temperature"),
        "(u, v) of the Planckian radiator at the temperature (K).");

    classOf<CctResult>(m, "CCTResult")
        .def_readonly("cct", &CctResult::cct, "Correlated colour temperature, K.")
        .def_readonly("duv", &CctResult::duv, "Signed distance from the Planckian locus in CIE 1960 uv.")
        .def_readonly("mired", &CctResult::mired, "10^6 / cct.")
        .def_readonly("far_from_locus", &CctResult::farFromLocus,
                      "The chromaticity lies farther from the locus than the tolerance: the CCT means little.")
        .def("__iter__", [](const CctResult &r) { return py::iter(py::make_tuple(r.cct, r.duv)); })
        .def(py::pickle(
            [](const CctResult &r) { return py::make_tuple(r.cct, r.duv, r.mired, r.farFromLocus); },
            [](const py::tuple &t) {
                if (t.size() != 4)
                    raise(Error::InvalidInput, "not a pickled CCTResult");
                return CctResult{t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>(), t[3].cast<bool>()};
            }))
        .def("__repr__", [](const CctResult &r) {
            return "CCTResult(cct=" + std::to_string(r.cct) + ", duv=" + std::to_string(r.duv)
                + ", far_from_locus=" + (r.farFromLocus ? "True" : "False") + ")";
        });
    const char *methodDoc = "method: 'table' (default) Robertson's search over the 31 isotemperature lines of the CIE "
                            "table, as the library's CCT; 'ohno2014' Ohno's cascade with the triangular and parabolic "
                            "solutions on a 1 % Planckian table (to a fraction of a kelvin, 900 ... 100000 K); "
                            "'robertson' Robertson's lines on that fine table. far_from_locus: |Duv| beyond the "
                            "method's tolerance (0.05 for the fine methods).";
    m.def("cct_from_uv", &cctFromUv, py::arg("u"), py::arg("v"), py::arg("method") = "table",
          (std::string("CCT and Duv (CCTResult) of a CIE 1960 (u, v); raises CCTError where the "
                       "method finds none. ")
           + methodDoc)
              .c_str());
    m.def(
        "cct_from_xy",
        [](double x, double y, const CctMethod &method) {
            const QPointF uv = CIE::xy_to_uv(QPointF(x, y));
            return cctOfPoint("x, y", x, y, uv.x(), uv.y(), method);
        },
        py::arg("x"), py::arg("y"), py::arg("method") = "table",
        "CCT and Duv of a CIE 1931 (x, y); raises CCTError. method as for cct_from_uv.");
    m.def(
        "cct_from_upvp",
        [](double up, double vp, const CctMethod &method) {
            const QPointF uv = CIE::upvp_to_uv(QPointF(up, vp));
            return cctOfPoint("u', v'", up, vp, uv.x(), uv.y(), method);
        },
        py::arg("up"), py::arg("vp"), py::arg("method") = "table",
        "CCT and Duv of a CIE 1976 (u', v'); raises CCTError. method as for cct_from_uv.");
    m.def(
        "cct_to_uv",
        [](double cct, double duv) {
            const QPointF uv = AccurateCCT::CCT_to_uv(cct, duv);
            if (uv.isNull())
                raise(Error::InvalidInput, "the temperature lies outside 900 ... 100000 K");
            return point(uv);
        },
        py::arg("cct"), py::arg("duv") = 0.0,
        "The (u, v) of a temperature at a distance Duv from the Planckian locus (the inverse of "
        "cct_from_uv's fine methods); raises InvalidInputError outside 900 ... 100000 K.");
    m.def("cct_mccamy", &CCT::from_xy_McCamy_approximation, py::arg("x"), py::arg("y"),
          "McCamy's cubic approximation of the CCT from (x, y).");

    classOf<DominantResult>(m, "DominantWavelengthResult")
        .def_readonly("wavelength", &DominantResult::wavelength)
        .def_readonly("purity", &DominantResult::purity)
        .def_readonly("complementary", &DominantResult::complementary,
                      "True when the sample lies towards the purple line: wavelength is the complementary one.")
        .def(py::pickle([](const DominantResult &r) { return py::make_tuple(r.wavelength, r.purity, r.complementary); },
                        [](const py::tuple &t) {
                            if (t.size() != 3)
                                raise(Error::InvalidInput, "not a pickled DominantWavelengthResult");
                            return DominantResult{t[0].cast<double>(), t[1].cast<double>(), t[2].cast<bool>()};
                        }))
        .def("__repr__", [](const DominantResult &r) {
            return "DominantWavelengthResult(wavelength=" + std::to_string(r.wavelength) + ", purity="
                + std::to_string(r.purity) + ", complementary=" + (r.complementary ? "True" : "False") + ")";
        });
    m.def(
        "dominant_wavelength",
        [](double x, double y, std::pair<double, double> white, ColorMatchingFunctionType observer) {
            const DominantWavelength d(observer, white.first, white.second, x, y);
            if (d.error() != DominantWavelength::NoError) {
                py::dict attributes;
                attributes["error"] = dominantErrorName(d.error());
                raise(Error::DominantWavelength, std::string("no dominant wavelength: ") + dominantErrorName(d.error()),
                      attributes);
            }
            return DominantResult{d.dominantWavelength(), d.purity(), d.isComplimentary()};
        },
        py::arg("x"), py::arg("y"), py::arg("white") = std::make_pair(1.0 / 3.0, 1.0 / 3.0),
        py::arg("observer") = CIE1931,
        "Dominant wavelength and purity of (x, y) seen from the white point (E by default); raises "
        "DominantWavelengthError.");

    classOf<CriResult>(m, "CRIResult")
        .def_readonly("ra", &CriResult::ra, "General index Ra, the mean of R1 ... R8.")
        .def_property_readonly(
            "r", [](const CriResult &r) { return toArray(r.indices); },
            "The special indices R1 ... R14 as a NumPy array.")
        .def_readonly("reference_temperature", &CriResult::referenceTemperature,
                      "Switch temperature between the Planckian and the daylight reference, K.")
        .def(py::pickle(
            [](const CriResult &r) { return py::make_tuple(r.ra, toArray(r.indices), r.referenceTemperature); },
            [](const py::tuple &t) {
                if (t.size() != 3)
                    raise(Error::InvalidInput, "not a pickled CRIResult");
                return CriResult{t[0].cast<double>(), toVector(t[1].cast<DoubleArray>(), "r"), t[2].cast<double>()};
            }))
        .def("__repr__", [](const CriResult &r) { return "CRIResult(ra=" + shortNumber(r.ra) + ")"; });
    m.def(
        "cri",
        [](const Spectrum &measurement, const std::optional<Spectrum> &reference, double referenceTemperature) {
            // The library reads a NaN or infinite amplitude as a source without a
            // colour temperature (InvalidTemperature): say what is wrong instead.
            requireColorimetric(measurement);
            if (reference)
                requireColorimetric(*reference);
            CRI cri(measurement, reference ? *reference : Spectrum(), referenceTemperature);
            CRI::ErrorFlag flag;
            {
                py::gil_scoped_release release;
                flag = cri.calculate();
            }
            if (flag != CRI::Success) {
                py::dict attributes;
                attributes["flag"] = criFlagName(flag);
                raise(Error::CRI, std::string("no colour rendering index: ") + criFlagName(flag), attributes);
            }
            return CriResult{cri.average(), cri.data(), cri.referenceColorTemperature()};
        },
        py::arg("measurement"), py::arg("reference") = py::none(),
        py::arg("reference_temperature") = CRI::defaultReferenceColorTemperature(),
        "Colour rendering index of a source spectrum (CIE 13.3). Without a reference the library "
        "synthesises a Planckian (below reference_temperature) or daylight one at the source's CCT. "
        "Raises CRIError.");

    classOf<FidelityRecord>(m, "ColorFidelity")
        .def(py::init(&fidelityOf), py::arg("source"))
        .def(py::pickle([](const FidelityRecord &f) { return py::make_tuple(f.source); },
                        [](const py::tuple &t) {
                            if (t.size() != 1)
                                raise(Error::InvalidInput, "not a pickled ColorFidelity");
                            return fidelityOf(t[0].cast<Spectrum>());
                        }))
        .def("__repr__",
             [](const FidelityRecord &f) {
                 return "ColorFidelity(rf=" + shortNumber(f.Rf()) + ", rg=" + shortNumber(f.Rg())
                     + ", cct=" + shortNumber(f.cct()) + ", duv=" + shortNumber(f.duv()) + ")";
             })
        .def_property_readonly("rf", &ColorFidelity::Rf, "General fidelity index Rf.")
        .def_property_readonly("rg", &ColorFidelity::Rg, "TM-30 gamut index Rg.")
        .def_property_readonly("cct", &ColorFidelity::cct, "CCT (K) by Ohno's method.")
        .def_property_readonly("duv", &ColorFidelity::duv)
        .def_property_readonly(
            "sample_fidelity", [](const FidelityRecord &f) { return toArray(f.sampleFidelity()); },
            "Rf,1 ... Rf,99 of the colour evaluation samples.")
        .def_property_readonly(
            "bin_fidelity", [](const FidelityRecord &f) { return toArray(f.binFidelity()); }, "Rf,h1 ... Rf,h16.")
        .def_property_readonly(
            "bin_chroma_shift", [](const FidelityRecord &f) { return toArray(f.binChromaShift()); },
            "Rcs,h1 ... Rcs,h16 as fractions (-0.12 is -12 %).")
        .def_property_readonly(
            "bin_hue_shift", [](const FidelityRecord &f) { return toArray(f.binHueShift()); }, "Rhs,h1 ... Rhs,h16.")
        .def_property_readonly(
            "bin_reference_average", [](const FidelityRecord &f) { return pointsArray(f.binReferenceAverage()); },
            "Mean (a', b') of each hue bin under the reference, 16 × 2.")
        .def_property_readonly(
            "bin_test_average", [](const FidelityRecord &f) { return pointsArray(f.binTestAverage()); },
            "Mean (a', b') of each hue bin under the source, 16 × 2.")
        .def_property_readonly("reference", &ColorFidelity::reference, "The reference illuminant spectrum.");

    classOf<Lab>(m, "Lab")
        .def(py::init<double, double, double>(), py::arg("L"), py::arg("a"), py::arg("b"))
        .def_static(
            "from_tristimulus",
            [](const Tristimulus &white, const Tristimulus &sample) {
                return Lab::fromTristimulus(requireValid(white, "the white"), sample);
            },
            py::arg("white"), py::arg("sample"),
            "CIELAB of a sample relative to the white; raises InvalidInputError for an invalid white.")
        .def_static("from_spectrum", &Lab::fromSpectrum, py::arg("reference"), py::arg("illuminant"),
                    py::arg("measurement"), py::arg("observer") = CIE1931,
                    "CIELAB of a measured reflectance spectrum under an illuminant, white = the reference.")
        .def_property_readonly("L", &Lab::L)
        .def_property_readonly("a", &Lab::a)
        .def_property_readonly("b", &Lab::b)
        .def_property_readonly("Cab", &Lab::Cab)
        .def_property_readonly("Hab", &Lab::Hab)
        .def(py::pickle([](const Lab &l) { return py::make_tuple(l.L(), l.a(), l.b(), l.Cab(), l.Hab()); },
                        [](const py::tuple &t) {
                            if (t.size() != 5)
                                raise(Error::InvalidInput, "not a pickled Lab");
                            return Lab(t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>(),
                                       t[3].cast<double>(), t[4].cast<double>());
                        }))
        .def("__repr__", [](const Lab &l) {
            return "Lab(L=" + std::to_string(l.L()) + ", a=" + std::to_string(l.a()) + ", b=" + std::to_string(l.b())
                + ")";
        });
    m.def("delta_e_2000", &ColorDifference::deltaE2000, py::arg("first"), py::arg("second"), py::arg("kL") = 1.0,
          py::arg("kC") = 1.0, py::arg("kH") = 1.0, "CIEDE2000 colour difference ΔE00 (CIE 142-2001).");
    m.def(
        "delta_e_94",
        [](const Lab &reference, const Lab &sample, const ApplicationName &text) {
            const std::string application = foldedChoice(text);
            if (application != "graphic_arts" && application != "textiles")
                raise(Error::InvalidInput, "application is 'graphic_arts' or 'textiles'");
            return ColorDifference::deltaE94(reference, sample,
                                             application == "textiles" ? ColorDifference::Textiles
                                                                       : ColorDifference::GraphicArts);
        },
        py::arg("reference"), py::arg("sample"), py::arg("application") = "graphic_arts",
        "CIE94 colour difference (CIE 116-1995) of a sample against the reference.");
    m.def("delta_e_cmc", &ColorDifference::deltaECMC, py::arg("reference"), py::arg("sample"), py::arg("l") = 2.0,
          py::arg("c") = 1.0, "CMC l:c colour difference (BS 6923, ISO 105-J03) of a sample against the reference.");
    m.def("delta_e_ab", &Lab::deltaEab, py::arg("first"), py::arg("second"), "CIE 1976 colour difference ΔE*ab.");
    m.def("delta_h_ab", &Lab::deltaHab, py::arg("first"), py::arg("second"), "CIE 1976 hue difference ΔH*ab.");

    classOf<Luv>(m, "Luv")
        .def(py::init<double, double, double>(), py::arg("L"), py::arg("u"), py::arg("v"))
        .def_static(
            "from_tristimulus",
            [](const Tristimulus &white, const Tristimulus &sample) {
                return Luv::fromTristimulus(requireValid(white, "the white"), sample);
            },
            py::arg("white"), py::arg("sample"),
            "CIELUV of a sample relative to the white; raises InvalidInputError for an invalid white.")
        .def_static("from_spectrum", &Luv::fromSpectrum, py::arg("reference"), py::arg("illuminant"),
                    py::arg("measurement"), py::arg("observer") = CIE1931)
        .def_property_readonly("L", &Luv::L)
        .def_property_readonly("u", &Luv::u)
        .def_property_readonly("v", &Luv::v)
        .def_property_readonly("Cuv", &Luv::Cuv)
        .def_property_readonly("Suv", &Luv::Suv)
        .def_property_readonly("Huv", &Luv::Huv)
        .def(py::pickle([](const Luv &l) { return py::make_tuple(l.L(), l.u(), l.v(), l.Cuv(), l.Suv(), l.Huv()); },
                        [](const py::tuple &t) {
                            if (t.size() != 6)
                                raise(Error::InvalidInput, "not a pickled Luv");
                            return Luv(t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>(),
                                       t[3].cast<double>(), t[4].cast<double>(), t[5].cast<double>());
                        }))
        .def("__repr__", [](const Luv &l) {
            return "Luv(L=" + std::to_string(l.L()) + ", u=" + std::to_string(l.u()) + ", v=" + std::to_string(l.v())
                + ")";
        });
    m.def("delta_e_uv", &Luv::deltaEuv, py::arg("first"), py::arg("second"), "CIE 1976 colour difference ΔE*uv.");
    m.def("delta_h_uv", &Luv::deltaHuv, py::arg("first"), py::arg("second"), "CIE 1976 hue difference ΔH*uv.");

    registerAlphaOpic(m);
    registerColorimetryArrays(m);
}

} // namespace LumetraPython
