// The lumetra report program's output on every bundled sample, compared with
// the outputs committed in data/ (the source folder written as <source>). They
// hold the figures the program prints to what they were when the library's
// numeric kernels were gathered into one internal layer. After a change that
// is meant to alter the report, rewrite them with LUMETRA_UPDATE_FIXTURES=1
// and commit them with the change.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

struct ReportCase {
    const char *fixture;
    const char *arguments; // <samples> stands for the bundled samples' folder
};

std::ostream &operator<<(std::ostream &os, const ReportCase &c)
{
    return os << c.fixture;
}

const ReportCase kCases[] = {
    {"report_samples.txt", ""},
    {"report_flicker.txt", "--flicker <samples>/led_mains_ripple.csv"},
    {"report_response.txt", "--response <samples>/display_step.csv"},
    {"report_gamma.txt", "--gamma <samples>/display_gray_ramp.xyz"},
    {"report_spectra.txt", "<samples>/cie_illuminant_f2.spd <samples>/cie_illuminant_d65.spd"},
    // The uncertainty of every figure of an absolute spectrum by the GUM,
    // and by a Monte Carlo run of few trials (the generator's seed makes the
    // draws, and so the figures, the same on every run and any number of
    // threads).
    {"report_uncertainty_gum.txt",
     "--quantity irradiance --u-noise 0.5% --u-scale 1% --u-wavelength 0.2nm --u-smooth 1%"
     " <samples>/cie_illuminant_f2.spd"},
    {"report_uncertainty_montecarlo.txt",
     "--quantity irradiance --u-noise 0.5% --u-scale 1% --u-wavelength 0.2nm --u-smooth 1%"
     " --u-method monte-carlo --u-trials 300 --u-seed 1 <samples>/cie_illuminant_f2.spd"},
    // A certificate's lamp spectrum with its uncertainty column U (k=2) / %.
    {"report_certificate.txt", "--quantity irradiance <samples>/lamp_certificate.csv"},
    {"report_grating.txt",
     "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 --pixels 2048"
     " --normal-angle -12.5 --zero-order-angle -11.5 --alignment-wavelength 700"
     " --alignment-pixel 1024 --range 350,1050 --every 256"},
};

[[maybe_unused]] void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

class ReportFixture : public testing::TestWithParam<ReportCase>
{};

TEST_P(ReportFixture, PrintsTheCommittedOutput)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#else
    const std::string source = LUMETRA_SOURCE_DIR;
    std::string arguments = GetParam().arguments;
    replaceAll(arguments, "<samples>", source + "/data/samples");
    const LumetraTest::ProgramRun run = LumetraTest::runProgram(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string output = run.output;
    replaceAll(output, source, "<source>");

    const std::string path = source + "/tests/app/data/" + GetParam().fixture;
    if (std::getenv("LUMETRA_UPDATE_FIXTURES")) {
        std::ofstream(path, std::ios::binary) << output;
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(stored.str(), output) << "the report differs from " << path;
#endif
}

INSTANTIATE_TEST_SUITE_P(BundledSamples, ReportFixture, testing::ValuesIn(kCases));

} // namespace
