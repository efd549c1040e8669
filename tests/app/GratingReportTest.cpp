// The --grating mode of the lumetra report program: the wavelength table of
// the README's example and the options it refuses. The program is run as a
// user would.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

// The README's example: a 600 lines/mm grating 100 mm from 2048 pixels of
// 14 um, 700 nm aligned on pixel 1024.
const std::string kExample = "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 --pixels 2048 "
                             "--normal-angle -12.5 --zero-order-angle -11.5 --alignment-wavelength 700 "
                             "--alignment-pixel 1024 --range 350,1050 --every 256";

struct ReportCase {
    const char *name;
    std::string options;
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class GratingReport : public testing::TestWithParam<ReportCase>
{};

TEST_P(GratingReport, PrintsTheTableOrRefuses)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ReportCase &c = GetParam();
    const ProgramRun run = runProgram(c.options);
    LumetraTest::expectOutput(run, c.exitCode, c.printed, c.notPrinted);
}

const std::string kHeader = "pixel  position/mm  wavelength/nm  dispersion/(nm/pixel)";

INSTANTIATE_TEST_SUITE_P(
    Grating, GratingReport,
    testing::Values(
        // Wavelengths as the grating equation gives them
        // (tests/grating/data/grating_reference.txt, geometry "forward").
        ReportCase{
            "readme_example",
            kExample,
            0,
            {"== grating (forward, 600 lines/mm, 2048 pixels)", kHeader, "detector            465.4522 to 926.6134 nm",
             "       0    -13.90637       465.4522               0.228175",
             "    1024      0.42963       700.0000               0.227579", "    1536      7.59763       815.2463",
             "    2047     14.75163       926.6134"},
            {"n/a", "    1025 "}},
        // Reversed mirrors the detector: same wavelengths, positions and
        // dispersion of the other sign.
        ReportCase{"reversed",
                   "--grating --configuration reversed --distance 100 --lines-per-mm 600 --pixel-width 0.014 "
                   "--pixels 2048 --normal-angle 12.5 --zero-order-angle -11.5 --alignment-wavelength 700 "
                   "--alignment-pixel 1024 --every 1024",
                   0,
                   {"== grating (reversed,", "       0     13.90637       465.4522              -0.228175",
                    "    2047    -14.75163       926.6134"},
                   {"nominal range"}},
        ReportCase{"every_pixel_and_the_last",
                   "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 --pixels 8 "
                   "--alignment-wavelength 500 --every 3",
                   0,
                   {"\n       0 ", "\n       3 ", "\n       6 ", "\n       7 "},
                   {"\n       1 ", "\n       5 "}},
        ReportCase{"centered_needs_range",
                   "--grating --configuration centered --distance 100 --lines-per-mm 600 --pixel-width 0.014 "
                   "--pixels 16 --alignment-wavelength 600",
                   2,
                   {"lumetra: --configuration centered needs --range"},
                   {kHeader}},
        ReportCase{"centered",
                   "--grating --configuration centered --range 400,800 --distance 100 --lines-per-mm 600 "
                   "--pixel-width 0.014 --pixels 3 --alignment-wavelength 600 --alignment-pixel 1",
                   0,
                   {"its middle on the detector at 600.0000 nm", "       1      0.00000       600.0000"},
                   {}},
        // Beyond the zero order there is no first-order wavelength.
        ReportCase{"zero_order_on_the_detector",
                   "--grating --configuration reversed --distance 100 --lines-per-mm 600 --pixel-width 0.014 "
                   "--pixels 2048 --zero-order-angle 10 --alignment-wavelength 30 --alignment-pixel 1024 "
                   "--every 512",
                   0,
                   {"       0     -5.19077            n/a                    n/a",
                    "    1024    -19.52677        30.0000", "n/a: no first-order wavelength reaches that pixel"},
                   {}},
        ReportCase{"alignment_not_diffracted",
                   "--grating --distance 100 --lines-per-mm 2400 --pixel-width 0.014 --pixels 4 "
                   "--alignment-wavelength 700",
                   1,
                   {"the alignment wavelength does not reach the detector in first order"},
                   {kHeader}},
        ReportCase{"missing_distance",
                   "--grating --lines-per-mm 600 --pixel-width 0.014 --pixels 4 "
                   "--alignment-wavelength 700",
                   2,
                   {"lumetra: --grating needs --distance"},
                   {kHeader}},
        ReportCase{"zero_distance",
                   "--grating --distance 0 --lines-per-mm 600 --pixel-width 0.014 --pixels 4 "
                   "--alignment-wavelength 700",
                   2,
                   {"must be positive"},
                   {kHeader}},
        ReportCase{"nan_angle",
                   "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 --pixels 4 "
                   "--alignment-wavelength 700 --normal-angle nan",
                   2,
                   {"lumetra: --normal-angle must be a finite number"},
                   {kHeader}},
        ReportCase{"too_many_pixels",
                   "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 "
                   "--pixels 40000 --alignment-wavelength 700",
                   2,
                   {"--pixels must be a whole number from 1 to 32767"},
                   {kHeader}},
        ReportCase{"fractional_pixels",
                   "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 "
                   "--pixels 2.5 --alignment-wavelength 700",
                   2,
                   {"--pixels must be a whole number"},
                   {kHeader}},
        ReportCase{"unknown_configuration",
                   "--grating --distance 100 --lines-per-mm 600 --pixel-width 0.014 "
                   "--pixels 4 --alignment-wavelength 700 --configuration sideways",
                   2,
                   {"--configuration must be centered, reversed or forward"},
                   {kHeader}},
        ReportCase{"reversed_range", kExample + " --range 1050,350", 2, {"--range must be START,END"}, {kHeader}},
        ReportCase{
            "with_a_spectrum", kExample + " some.spd", 2, {"--grating reports on the grating alone"}, {kHeader}}),
    LumetraTest::CaseName());

} // namespace
