// The lumetra program as a user runs it: exit statuses, hostile input,
// figures equal to the library's, text, JSON and CSV in agreement, units and
// warnings.

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Lumetra;

// Without the program (LUMETRA_BUILD_APP=OFF) there is nothing to run.
#ifdef LUMETRA_APP_PATH
namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;
};

// Runs the program; stdinFile, when given, is its standard input.
Outcome run(const QStringList &arguments, const QByteArray &input = QByteArray(), const QString &stdinFile = QString())
{
    QProcess process;
    if (!stdinFile.isEmpty())
        process.setStandardInputFile(stdinFile);
    process.start(QStringLiteral(LUMETRA_APP_PATH), arguments);
    Outcome r;
    if (!process.waitForStarted(10000))
        return r;
    if (stdinFile.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    r.finished = process.waitForFinished(30000);
    if (!r.finished) {
        process.kill();
        process.waitForFinished();
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

QJsonObject runJson(const QStringList &arguments, const QByteArray &input = QByteArray(), int expected = 0)
{
    const Outcome r = run(QStringList{QStringLiteral("--format"), QStringLiteral("json")} + arguments, input);
    EXPECT_EQ(r.status, expected) << r.err.constData();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(r.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.left(200).constData();
    return document.object();
}

QJsonObject figures(const QJsonObject &input, const char *section)
{
    return input.value(QStringLiteral("sections"))
        .toObject()
        .value(QLatin1String(section))
        .toObject()
        .value(QStringLiteral("figures"))
        .toObject();
}

double figure(const QJsonObject &input, const char *section, const char *key)
{
    const QJsonValue v = figures(input, section).value(QLatin1String(key)).toObject().value(QStringLiteral("value"));
    return v.isDouble() ? v.toDouble() : std::nan("");
}

QString unitOf(const QJsonObject &input, const char *section, const char *key)
{
    return figures(input, section).value(QLatin1String(key)).toObject().value(QStringLiteral("unit")).toString();
}

const QString kF11 = QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/cie_illuminant_f11.spd");

// Exit statuses: 0 read and analysed, 1 an input not read or analysed, 2 a
// usage error; the reason goes to standard error.
struct StatusCase {
    const char *name;
    QStringList arguments;
    QByteArray input;
    int status;
    const char *stderrText;
};

class ProgramStatus : public testing::TestWithParam<StatusCase>
{};

TEST_P(ProgramStatus, ExitsWithTheDocumentedStatus)
{
    const StatusCase &c = GetParam();
    const Outcome r = run(c.arguments, c.input);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, c.status) << r.err.constData();
    EXPECT_TRUE(r.err.contains(c.stderrText)) << r.err.constData();
    if (c.status != 0) {
        EXPECT_FALSE(r.out.contains(c.stderrText)) << "the error went to standard output";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramStatus,
    testing::Values(
        StatusCase{"Good", {QStringLiteral("-")}, "nm,v\n400,1\n500,2\n600,3\n700,2\n", 0, ""},
        StatusCase{"UnknownOption", {QStringLiteral("--bogus")}, {}, 2, "bogus"},
        StatusCase{"BadFormat", {QStringLiteral("--format"), QStringLiteral("xml")}, {}, 2, "--format"},
        StatusCase{"BadObserver", {QStringLiteral("--observer"), QStringLiteral("3")}, {}, 2, "--observer"},
        StatusCase{"BadWhite", {QStringLiteral("--white"), QStringLiteral("0.7,0.5")}, {}, 2, "--white"},
        StatusCase{"BadQuantity", {QStringLiteral("--quantity"), QStringLiteral("flux")}, {}, 2, "--quantity"},
        StatusCase{"StdinTwice", {QStringLiteral("-"), QStringLiteral("-")}, {}, 2, "once"},
        StatusCase{"MissingFile", {QStringLiteral("/nonexistent/lamp.csv")}, {}, 1, "cannot open"},
        StatusCase{"Directory", {QStringLiteral("/")}, {}, 1, "is a directory"},
        StatusCase{"Binary",
                   {QStringLiteral("-")},
                   QByteArray("\x7f"
                              "ELF\x02\x01\x01\0\0\0\0",
                              12),
                   1,
                   "NUL"},
        StatusCase{"NulInData",
                   {QStringLiteral("-")},
                   QByteArray("380,1\n390,\0"
                              "2\n",
                              13),
                   1,
                   "line 2"},
        StatusCase{"LongLine", {QStringLiteral("-")}, QByteArray(1 << 20, '7'), 1, "longer than"},
        StatusCase{"TenMillionEmptyLines", {QStringLiteral("-")}, QByteArray(10000000, '\n'), 1, "empty"},
        StatusCase{"NotMonotonic", {QStringLiteral("-")}, "380,1\n390,2\n385,3\n", 1, "line 3"},
        StatusCase{"AllZero", {QStringLiteral("-")}, "380,0\n480,0\n580,0\n", 1, "no colour figures"},
        StatusCase{"NonFinite", {QStringLiteral("-")}, "380,1\n480,nan\n580,1\n", 1, "not finite"},
        StatusCase{"GratingJsonWithoutOptions",
                   {QStringLiteral("--grating"), QStringLiteral("--format"), QStringLiteral("json")},
                   {},
                   2,
                   "--distance"}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(Program, StopsOnDevZeroAfterBoundedInput)
{
    // Every reader of standard input: spectra, waveforms, the gray ramp.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("-")}, QStringList{QStringLiteral("--flicker"), QStringLiteral("-")},
          QStringList{QStringLiteral("--response"), QStringLiteral("-")},
          QStringList{QStringLiteral("--gamma"), QStringLiteral("-")}}) {
        const Outcome r = run(arguments, {}, QStringLiteral("/dev/zero"));
        ASSERT_TRUE(r.finished) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("longer than")) << r.err.constData();
    }
}

TEST(Program, ReadsAFileNameThatIsNotUtf8)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray name = QFile::encodeName(scratch.path()) + "/lamp\xff\xfe.csv";
    FILE *file = std::fopen(name.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("nm,v\n400,1\n500,2\n600,3\n700,2\n", file);
    std::fclose(file);
    // The shell hands the bytes over unchanged.
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1/$(printf 'lamp\\377\\376.csv')\""),
                   QStringLiteral(LUMETRA_APP_PATH), scratch.path()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    EXPECT_TRUE(process.readAllStandardOutput().contains("CCT"));

    // And a waveform named so, for --flicker.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/led_mains_ripple.csv"),
                            scratch.filePath(QStringLiteral("wave.csv"))));
    ASSERT_EQ(std::rename(QFile::encodeName(scratch.filePath(QStringLiteral("wave.csv"))).constData(),
                          (QFile::encodeName(scratch.path()) + "/wave\xff.csv").constData()),
              0);
    QProcess flicker;
    flicker.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --flicker \"$1/$(printf 'wave\\377.csv')\""),
                   QStringLiteral(LUMETRA_APP_PATH), scratch.path()});
    ASSERT_TRUE(flicker.waitForFinished(30000));
    EXPECT_EQ(flicker.exitCode(), 0) << flicker.readAllStandardError().constData();
    EXPECT_TRUE(flicker.readAllStandardOutput().contains("flicker frequency"));
}

