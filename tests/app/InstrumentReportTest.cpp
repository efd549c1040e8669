// The instrument modes of the lumetra report program, run as a user would on
// files made with the simulated spectroradiometer of the instrument tests:
// a raw reading of a 2856 K lamp processed with a saved calibration, the
// wavelength fit of an Hg-Ar lamp's reading, and the files they refuse.

#include "ProgramRun.h"

#include "instrument/InstrumentTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <string>

namespace {

using lumetra_test::SimulatedInstrument;
using LumetraTest::expectOutput;
using LumetraTest::runProgram;

bool writeReading(const QString &path, const Lumetra::RawReading &r, bool withDark = true)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out << "# simulated instrument\n# integration time: " << QString::number(r.integrationTime() * 1000.0, 'g', 17)
        << " ms\n# saturation: " << r.saturationLevel() << "\n"
        << (withDark ? "pixel,counts,dark\n" : "pixel,counts\n");
    for (int i = 0; i < r.pixelCount(); ++i) {
        out << i << ',' << r.counts()[i];
        if (withDark)
            out << ',' << r.darkCounts()[i];
        out << '\n';
    }
    return true;
}

std::string quoted(const QString &path)
{
    return "'" + path.toStdString() + "'";
}

class InstrumentReport : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        directory = new QTemporaryDir();
        ASSERT_TRUE(directory->isValid());
        ASSERT_TRUE(lumetra_test::simulatedCalibration().save(file("cal.json")));
        const auto lamp = [](double l) { return SimulatedInstrument::planck(l, 2856.0); };
        ASSERT_TRUE(
            writeReading(file("lamp.csv"), lumetra_test::exposed(SimulatedInstrument::signal(lamp), 45000.0, 3u)));
        const QVector<double> lines = Lumetra::EmissionLines::lamp(QStringLiteral("hg-ar"));
        QVector<double> counts = lumetra_test::lampSignal(lines, 30000.0, 4u);
        for (double &c : counts)
            c += SimulatedInstrument::darkLevel;
        Lumetra::RawReading lineReading(counts, 0.05);
        lineReading.setDarkCounts(QVector<double>(counts.size(), SimulatedInstrument::darkLevel));
        lineReading.setSaturationLevel(SimulatedInstrument::saturation);
        ASSERT_TRUE(writeReading(file("hgar.csv"), lineReading));
        QFile other(file("other.json"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(
            lumetra_test::simulatedCalibration(false).toJson().replace("\"pixelCount\": 512", "\"pixelCount\": 256"));
    }
    static void TearDownTestSuite() { delete directory; }
    static QString file(const char *name) { return directory->filePath(QString::fromLatin1(name)); }
    static QTemporaryDir *directory;
};

QTemporaryDir *InstrumentReport::directory = nullptr;

TEST_F(InstrumentReport, ProcessesARawReadingIntoTheSpectrumReport)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const auto run = runProgram("--process " + quoted(file("lamp.csv")) + " --calibration " + quoted(file("cal.json")));
    // A 2856 K Planckian: CCT 2856 K within the chain's accuracy, Ra 100.
    expectOutput(run, 0, {"Instrument", "simulated", "SIM-0001", "stray light", "CCT", "285"}, {"warning"});
    // The --u-* options reach the processed spectrum: they were ignored.
    const auto withUncertainty = runProgram(
        "--process " + quoted(file("lamp.csv")) + " --calibration " + quoted(file("cal.json")) + " --u-noise 0.5%");
    expectOutput(withUncertainty, 0, {"-- uncertainty:", "CCT (Robertson table) 285", "u(CCT)", "xy 95 % ellipse"});
}

TEST_F(InstrumentReport, FitsTheWavelengthScaleOfALineLamp)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const auto run = runProgram("--calibrate-wavelength " + quoted(file("hgar.csv"))
                                + " --lamp hg-ar --match-tolerance 4 --calibration " + quoted(file("cal.json"))
                                + " --format json");
    expectOutput(run, 0, {"\"wavelength_fit\"", "\"rms\"", "\"coefficients\"", "546.074", "763.511"});
    const auto two = runProgram("--calibrate-wavelength " + quoted(file("hgar.csv"))
                                + " --lamp kr --match-tolerance 4 --calibration " + quoted(file("cal.json")));
    expectOutput(two, 1, {"too few emission lines matched"});
}

TEST_F(InstrumentReport, DrawsTheResidualsOfTheWavelengthFit)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const QString folder = file("plots");
    const auto run = runProgram("--calibrate-wavelength " + quoted(file("hgar.csv"))
                                + " --lamp hg-ar --match-tolerance 4 --calibration " + quoted(file("cal.json"))
                                + " --plot " + quoted(folder));
    if (run.output.find("cairo") != std::string::npos)
        GTEST_SKIP() << "the program is built without pictures";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const QStringList charts = QDir(folder).entryList({QStringLiteral("*wavelength-fit.svg")}, QDir::Files);
    EXPECT_EQ(charts.size(), 1) << run.output;
}

TEST_F(InstrumentReport, RefusesWhatItCannotProcess)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    struct Case {
        const char *name;
        std::string arguments;
        int exitCode;
        const char *printed;
    } cases[] = {
        {"no calibration", "--process " + quoted(file("lamp.csv")), 1, "--process needs --calibration"},
        {"another detector", "--process " + quoted(file("lamp.csv")) + " --calibration " + quoted(file("other.json")),
         1, "calibration"},
        {"missing calibration", "--process " + quoted(file("lamp.csv")) + " --calibration " + quoted(file("none.json")),
         1, "file error"},
        {"unknown gas", "--calibrate-wavelength " + quoted(file("hgar.csv")) + " --lamp hg-he --coefficients 360,0.8",
         1, "--lamp names its gases"},
        {"no initial scale", "--calibrate-wavelength " + quoted(file("hgar.csv")), 1, "needs an initial scale"},
        {"order 9", "--calibrate-wavelength " + quoted(file("hgar.csv")) + " --coefficients 360,0.8 --order 9", 1,
         "--order is a whole number"},
    };
    for (const Case &c : cases)
        expectOutput(runProgram(c.arguments), c.exitCode, {c.printed});
}

} // namespace
