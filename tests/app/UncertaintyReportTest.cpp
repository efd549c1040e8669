// The --u-* options and a file's uncertainty column: the uncertainty section
// of a spectrum's report, in the certificate form "CCT 2856 K ± 38 K (k = 2)",
// and the values refused.

#include "ProgramRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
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

class UncertaintyReport : public testing::TestWithParam<UncertaintyCase> {};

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
        UncertaintyCase{"allComponents", "--u-noise 0.5% --u-scale 1% --u-wavelength 0.2nm --u-smooth 1% " + kLampA, 0,
                        {"-- uncertainty:", "CCT                 2856 K ± ", " K (k = 2)", "u(CCT)", "r(x, y)",
                         "xy 95 % ellipse     0.0030562, 0.00142222, 6.43391"}, {}},
        // A common factor moves Y and nothing of the chromaticity.
        UncertaintyCase{"scaleOnly", "--u-scale 1% " + kLampA, 0,
                        {"x                   0.447574 ± 0 (k = 2)", "CCT                 2855.53 K ± 0 K (k = 2)"}, {}},
        UncertaintyCase{"coverageFactor", "--u-noise 1% --u-coverage 3 " + kLampA, 0, {"(k = 3)"}, {"(k = 2)"}},
        UncertaintyCase{"withoutOptions", kLampA, 0, {"CCT"}, {"-- uncertainty:"}},
        UncertaintyCase{"json", "--format json --u-noise 0.5% " + kLampA, 0, {"\"uncertainty\"", "\"u_cct\""}, {}},
        UncertaintyCase{"csv", "--format csv --u-noise 0.5% " + kLampA, 0, {",spectrum,uncertainty,cct,", ",uncertainty,u_cct,"}, {}},
        // Ra of a Planckian source sits at its maximum: the GUM does not hold
        // there, and the Monte Carlo interval lies below 100.
        UncertaintyCase{"bothMethods", "--u-noise 0.5% --u-method both " + kLampA, 0,
                        {"x 95 %", "Ra                  100.000 ± 0.031 (k = 2; the GUM does not hold, see the Monte Carlo interval)",
                         "run until stable to one significant digit"},
                        {"x                   0.44757 ± 0.00014 (k = 2; the GUM"}},
        UncertaintyCase{"monteCarlo", "--u-noise 0.5% --u-method monte-carlo --u-trials 2000 " + kLampA, 0,
                        {"by 2000 Monte Carlo trials", "CCT 95 %"}, {"the GUM does not hold"}},
        UncertaintyCase{"badMethod", "--u-noise 1% --u-method guess " + kLampA, 2, {"--u-method takes"}, {}},
        UncertaintyCase{"tooFewTrials", "--u-noise 1% --u-method monte-carlo --u-trials 5 " + kLampA, 2,
                        {"--u-trials takes"}, {}},
        UncertaintyCase{"badNoise", "--u-noise lots " + kLampA, 2, {"--u-noise takes a percentage"}, {}},
        UncertaintyCase{"scaleNeedsPercent", "--u-scale 0.01 " + kLampA, 2, {"--u-scale takes a percentage"}, {}},
        UncertaintyCase{"negativeWavelength", "--u-wavelength -0.1nm " + kLampA, 2, {"--u-wavelength takes"}, {}},
        UncertaintyCase{"badCoverage", "--u-noise 1% --u-coverage 0 " + kLampA, 2, {"--u-coverage takes"}, {}},
        // The file's column alone gives the section.
        UncertaintyCase{"column", kCertificate, 0,
                        {"the model holds the file's uncertainty column \"U (k=2) / %\" (its values divided by k = 2), "
                         "independent between wavelengths",
                         "CCT                 2855.6 K ± 5.7 K (k = 2)"},
                        {"Irradiance (W/m2/nm),U"}},
        // Its values taken as standard uncertainties: twice as large.
        UncertaintyCase{"columnK", "--u-column-k 1 " + kCertificate, 0,
                        {"(its values divided by k = 1)", "CCT                 2856 K ± 11 K (k = 2)"}, {}},
        UncertaintyCase{"columnByNumber", "--u-column 3 --u-column-relative " + kCertificate, 0,
                        {"CCT                 2855.6 K ± 5.7 K (k = 2)"}, {}},
        // Chosen as a value column instead: a spectrum of its own, no uncertainty.
        UncertaintyCase{"columnAsValues", "--columns 2,3 " + kCertificate, 0,
                        {"lamp_certificate: U (k=2) / %"}, {"-- uncertainty:"}},
        UncertaintyCase{"noSuchColumn", "--u-column U95 " + kCertificate, 1,
                        {"no uncertainty column named \"U95\""}, {}},
        UncertaintyCase{"badColumnNumber", "--u-column 0 " + kCertificate, 2, {"--u-column counts from 1"}, {}},
        UncertaintyCase{"badColumnK", "--u-column-k -2 " + kCertificate, 2, {"--u-column-k takes a positive"}, {}}),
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