// The figures of the JSON are the library's results, to the last digit.
TEST(Program, JsonFiguresEqualTheLibrary)
{
    const QJsonObject root = runJson({QStringLiteral("--observer"), QStringLiteral("10"), QStringLiteral("--white"),
                                      QStringLiteral("D65"), QStringLiteral("--quantity"), QStringLiteral("radiance"),
                                      kF11});
    const QJsonObject input = root.value(QStringLiteral("inputs")).toArray().at(0).toObject();
    SpectrumReader reader;
    ASSERT_TRUE(reader.read(kF11));
    const Spectrum s = reader.spectra().at(0);
    const Tristimulus t = s.toTristimulus(CIE1964);
    EXPECT_EQ(figure(input, "colorimetry", "X"), t.X());
    EXPECT_EQ(figure(input, "colorimetry", "Y"), t.Y());
    EXPECT_EQ(figure(input, "colorimetry", "Z"), t.Z());
    EXPECT_EQ(figure(input, "colorimetry", "x"), t.CIExy().x());
    EXPECT_EQ(figure(input, "colorimetry", "v_prime"), t.CIEupvp().y());
    const QPointF uv = s.toTristimulus(CIE1931).CIEuv();
    double cct = 0, mired = 0, duv = 0;
    CCT::uv_to_CCT(uv.x(), uv.y(), cct, mired, duv);
    EXPECT_EQ(figure(input, "colorimetry", "cct_robertson_table"), cct);
    EXPECT_EQ(figure(input, "colorimetry", "duv_robertson_table"), duv);
    // The keys of earlier releases stay for one release.
    EXPECT_EQ(figure(input, "colorimetry", "cct"), cct);
    EXPECT_EQ(figure(input, "colorimetry", "duv"), duv);
    double fine = 0, fineDuv = 0;
    AccurateCCT::uv_to_CCT(uv.x(), uv.y(), AccurateCCT::Ohno2014, fine, fineDuv);
    EXPECT_EQ(figure(input, "colorimetry", "cct_ohno2014"), fine);
    EXPECT_EQ(figure(input, "colorimetry", "duv_ohno2014"), fineDuv);
    // CIE 15:2004 Table T.3: D65 for the 10° observer.
    const DominantWavelength dw(CIE1964, 0.31382, 0.33100, t.CIExy().x(), t.CIExy().y());
    EXPECT_EQ(figure(input, "colorimetry", "dominant_wavelength"), dw.dominantWavelength());
    EXPECT_EQ(figure(input, "colorimetry", "purity"), dw.purity());
    CRI cri(s, Spectrum());
    ASSERT_EQ(cri.calculate(), CRI::Success);
    EXPECT_EQ(figure(input, "cri", "Ra"), cri.average());
    EXPECT_EQ(figure(input, "spectrum", "integral"), s.integral());
    // Units: radiance gives cd/m² and W/(sr·m²).
    EXPECT_EQ(unitOf(input, "colorimetry", "Y"), QStringLiteral("cd/m²"));
    EXPECT_EQ(unitOf(input, "spectrum", "integral"), QStringLiteral("W/(sr·m²)"));
    EXPECT_EQ(unitOf(input, "colorimetry", "cct"), QStringLiteral("K"));
    EXPECT_EQ(root.value(QStringLiteral("settings")).toObject().value(QStringLiteral("observer")).toString(),
              QStringLiteral("10"));
}

