// The --u-* options and a file's uncertainty column: the uncertainty section
// of a spectrum's report, in the certificate form "CCT 2856 K ± 38 K (k = 2)",
// the values refused, and the coverage ellipses that --plot draws on the
// chromaticity diagrams.

#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

namespace {

struct UncertaintyCase {
    const char *name;
    std::string arguments;
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

class UncertaintyReport : public testing::TestWithParam<UncertaintyCase>
{};

TEST_P(UncertaintyReport, PrintsOrRefuses)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const UncertaintyCase &c = GetParam();
    LumetraTest::expectOutput(runProgram(c.arguments), c.exitCode, c.printed, c.notPrinted);
}

const std::string kLampA = "'" LUMETRA_SOURCE_DIR "/data/samples/cie_illuminant_a.spd'";
// A certificate's lamp: irradiance with a column "U (k=2) / %".
const std::string kCertificate = "'" LUMETRA_SOURCE_DIR "/data/samples/lamp_certificate.csv'";

INSTANTIATE_TEST_SUITE_P(
    App, UncertaintyReport,
    testing::Values(
        UncertaintyCase{"allComponents",
                        "--u-noise 0.5% --u-scale 1% --u-wavelength 0.2nm --u-smooth 1% " + kLampA,
                        0,
                        {"-- uncertainty:", "CCT (Ohno 2014)     2856 K ± ", "CCT (Robertson table) 2856 K ± ",
                         " K (k = 2)", "u(CCT) (Ohno 2014)", "u(CCT) (Robertson table)", "r(x, y)",
                         "xy 95 % ellipse     0.0030562, 0.00142222, 6.43391"},
                        {}},
        // A common factor moves Y and nothing of the chromaticity.
        UncertaintyCase{"scaleOnly",
                        "--u-scale 1% " + kLampA,
                        0,
                        {"x                   0.447574 ± 0 (k = 2)", "CCT (Robertson table) 2855.53 K ± 0 K (k = 2)"},
                        {}},
        UncertaintyCase{"coverageFactor", "--u-noise 1% --u-coverage 3 " + kLampA, 0, {"(k = 3)"}, {"(k = 2)"}},
        UncertaintyCase{"withoutOptions", kLampA, 0, {"CCT"}, {"-- uncertainty:"}},
        UncertaintyCase{"json", "--format json --u-noise 0.5% " + kLampA, 0, {"\"uncertainty\"", "\"u_cct\""}, {}},
        UncertaintyCase{"csv",
                        "--format csv --u-noise 0.5% " + kLampA,
                        0,
                        {",spectrum,uncertainty,cct,", ",uncertainty,u_cct,"},
                        {}},
        // Ra of a Planckian source sits at its maximum: the GUM does not hold
        // there (its figure, a derivative at a kink, depends on the step the
        // differences take, so only its first digit is pinned), and the
        // Monte Carlo interval lies below 100.
        UncertaintyCase{"bothMethods",
                        "--u-noise 0.5% --u-method both " + kLampA,
                        0,
                        {"x 95 %", "Ra                  100.000 ± 0.0",
                         "(k = 2; the GUM does not hold, see the Monte Carlo interval)\n  u(Ra)",
                         "Ra 95 %             99.9", "run until stable to one significant digit"},
                        {"x                   0.44757 ± 0.00014 (k = 2; the GUM"}},
        UncertaintyCase{"monteCarlo",
                        "--u-noise 0.5% --u-method monte-carlo --u-trials 2000 " + kLampA,
                        0,
                        {"by 2000 Monte Carlo trials", "CCT 95 %"},
                        {"the GUM does not hold"}},
        UncertaintyCase{"badMethod", "--u-noise 1% --u-method guess " + kLampA, 2, {"--u-method takes"}, {}},
        UncertaintyCase{
            "tooFewTrials", "--u-noise 1% --u-method monte-carlo --u-trials 5 " + kLampA, 2, {"--u-trials takes"}, {}},
        UncertaintyCase{"badNoise", "--u-noise lots " + kLampA, 2, {"--u-noise takes a percentage"}, {}},
        UncertaintyCase{"scaleNeedsPercent", "--u-scale 0.01 " + kLampA, 2, {"--u-scale takes a percentage"}, {}},
        UncertaintyCase{"negativeWavelength", "--u-wavelength -0.1nm " + kLampA, 2, {"--u-wavelength takes"}, {}},
        UncertaintyCase{"badCoverage", "--u-noise 1% --u-coverage 0 " + kLampA, 2, {"--u-coverage takes"}, {}},
        UncertaintyCase{
            "badSeed", "--u-noise 1% --u-method monte-carlo --u-seed -3 " + kLampA, 2, {"--u-seed takes"}, {}},
        // The file's column alone gives the section.
        UncertaintyCase{"column",
                        kCertificate,
                        0,
                        {"the model holds the file's uncertainty column \"U (k=2) / %\" (its values divided by k = 2), "
                         "independent between wavelengths",
                         "CCT (Robertson table) 2855.6 K ± 5.7 K (k = 2)"},
                        {"Irradiance (W/m2/nm),U"}},
        // Its values taken as standard uncertainties: twice as large.
        UncertaintyCase{"columnK",
                        "--u-column-k 1 " + kCertificate,
                        0,
                        {"(its values divided by k = 1)", "CCT (Robertson table) 2856 K ± 11 K (k = 2)"},
                        {}},
        UncertaintyCase{"columnByNumber",
                        "--u-column 3 --u-column-relative " + kCertificate,
                        0,
                        {"CCT (Robertson table) 2855.6 K ± 5.7 K (k = 2)"},
                        {}},
        // Chosen as a value column instead: a spectrum of its own, no uncertainty.
        UncertaintyCase{"columnAsValues",
                        "--columns 2,3 " + kCertificate,
                        0,
                        {"lamp_certificate: U (k=2) / %"},
                        {"-- uncertainty:"}},
        UncertaintyCase{
            "noSuchColumn", "--u-column U95 " + kCertificate, 1, {"no uncertainty column named \"U95\""}, {}},
        UncertaintyCase{"badColumnNumber", "--u-column 0 " + kCertificate, 2, {"--u-column counts from 1"}, {}},
        UncertaintyCase{"badColumnK", "--u-column-k -2 " + kCertificate, 2, {"--u-column-k takes a positive"}, {}}),
    LumetraTest::CaseName());

// --u-seed: the same seed draws the same trials, another seed others.
TEST(UncertaintySeed, ChoosesTheMonteCarloDraws)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const auto draw = [](const char *seed) {
        return runProgram("--format csv --u-noise 1% --u-method monte-carlo --u-trials 200 --u-seed "
                          + std::string(seed) + " " + kLampA);
    };
    const ProgramRun first = draw("7");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(draw("7").output, first.output);
    EXPECT_NE(draw("8").output, first.output);
}

