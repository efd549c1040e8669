// The --f1prime mode of the lumetra report program: both f1′ of a detector's
// responsivity file, labelled, in text, JSON and CSV, and what it prints when
// a figure cannot be had. The expected figures are those of the independent
// numpy implementation in scripts/f1prime_reference.py.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "ProgramRun.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/StandardTables.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

// "nm,head" rows of V(λ) (1 + tilt (λ - 555)) + offset on start ... end at 5 nm.
std::string detectorFile(double start, double end, double tilt, double offset = 0.0)
{
    const Lumetra::Spectrum v = Lumetra::Spectrum(start, end, 5, 1.0) * Lumetra::StandardTables::yBar(Lumetra::CIE1931);
    std::string text = "nm,head\n";
    for (int i = 0; i < v.length(); ++i) {
        const double w = start + 5.0 * i;
        text += std::to_string(w) + "," + std::to_string(v.at(i) * (1 + tilt * (w - 555)) + offset) + "\n";
    }
    return text;
}

struct Case {
    const char *name;
    std::string file;    // written to a scratch file given with --f1prime
    std::string options; // further arguments
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class F1PrimeReport : public testing::TestWithParam<Case>
{};

TEST_P(F1PrimeReport, PrintsBothF1Prime)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const Case &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("detector.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file.data(), static_cast<qint64>(c.file.size()));
    file.close();
    const ProgramRun run = runProgram(c.options + " --f1prime '" + path.toStdString() + "'");
    LumetraTest::expectOutput(run, c.exitCode, c.printed, c.notPrinted);
}

const std::string kTilted = detectorFile(380, 780, 0.004);
const std::string kSamples = std::string(LUMETRA_SOURCE_DIR) + "/data/samples/";

INSTANTIATE_TEST_SUITE_P(
    F1Prime, F1PrimeReport,
    testing::Values(
        // numpy: 13.1138 % by ISO/CIE 19476, 13.1055 % by band sums.
        Case{"tilted_detector",
             kTilted,
             "",
             0,
             {"== detector: head (detector)", "f1′ ISO/CIE 19476   13.114 % (normalised with CIE illuminant A)",
              "f1′ band sums       13.105 % (380 … 780 nm)"},
             {"warning"}},
        Case{"json",
             kTilted,
             "--format json",
             0,
             {"\"kind\": \"f1prime\"", "\"f1_prime_iso19476\": {", "\"value\": 13.1138", "\"f1_prime_band_sums\": {",
              "\"value\": 13.1054"},
             {}},
        Case{"csv",
             kTilted,
             "--format csv",
             0,
             {",f1prime,f1prime,f1_prime_iso19476,13.1138", ",f1prime,f1prime,f1_prime_band_sums,13.1054"},
             {}},
        Case{"v_itself", detectorFile(380, 780, 0.0), "", 0, {"f1′ ISO/CIE 19476   0.000 %"}, {}},
        Case{"narrow_grid",
             detectorFile(450, 650, 0.0),
             "",
             0,
             {"warning: ", "the grid does not span 380 … 780 nm: V(λ) outside it is not counted"},
             {}},
        Case{"with_spectra",
             kTilted,
             kSamples + "cie_illuminant_a.spd",
             2,
             {"--f1prime reports on the detector file alone"},
             {"f1′ ISO/CIE 19476"}},
        Case{"with_flicker",
             kTilted,
             "--flicker " + kSamples + "led_mains_ripple.csv",
             2,
             {"--f1prime reports on the detector file alone"},
             {}}),
    LumetraTest::CaseName());

// A dark detector has no ISO figure and says why (its band sums scale by 1
// and read 100 %); a missing file is an input error.
TEST(F1PrimeReport, SaysWhyAFigureIsMissing)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dark = dir.filePath(QStringLiteral("dark.csv"));
    QFile file(dark);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nm,head\n380,0\n385,0\n390,0\n395,0\n");
    file.close();
    LumetraTest::expectOutput(
        runProgram("--f1prime '" + dark.toStdString() + "'"), 0,
        {"f1′ ISO/CIE 19476   none (the detector does not respond to illuminant A within the range of V(λ))",
         "f1′ band sums       100.000 %"});
    LumetraTest::expectOutput(
        runProgram("--f1prime '" + dir.filePath(QStringLiteral("missing.csv")).toStdString() + "'"), 1,
        {"cannot open"});
}

} // namespace