// The α-opic section: EDIs in lx for an irradiance, EDLs in cd/m² for a
// radiance, none for a relative spectrum, and the DERs of the library.
TEST(Program, AlphaOpicFiguresEqualTheLibrary)
{
    SpectrumReader reader;
    ASSERT_TRUE(reader.read(kF11));
    const Spectrum s = reader.spectra().at(0);
    const struct {
        const char *quantity;
        const char *prefix;
        const char *unit;
        RadiometricType type;
    } cases[] = {{"irradiance", "edi_", "lx", RadiometricTypeIrradiance},
                 {"radiance", "edl_", "cd/m²", RadiometricTypeRadiance},
                 {"relative", "edi_", "", RadiometricTypeNone}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        const QJsonObject root = runJson({QStringLiteral("--quantity"), QLatin1String(c.quantity), kF11});
        const QJsonObject input = root.value(QStringLiteral("inputs")).toArray().at(0).toObject();
        const AlphaOpic a(s, c.type);
        for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
            const auto quantity = static_cast<AlphaOpic::Quantity>(q);
            const std::string symbol = AlphaOpic::symbol(quantity).toStdString();
            const std::string edi = c.prefix + symbol;
            const std::string der = "der_" + symbol;
            EXPECT_EQ(figure(input, "alpha_opic", der.c_str()), a.daylightEfficacyRatio(quantity));
            if (c.type == RadiometricTypeNone) {
                EXPECT_TRUE(std::isnan(figure(input, "alpha_opic", edi.c_str()))) << "no EDI without a unit";
            } else {
                EXPECT_EQ(figure(input, "alpha_opic", edi.c_str()), a.equivalentDaylightIlluminance(quantity));
                EXPECT_EQ(unitOf(input, "alpha_opic", edi.c_str()), QString::fromUtf8(c.unit));
            }
        }
    }
    // CSV carries them too.
    const Outcome csv = run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--quantity"),
                             QStringLiteral("irradiance"), kF11});
    ASSERT_EQ(csv.status, 0);
    EXPECT_TRUE(csv.out.contains(",alpha_opic,edi_mel,")) << csv.out.constData();
    EXPECT_TRUE(csv.out.contains(",alpha_opic,der_mel,"));
}