// Every figure of a spectrum's report, in the section it is reported in: the
// key of its uncertainty in the uncertainty section, or nullptr for the
// figures that the library does not propagate (the grid, the spectrum's
// shape, the colour of sRGB, DC, the complementary flag;
// README, "Figures without an uncertainty"). A figure added to the report
// without a row here fails the test.
struct Carried {
    const char *section, *key, *uncertaintyKey;
};

const Carried kCarried[] = {
    {"spectrum", "start", nullptr},
    {"spectrum", "end", nullptr},
    {"spectrum", "step", nullptr},
    {"spectrum", "points", nullptr},
    {"spectrum", "peak", nullptr},
    {"spectrum", "peak_wavelength", nullptr},
    {"spectrum", "centroid", "centroid"},
    {"spectrum", "fwhm", nullptr},
    // The integral is the radiant energy's sum Σ a Δλ.
    {"spectrum", "integral", "radiant_energy"},
    {"spectrum", "radiant_energy", "radiant_energy"},
    {"spectrum", "photon_rate", "photon_rate"},
    {"colorimetry", "X", "X"},
    {"colorimetry", "Y", "Y"},
    {"colorimetry", "Z", "Z"},
    {"colorimetry", "x", "x"},
    {"colorimetry", "y", "y"},
    {"colorimetry", "u_prime", "u_prime"},
    {"colorimetry", "v_prime", "v_prime"},
    {"colorimetry", "cct_ohno2014", "cct_ohno2014"},
    {"colorimetry", "duv_ohno2014", "duv_ohno2014"},
    {"colorimetry", "cct_robertson_table", "cct"},
    {"colorimetry", "duv_robertson_table", "duv"},
    {"colorimetry", "dominant_wavelength", "dominant_wavelength"},
    {"colorimetry", "purity", "purity"},
    {"colorimetry", "complementary", nullptr},
    {"srgb", "linear", nullptr},
    {"srgb", "companded", nullptr},
    {"srgb", "inside_gamut", nullptr},
    {"srgb", "below_0", nullptr},
    {"srgb", "above_1", nullptr},
    {"cri", "Ra", "Ra"},
    {"cri", "R", "R1 ... R14"},
    {"cri", "dc", nullptr},
    {"fidelity", "Rf", "Rf"},
    {"fidelity", "Rg", "Rg"},
    {"alpha_opic", "edi_sc", "edi_sc"},
    {"alpha_opic", "edi_mc", "edi_mc"},
    {"alpha_opic", "edi_lc", "edi_lc"},
    {"alpha_opic", "edi_rh", "edi_rh"},
    {"alpha_opic", "edi_mel", "edi_mel"},
    {"alpha_opic", "der_sc", "der_sc"},
    {"alpha_opic", "der_mc", "der_mc"},
    {"alpha_opic", "der_lc", "der_lc"},
    {"alpha_opic", "der_rh", "der_rh"},
    {"alpha_opic", "der_mel", "der_mel"},
};

