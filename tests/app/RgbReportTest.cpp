// The sRGB section and the --gamma mode of the lumetra report program, run
// as a user would.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

using namespace std::string_literals;

// A gray ramp of Y = 0.5 + 100 (L / top)^2.2 at the drive levels L (X and Z
// of the same law at 0.95 and 1.09 times), after the header; with the level
// in the first column when withLevels. The data follow gamma 2.2 exactly.
std::string ramp(const std::vector<double> &levels, double top, bool withLevels, const std::string &header = "")
{
    std::string text = header;
    char row[160];
    for (const double level : levels) {
        const double y = 100 * std::pow(level / top, 2.2);
        if (withLevels)
            std::snprintf(row, sizeof row, "%.6g,%.17g,%.17g,%.17g\n", level, 0.45 + 0.95 * y, 0.5 + y,
                          0.55 + 1.09 * y);
        else
            std::snprintf(row, sizeof row, "%.17g %.17g %.17g\n", 0.45 + 0.95 * y, 0.5 + y, 0.55 + 1.09 * y);
        text += row;
    }
    return text;
}

// 0-100 % in 10 % steps as an 8-bit display is driven: rounded, not the
// (i · 255) div 10 of the equally spaced rule.
const std::vector<double> kRounded{0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
const std::vector<double> kPercent{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
const std::vector<double> kFraction{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};

struct ReportCase {
    const char *name;
    std::string options; // "{file}" stands for a scratch file holding fileText
    int exitCode;
    std::vector<std::string> printed;
    std::string fileText;
};

// A scratch file of this process (ctest runs the cases side by side).
std::string withScratchFile(const ReportCase &c)
{
    std::string options = c.options;
    const std::string::size_type at = options.find("{file}");
    if (at == std::string::npos)
        return options;
    const std::string path = testing::TempDir() + "lumetra_ramp_" + std::to_string(getpid()) + ".xyz";
    std::ofstream(path) << c.fileText;
    return options.replace(at, 6, "'" + path + "'");
}

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class RgbReport : public testing::TestWithParam<ReportCase>
{};

TEST_P(RgbReport, PrintsOrRefuses)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ReportCase &c = GetParam();
    const ProgramRun run = runProgram(withScratchFile(c));
    LumetraTest::expectOutput(run, c.exitCode, c.printed);
}

const std::string kSamples = LUMETRA_SOURCE_DIR "/data/samples/";

INSTANTIATE_TEST_SUITE_P(
    Rgb, RgbReport,
    testing::Values(
        // The bundled ramp follows gamma 2.18, 2.20 and 2.25 with 0.02 % noise.
        ReportCase{"sample_ramp",
                   "--gamma '" + kSamples + "display_gray_ramp.xyz'",
                   0,
                   {"levels              18", "gamma X             2.180", "gamma Y             2.200",
                    "gamma Z             2.250"},
                   ""},
        ReportCase{"ramp_with_commas", "--gamma {file}", 0, {"levels              3\n"}, "0,0,0\n1, 2, 3\n4,8,16\n"},
        ReportCase{"value_below_black",
                   "--gamma {file}",
                   0,
                   {"gamma Z             none (a value at or below the black row)"},
                   "1 1 1\n2 2 0.5\n3 3 3\n"},
        ReportCase{"two_rows", "--gamma {file}", 1, {"too few rows"}, "# only two\n0 0 0\n1 1 1\n"},
        ReportCase{"not_numbers", "--gamma {file}", 1, {"line 2: not three numbers X Y Z"}, "0 0 0\n1 nan 1\n"},
        ReportCase{"missing_file", "--gamma /nonexistent/ramp.xyz", 1, {"cannot open"}, ""},
        // A line is read whole or the file is refused: text after a NUL byte
        // is not dropped, and a line over the limit is not split into rows
        // (this one into "1 1 12" and "5 5 5").
        ReportCase{
            "nul_in_line", "--gamma {file}", 1, {"line 2 holds a NUL byte"}, "0 0 0\n1 1 1\0 9\n2 2 2\n4 4 4\n"s},
        ReportCase{"overlong_line",
                   "--gamma {file}",
                   1,
                   {"line 2 is longer than 4096 bytes"},
                   "0 0 0\n" + std::string(4089, ' ') + "1 1 125 5 5\n2 2 2\n"},
        // A level column gives the levels the fit uses (it read 2.175 for
        // these rounded levels by the equally spaced rule); three columns
        // keep that rule.
        ReportCase{"rounded_levels",
                   "--gamma {file}",
                   0,
                   {"gamma X             2.200", "gamma Y             2.200", "gamma Z             2.200",
                    "levels of column 1 (0 … 255)"},
                   ramp(kRounded, 255, true, "level,X,Y,Z\n")},
        ReportCase{"rounded_levels_without_level_column",
                   "--gamma {file}",
                   0,
                   {"gamma Y             2.173", "over the levels 0 … 255"},
                   ramp(kRounded, 255, false)},
        ReportCase{"percent_levels",
                   "--gamma {file}",
                   0,
                   {"gamma Y             2.200", "(percent)"},
                   ramp(kPercent, 100, true, "level (%),X,Y,Z\n")},
        ReportCase{"fraction_levels_without_header",
                   "--gamma {file}",
                   0,
                   {"gamma Y             2.200", "(0 … 1)"},
                   ramp(kFraction, 1, true)},
        ReportCase{
            "level_column_last",
            "--gamma {file}",
            0,
            {"gamma Y             2.200", "column 4"},
            "X;Y;Z;Level\n0.45000000000000001;0.5;0.55000000000000004;0\n4.9886965878362108;5.2775753556170644;5.7575571376226007;64\n21.304373217112449;22.451971807486789;24.477649270160601;128\n95.450000000000003;100.5;109.55000000000001;255\n"},
        ReportCase{"level_not_above_black",
                   "--gamma {file}",
                   1,
                   {"the level 0 of row 2 is not above the black row's 0"},
                   "0,0,0,0\n0,1,1,1\n255,2,2,2\n"},
        ReportCase{"four_columns_then_three",
                   "--gamma {file}",
                   1,
                   {"line 2: not four numbers (a level and X Y Z)"},
                   "0,0,0,0\n1,1,1\n"},
        ReportCase{"gamma_with_spectra",
                   "--gamma x.xyz '" + kSamples + "cie_illuminant_a.spd'",
                   2,
                   {"--gamma reports on the gray ramp alone"},
                   ""},
        // D65 is the sRGB white: (1, 1, 1) within the spectral D65's
        // difference from the chromaticity (0.3127, 0.3290).
        ReportCase{"d65_spectrum",
                   "'" + kSamples + "cie_illuminant_d65.spd'",
                   0,
                   {"linear RGB          1.000", "companded RGB       1.000", "inside gamut        yes",
                    "below 0             no", "above 1             yes"},
                   ""},
        ReportCase{"illuminant_a",
                   "'" + kSamples + "cie_illuminant_a.spd'",
                   0,
                   {"linear RGB          1.845", "inside gamut        yes"},
                   ""}),
    LumetraTest::CaseName());

// Standard input is a pipe, at its end for Qt before its first data has
// arrived: the ramp was read as an empty file ("too few rows").
TEST(RgbReportInput, ReadsTheRampFromStandardInput)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ProgramRun run = runProgram("--gamma /dev/stdin", kSamples + "display_gray_ramp.xyz");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("gamma X             2.180"), std::string::npos) << run.output;
}

} // namespace