TEST(Program, PhotometricUnitFollowsTheQuantity)
{
    const struct {
        const char *quantity;
        const char *unit;
    } cases[] = {{"radiance", "cd/m²"}, {"irradiance", "lx"}, {"relative", ""}};
    for (const auto &c : cases) {
        const QJsonObject root = runJson({QStringLiteral("--quantity"), QLatin1String(c.quantity), kF11});
        const QJsonObject input = root.value(QStringLiteral("inputs")).toArray().at(0).toObject();
        EXPECT_EQ(unitOf(input, "colorimetry", "Y"), QString::fromUtf8(c.unit)) << c.quantity;
    }
}

// Text and CSV say what the JSON says: CSV to the last digit, text rounded
// to its decimals.
TEST(Program, TextJsonAndCsvAgree)
{
    const QJsonObject root = runJson({kF11});
    const QJsonObject input = root.value(QStringLiteral("inputs")).toArray().at(0).toObject();
    const Outcome csv = run({QStringLiteral("--format"), QStringLiteral("csv"), kF11});
    const Outcome text = run({kF11});
    ASSERT_EQ(csv.status, 0);
    ASSERT_EQ(text.status, 0);
    const struct {
        const char *section;
        const char *key;
        const char *label;
        int decimals;
        const char *unit;
    } checks[] = {{"colorimetry", "x", "x", 5, ""},
                  {"colorimetry", "cct_ohno2014", "CCT (Ohno 2014)", 1, " K"},
                  {"colorimetry", "cct_robertson_table", "CCT (Robertson table)", 0, " K"},
                  {"colorimetry", "dominant_wavelength", "dominant wavelength", 1, " nm"},
                  {"cri", "Ra", "Ra", 1, ""},
                  {"spectrum", "centroid", "centroid", 2, " nm"}};
    for (const auto &c : checks) {
        SCOPED_TRACE(c.key);
        const double value = figure(input, c.section, c.key);
        ASSERT_TRUE(std::isfinite(value));
        bool found = false;
        for (const QByteArray &line : csv.out.split('\n')) {
            const QList<QByteArray> fields = line.split(',');
            if (fields.size() >= 5 && fields[2] == c.section && fields[3] == c.key) {
                EXPECT_EQ(fields[4].toDouble(), value);
                found = true;
            }
        }
        EXPECT_TRUE(found);
        // The labels of a section share one column.
        const QRegularExpression expected(QStringLiteral("\n  %1 +%2%3[ \n]")
                                              .arg(QRegularExpression::escape(QLatin1String(c.label)),
                                                   QRegularExpression::escape(QString::number(value, 'f', c.decimals)),
                                                   QString::fromUtf8(c.unit)));
        EXPECT_TRUE(QString::fromUtf8(text.out).contains(expected)) << expected.pattern().toStdString();
    }
}

TEST(Program, WarnsOnStandardErrorAndInTheJson)
{
    // A negative value, and a record of 1.5 flicker cycles.
    QByteArray spectrum("nm,v\n");
    for (int w = 380; w <= 780; w += 5)
        spectrum += QByteArray::number(w) + ',' + (w == 600 ? "-0.5" : "1") + '\n';
    const Outcome r = run({QStringLiteral("-")}, spectrum);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("warning")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("negative")) << r.err.constData();
    EXPECT_FALSE(r.out.contains("negative"));
    const QJsonObject root = runJson({QStringLiteral("-")}, spectrum);
    const QJsonArray warnings =
        root.value(QStringLiteral("inputs")).toArray().at(0).toObject().value(QStringLiteral("warnings")).toArray();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).toString().contains(QStringLiteral("negative")));

    QByteArray waveform("# rate: 1000\n");
    for (int i = 0; i < 150; ++i)
        waveform += QByteArray::number(10.0 + 5.0 * std::sin(2 * M_PI * 10.0 * i / 1000.0)) + '\n';
    const QJsonObject flicker = runJson({QStringLiteral("--flicker"), QStringLiteral("-")}, waveform);
    const QJsonArray flickerWarnings =
        flicker.value(QStringLiteral("inputs")).toArray().at(0).toObject().value(QStringLiteral("warnings")).toArray();
    ASSERT_FALSE(flickerWarnings.isEmpty());
    EXPECT_TRUE(flickerWarnings.at(0).toString().contains(QStringLiteral("fewer than two whole")));

    // A narrow green line lies far from the Planckian locus.
    QByteArray green("nm,v\n");
    for (int w = 380; w <= 780; w += 5)
        green += QByteArray::number(w) + ',' + (std::abs(w - 530) <= 10 ? "1" : "0.001") + '\n';
    const Outcome far = run({QStringLiteral("-")}, green);
    EXPECT_TRUE(far.err.contains("Planckian locus")) << far.err.constData();
}