QJsonObject figuresOf(const QJsonObject &input, const QString &section)
{
    return input.value(QStringLiteral("sections"))
        .toObject()
        .value(section)
        .toObject()
        .value(QStringLiteral("figures"))
        .toObject();
}

QJsonObject firstInput(const ProgramRun &run)
{
    // The output ends with the JSON document; a sanitizer's summary on
    // standard error may follow it.
    const std::string json = run.output.substr(0, run.output.rfind('}') + 1);
    return QJsonDocument::fromJson(QByteArray::fromStdString(json))
        .object()
        .value(QStringLiteral("inputs"))
        .toArray()
        .at(0)
        .toObject();
}

struct MethodCase {
    const char *name;
    std::string options;
    bool intervals; // interval_ figures (Monte Carlo)
};

class EveryFigure : public testing::TestWithParam<MethodCase>
{};

// Of the figures of an absolute spectrum's report, each one the library
// propagates has its uncertainty by either method (estimate, standard
// uncertainty, and the Monte Carlo interval); R1-R14, EDI, and the labels
// of Robertson's CCT and Duv used to be missing.
TEST_P(EveryFigure, CarriesItsUncertainty)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ProgramRun run = runProgram("--format json --quantity irradiance --u-noise 0.5% --u-smooth 1% "
                                      + GetParam().options
                                      + " '" LUMETRA_SOURCE_DIR "/data/samples/cie_illuminant_f2.spd'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const QJsonObject input = firstInput(run);
    const QJsonObject uncertainty = figuresOf(input, QStringLiteral("uncertainty"));
    const auto expectCarried = [&](const QString &key) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(uncertainty.value(key).toObject().value(QStringLiteral("value")).isString());
        const double u =
            uncertainty.value(QStringLiteral("u_") + key).toObject().value(QStringLiteral("value")).toDouble();
        EXPECT_TRUE(u > 0.0 && std::isfinite(u)) << u;
        EXPECT_EQ(uncertainty.contains(QStringLiteral("interval_") + key), GetParam().intervals);
    };
    int reported = 0;
    for (const QString &section : {QStringLiteral("spectrum"), QStringLiteral("colorimetry"), QStringLiteral("srgb"),
                                   QStringLiteral("cri"), QStringLiteral("fidelity"), QStringLiteral("alpha_opic")}) {
        const QJsonObject figures = figuresOf(input, section);
        for (auto f = figures.begin(); f != figures.end(); ++f) {
            if (f.value().toObject().contains(QStringLiteral("alias_of")))
                continue;
            ++reported;
            SCOPED_TRACE((section + QLatin1Char('.') + f.key()).toStdString());
            const auto row = std::find_if(std::begin(kCarried), std::end(kCarried), [&](const Carried &c) {
                return section == QLatin1String(c.section) && f.key() == QLatin1String(c.key);
            });
            ASSERT_NE(row, std::end(kCarried)) << "a figure of the report that is in neither list";
            if (!row->uncertaintyKey)
                continue;
            if (f.key() == QStringLiteral("R")) {
                for (int i = 1; i <= 14; ++i)
                    expectCarried(QStringLiteral("R%1").arg(i));
            } else {
                expectCarried(QLatin1String(row->uncertaintyKey));
            }
        }
    }
    EXPECT_EQ(reported, static_cast<int>(std::size(kCarried)));
}