struct PlotCase {
    const char *name;
    QStringList arguments;
    QStringList charts;
    QByteArray input = QByteArray(); // standard input
};

class ProgramPlots : public testing::TestWithParam<PlotCase>
{};

// Every mode draws its pictures: --response, --gamma and --grating drew
// nothing (an empty folder, exit 0), the flicker mode had no IEEE 1789 risk
// chart.
TEST_P(ProgramPlots, DrawsEveryChartOfTheModeAsSvgAndPng)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.filePath(QStringLiteral("plots"));
    const Outcome r = run(QStringList{QStringLiteral("--plot"), folder} + GetParam().arguments, GetParam().input);
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &chart : GetParam().charts) {
        for (const char *type : {"svg", "png"}) {
            const QString suffix = QStringLiteral("-%1.%2").arg(chart, QLatin1String(type));
            const auto found = std::find_if(files.begin(), files.end(),
                                            [&suffix](const QString &f) { return f.endsWith(suffix); });
            ASSERT_NE(found, files.end()) << suffix.toStdString() << " in " << files.join(' ').toStdString();
            EXPECT_GT(QFileInfo(QDir(folder).filePath(*found)).size(), 1000);
        }
    }
}

const QString kSampleDir = QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/");

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramPlots,
    testing::Values(
        PlotCase{"Spectrum",
                 {kF11},
                 {QStringLiteral("spectrum"), QStringLiteral("cie1931-xy"), QStringLiteral("cie1976-upvp"),
                  QStringLiteral("cri"), QStringLiteral("tm30"), QStringLiteral("alpha-opic")}},
        PlotCase{"Flicker",
                 {QStringLiteral("--flicker"), kSampleDir + QStringLiteral("led_mains_ripple.csv")},
                 {QStringLiteral("flicker"), QStringLiteral("ieee1789")}},
        // Steady light has no flicker frequency, but a waveform to show.
        PlotCase{"SteadyLight",
                 {QStringLiteral("--flicker"), QStringLiteral("-")},
                 {QStringLiteral("flicker")},
                 "# rate: 1000\n" + QByteArray("5\n").repeated(2000)},
        PlotCase{"Response",
                 {QStringLiteral("--response"), kSampleDir + QStringLiteral("display_step.csv")},
                 {QStringLiteral("response")}},
        PlotCase{"Gamma",
                 {QStringLiteral("--gamma"), kSampleDir + QStringLiteral("display_gray_ramp.xyz")},
                 {QStringLiteral("gamma")}},
        PlotCase{"Grating",
                 QStringLiteral("--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 --pixels 2048 "
                                "--alignment-wavelength 700 --alignment-pixel 1024")
                     .split(QLatin1Char(' ')),
                 {QStringLiteral("grating")}}),
    [](const auto &i) { return std::string(i.param.name); });

// Files of one name in two folders, plotted into one folder by two runs:
// the second run wrote over the first's pictures.
TEST(Program, PlotFileNamesOfDifferentInputsDoNotCollide)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.filePath(QStringLiteral("plots"));
    for (const char *sub : {"a", "b"}) {
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QLatin1String(sub)));
        const QString lamp = scratch.filePath(QStringLiteral("%1/lamp.spd").arg(QLatin1String(sub)));
        ASSERT_TRUE(QFile::copy(kF11, lamp));
        const Outcome r = run({QStringLiteral("--plot"), folder, lamp});
        ASSERT_EQ(r.status, 0) << r.err.constData();
    }
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*-spectrum.svg")}, QDir::Files).size(), 2);
    // The same input again replaces its own pictures.
    ASSERT_EQ(run({QStringLiteral("--plot"), folder, scratch.filePath(QStringLiteral("a/lamp.spd"))}).status, 0);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*-spectrum.svg")}, QDir::Files).size(), 2);
}

// A long record is drawn as its envelope, one stroke per pixel column: as a
// line through every sample, 2^18 samples made an SVG of megabytes that
// showed a solid block.
TEST(Program, DrawsALongWaveformAsItsEnvelope)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QByteArray waveform("# rate: 100000\n");
    const int n = 1 << 18;
    for (int i = 0; i < n; ++i)
        waveform += QByteArray::number(100.0 + 30.0 * std::sin(2 * M_PI * 100.0 * i / 100000.0), 'f', 4) + '\n';
    QFile file(scratch.filePath(QStringLiteral("long.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(waveform);
    file.close();
    const QString folder = scratch.filePath(QStringLiteral("plots"));
    const Outcome r = run({QStringLiteral("--plot"), folder, QStringLiteral("--flicker"), file.fileName()});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QStringList svg = QDir(folder).entryList({QStringLiteral("*-flicker.svg")}, QDir::Files);
    ASSERT_EQ(svg.size(), 1);
    EXPECT_LT(QFileInfo(QDir(folder).filePath(svg.first())).size(), 400 * 1024);
}

TEST(Program, GratingTableInTheJson)
{
    const QJsonObject root = runJson(
        {QStringLiteral("--grating"), QStringLiteral("--distance"), QStringLiteral("100"),
         QStringLiteral("--lines-per-mm"), QStringLiteral("600"), QStringLiteral("--pixel-width"),
         QStringLiteral("0.014"), QStringLiteral("--pixels"), QStringLiteral("2048"), QStringLiteral("--normal-angle"),
         QStringLiteral("-12.5"), QStringLiteral("--zero-order-angle"), QStringLiteral("-11.5"),
         QStringLiteral("--alignment-wavelength"), QStringLiteral("700"), QStringLiteral("--alignment-pixel"),
         QStringLiteral("1024"), QStringLiteral("--every"), QStringLiteral("256")});
    const QJsonObject input = root.value(QStringLiteral("inputs")).toArray().at(0).toObject();
    EXPECT_EQ(input.value(QStringLiteral("kind")).toString(), QStringLiteral("grating"));
    const QJsonObject section =
        input.value(QStringLiteral("sections")).toObject().value(QStringLiteral("grating")).toObject();
    const QJsonArray rows = section.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 9); // pixels 0, 256, ..., 1792 and the last
    // The alignment pixel holds the alignment wavelength.
    EXPECT_NEAR(rows.at(4).toObject().value(QStringLiteral("wavelength")).toDouble(), 700.0, 1e-9);
    EXPECT_EQ(section.value(QStringLiteral("row_units")).toObject().value(QStringLiteral("wavelength")).toString(),
              QStringLiteral("nm"));
    EXPECT_EQ(unitOf(input, "grating", "distance"), QStringLiteral("mm"));
}

// The files that used to be misread, through the program.
TEST(Program, ReadsTheFilesThatWereMisread)
{
    // Counts above 380: the wavelength column is the grid.
    const QJsonObject counts = runJson({QStringLiteral("-")}, "400,1200\n500,1500\n600,1700\n700,1200\n");
    const QJsonObject c = counts.value(QStringLiteral("inputs")).toArray().at(0).toObject();
    EXPECT_EQ(figure(c, "spectrum", "start"), 400.0);
    EXPECT_EQ(figure(c, "spectrum", "step"), 100.0);
    // A decimal comma with semicolons.
    const QJsonObject comma = runJson({QStringLiteral("-")}, "nm;W\n400;1,5\n500;2,5\n600;3,5\n");
    const QJsonObject d = comma.value(QStringLiteral("inputs")).toArray().at(0).toObject();
    EXPECT_EQ(figure(d, "spectrum", "peak"), 3.5);
    EXPECT_EQ(d.value(QStringLiteral("source")).toObject().value(QStringLiteral("decimal_mark")).toString(),
              QStringLiteral("comma"));
    // A 0.5 nm file of the library's own format.
    QByteArray half("lamp\n380,780,0.5\n");
    for (int i = 0; i < 801; ++i)
        half += "1\n";
    const QJsonObject own = runJson({QStringLiteral("-")}, half);
    const QJsonObject o = own.value(QStringLiteral("inputs")).toArray().at(0).toObject();
    EXPECT_EQ(figure(o, "spectrum", "step"), 0.5);
    EXPECT_EQ(figure(o, "spectrum", "points"), 801.0);
    EXPECT_EQ(o.value(QStringLiteral("name")).toString(), QStringLiteral("lamp"));
}

} // namespace
#endif // LUMETRA_APP_PATH