INSTANTIATE_TEST_SUITE_P(App, EveryFigure,
                         testing::Values(MethodCase{"gum", "", false},
                                         MethodCase{"monteCarlo", "--u-method monte-carlo --u-trials 200", true}),
                         LumetraTest::CaseName());

// The outlines that the diagrams draw in the ellipse's colour as lines
// through points (the legend's key is a curve): each one's bounding box.
QVector<QRectF> ellipseOutlines(const QString &svgPath)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString svg = QString::fromUtf8(file.readAll());
    QVector<QRectF> boxes;
    static const QRegularExpression path(QStringLiteral("<path style=\"[^\"]*stroke:rgb\\(10%,35%,80%\\)[^\"]*\" "
                                                        "d=\"(M [^\"C]*)\""));
    for (auto m = path.globalMatch(svg); m.hasNext();) {
        const QStringList numbers = m.next().captured(1).split(QRegularExpression(QStringLiteral("[MLZ ]+")),
                                                               Qt::SkipEmptyParts);
        double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
        for (int i = 0; i + 1 < numbers.size(); i += 2) {
            left = std::min(left, numbers[i].toDouble());
            right = std::max(right, numbers[i].toDouble());
            top = std::min(top, numbers[i + 1].toDouble());
            bottom = std::max(bottom, numbers[i + 1].toDouble());
        }
        boxes << QRectF(left, top, right - left, bottom - top);
    }
    return boxes;
}

QString chartFile(const QString &folder, const char *chart)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*-%1.svg").arg(QLatin1String(chart))});
    return files.isEmpty() ? QString() : QDir(folder).filePath(files.first());
}

struct EllipseCase {
    const char *name;
    std::string uncertainty; // the --u-* options; empty: none
    // The outlines on each diagram: at the chart's scale, and in the inset
    // when that one is too small to see.
    int outlines;
};

class CoverageEllipse : public testing::TestWithParam<EllipseCase>
{};

// The chromaticity diagrams of --plot draw the 95 % coverage ellipses of the
// uncertainty section, from the same numbers as the JSON: at the chart's
// scale the outline spans the ellipse's bounding box (semi-axes a, b at
// angle t: half-widths sqrt(a² cos² t + b² sin² t) and
// sqrt(a² sin² t + b² cos² t)), and an ellipse too small for the chart's
// scale is drawn again in an inset, where it is large enough to see.
TEST_P(CoverageEllipse, DrawnOnBothDiagramsFromTheReportedFigures)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const EllipseCase &c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.filePath(QStringLiteral("plots"));
    const ProgramRun run = runProgram(
        "--format json --plot '" + folder.toStdString() + "' " + c.uncertainty + " " + kLampA);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const QJsonObject section = figuresOf(firstInput(run), QStringLiteral("uncertainty"));
    // The plot area of the 520 x 520 diagrams (PlotCanvas.cpp frameFor): x
    // from 74 to 502 px, y from 34 to 474 px, over 0 ... 0.8 by 0 ... 0.9
    // (xy) and 0 ... 0.65 by 0 ... 0.6 (u'v').
    const struct {
        const char *chart, *key;
        double xSpan, ySpan;
    } diagrams[] = {{"cie1931-xy", "ellipse_xy", 0.8, 0.9}, {"cie1976-upvp", "ellipse_upvp", 0.65, 0.6}};
    for (const auto &d : diagrams) {
        SCOPED_TRACE(d.chart);
        const QString svg = chartFile(folder, d.chart);
        ASSERT_FALSE(svg.isEmpty());
        const QVector<QRectF> outlines = ellipseOutlines(svg);
        ASSERT_EQ(outlines.size(), c.outlines);
        if (c.outlines == 0)
            continue;
        const QJsonArray e = section.value(QLatin1String(d.key)).toObject().value(QStringLiteral("value")).toArray();
        ASSERT_EQ(e.size(), 3);
        const double a = e.at(0).toDouble(), b = e.at(1).toDouble(), t = e.at(2).toDouble() * M_PI / 180.0;
        const double halfWidth = std::sqrt(a * a * std::cos(t) * std::cos(t) + b * b * std::sin(t) * std::sin(t));
        const double halfHeight = std::sqrt(a * a * std::sin(t) * std::sin(t) + b * b * std::cos(t) * std::cos(t));
        // 96 points round the outline fall short of the true extent by
        // less than 1 - cos(pi / 96), 0.05 %; the SVG keeps 1/256 px.
        EXPECT_NEAR(outlines[0].width(), 2.0 * halfWidth * 428.0 / d.xSpan, 0.02 + 1e-3 * outlines[0].width());
        EXPECT_NEAR(outlines[0].height(), 2.0 * halfHeight * 440.0 / d.ySpan, 0.02 + 1e-3 * outlines[0].height());
        if (c.outlines == 2) {
            EXPECT_LT(std::max(outlines[0].width(), outlines[0].height()), 24.0);
            EXPECT_GT(std::max(outlines[1].width(), outlines[1].height()), 30.0);
            EXPECT_LT(std::max(outlines[1].width(), outlines[1].height()), 140.0);
        }
    }
    // The ellipse holds 95 % of a bivariate normal, whatever k: its
    // semi-axes² are the eigenvalues of the covariance of x and y times the
    // χ² quantile −2 ln 0.05, so a² + b² and a·b follow from u(x), u(y) and
    // r(x, y) of the same section.
    if (c.outlines > 0) {
        const auto value = [&section](const char *key) {
            return section.value(QLatin1String(key)).toObject().value(QStringLiteral("value")).toDouble();
        };
        const QJsonArray e =
            section.value(QStringLiteral("ellipse_xy")).toObject().value(QStringLiteral("value")).toArray();
        const double a = e.at(0).toDouble(), b = e.at(1).toDouble();
        const double chi2 = -2.0 * std::log(0.05);
        const double ux = value("u_x"), uy = value("u_y"), r = value("r_xy");
        EXPECT_NEAR(a * a + b * b, chi2 * (ux * ux + uy * uy), 1e-9 * a * a);
        // r_xy carries every digit in the JSON.
        EXPECT_NEAR(a * b, chi2 * ux * uy * std::sqrt(1.0 - r * r), 1e-9 * a * b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    App, CoverageEllipse,
    testing::Values(EllipseCase{"none", "", 0},
                    // 0.5 % noise: an ellipse of a pixel or two, shown in an inset.
                    EllipseCase{"small", "--u-noise 0.5%", 2},
                    // Smooth deviations of 10 %: tens of pixels, no inset.
                    EllipseCase{"large", "--u-smooth 10%", 1},
                    EllipseCase{"monteCarlo", "--u-noise 0.5% --u-method monte-carlo --u-trials 400", 2}),
    LumetraTest::CaseName());

// The figures of the uncertainty section of the first input's JSON report.
QJsonObject uncertaintyFigures(const std::string &arguments, const std::string &input = std::string())
{
    const ProgramRun run = runProgram("--format json " + arguments, input);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(run.output))
                                   .object()
                                   .value(QStringLiteral("inputs"))
                                   .toArray()
                                   .at(0)
                                   .toObject();
    return report.value(QStringLiteral("sections"))
        .toObject()
        .value(QStringLiteral("uncertainty"))
        .toObject()
        .value(QStringLiteral("figures"))
        .toObject();
}

double standardUncertainty(const QJsonObject &figures, const char *key)
{
    return figures.value(QLatin1String(key)).toObject().value(QStringLiteral("value")).toDouble();
}

// A negative uncertainty in a file read from standard input: refused with
// its line, no report of the spectrum.
TEST(UncertaintyColumnReport, RefusesANegativeUncertainty)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("negative.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nm,E,u (%)\n400,1,1\n405,1,-1\n410,1,1\n");
    file.close();
    LumetraTest::expectOutput(runProgram("-", path.toStdString()), 1,
                              {"line 3: field 3, the uncertainty \"-1\", is negative"}, {"-- uncertainty:"});
}

// The column and the --u-* options are independent components: their
// variances add for every figure the GUM propagates (its law is linear in
// the input covariance; Ra, at its maximum of 100 for this lamp, is left
// out: its central differences are not linear there).
TEST(UncertaintyColumnReport, CombinesWithTheOptionsComponents)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    // The certificate without its uncertainty column, for the options alone.
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/lamp_certificate.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString amplitudes = dir.filePath(QStringLiteral("amplitudes.csv"));
    QFile out(amplitudes);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            out.write(line.left(line.lastIndexOf(',')) + '\n');
    out.close();
    const QJsonObject column = uncertaintyFigures(kCertificate);
    const QJsonObject options = uncertaintyFigures("--u-scale 0.5% --u-noise 0.2% -", amplitudes.toStdString());
    const QJsonObject both = uncertaintyFigures("--u-scale 0.5% --u-noise 0.2% " + kCertificate);
    for (const char *key : {"u_Y", "u_x", "u_v_prime", "u_cct", "u_duv", "u_dominant_wavelength"}) {
        SCOPED_TRACE(key);
        const double a = standardUncertainty(column, key);
        const double b = standardUncertainty(options, key);
        const double c = standardUncertainty(both, key);
        ASSERT_GT(a, 0.0);
        ASSERT_GT(b, 0.0);
        EXPECT_NEAR(c, std::sqrt(a * a + b * b), 1e-5 * c);
    }
}

// An absolute column is in the amplitudes' unit: --scale and --unit convert
// it with them (a relative one needs nothing). The certificate with its
// percentages written as amounts gives the same uncertainties.
TEST(UncertaintyColumnReport, ConvertsAnAbsoluteColumnWithTheAmplitudes)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    QFile certificate(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/lamp_certificate.csv"));
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("absolute.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nm,E,U (k=2)\n");
    for (const QByteArray &line : certificate.readAll().split('\n')) {
        const QList<QByteArray> cells = line.split(',');
        bool number = false;
        cells.value(0).toDouble(&number);
        if (cells.size() == 3 && number)
            file.write(cells[0] + ',' + cells[1] + ','
                       + QByteArray::number(cells[1].toDouble() * cells[2].toDouble() / 100.0, 'g', 17) + '\n');
    }
    file.close();
    const std::string quoted = "'" + path.toStdString() + "'";
    const QJsonObject relative = uncertaintyFigures(kCertificate);
    const QJsonObject plain = uncertaintyFigures(quoted);
    const QJsonObject scaled = uncertaintyFigures("--scale 3 " + quoted);
    for (const char *key : {"u_Y", "u_x", "u_cct"})
        EXPECT_NEAR(standardUncertainty(plain, key), standardUncertainty(relative, key),
                    1e-9 * standardUncertainty(relative, key))
            << key;
    const double u = standardUncertainty(plain, "u_Y");
    ASSERT_GT(u, 0.0);
    EXPECT_NEAR(standardUncertainty(scaled, "u_Y"), 3.0 * u, 1e-9 * u);
    EXPECT_NEAR(standardUncertainty(scaled, "u_x"), standardUncertainty(plain, "u_x"), 1e-12);
}

} // namespace
