// The response-time section of the lumetra report program, run as a user
// would on the bundled display step and on files written to a scratch
// folder.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

struct ReportCase {
    const char *name;
    std::string file;    // written to a scratch file given with --response; empty: the bundled step
    const char *options; // further arguments
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class ResponseReport : public testing::TestWithParam<ReportCase>
{};

TEST_P(ResponseReport, PrintsEveryStep)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ReportCase &c = GetParam();
    std::string path = std::string(LUMETRA_SOURCE_DIR) + "/data/samples/display_step.csv";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!c.file.empty()) {
        path = dir.filePath(QStringLiteral("waveform.csv")).toStdString();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file.data(), static_cast<qint64>(c.file.size()));
    }
    const ProgramRun run = runProgram(std::string(c.options) + " --response '" + path + "'");
    LumetraTest::expectOutput(run, c.exitCode, c.printed, c.notPrinted);
}

const std::string kUnreadable = "not read (see standard error)";

INSTANTIATE_TEST_SUITE_P(
    Temporal, ResponseReport,
    testing::Values(
        // Exponential edges with 10-90 % times of 4.394 ms and 2.197 ms,
        // measured within a sample (0.1 ms) despite the noise.
        ReportCase{"bundledStep",
                   "",
                   "",
                   0,
                   {"-- response time: thresholds at 10 % and 90 % of each step", "steps               2",
                    "  1 | 100.198 | 2.009 | 1.8005 | 4.458 | 2.233 | 6.691",
                    "  2 | 100.199 | 1.8005 | 1.8007 | 4.391 | 2.208 | 6.599"},
                   {"Noise iterations", kUnreadable}},
        ReportCase{"workedStep",
                   "value\n0\n0\n10\n20\n100\n100\n20\n0\n0\n",
                   "--rate 1000",
                   0,
                   {"  1 | 100 | 0 | 0 | 1.875 | 1.375 | 3.250"},
                   {}},
        // The record starts and ends high: the first step has no rising edge,
        // the last (marked on the last sample) no falling edge.
        ReportCase{"startsAndEndsHigh",
                   "# rate: 1000\n100\n100\n20\n0\n0\n10\n20\n100\n100\n",
                   "",
                   0,
                   {"  1 | 100 | - | 0 | - | 1.375 | -", "  2 | 100 | 0 | - | 1.875 | - | -"},
                   {kUnreadable}},
        ReportCase{"flat", "# rate: 1000\n5\n5\n5\n5\n", "", 0, {"steps               0"}, {"step | peak"}},
        ReportCase{"noRate", "value\n1\n2\n3\n", "", 1, {"no sampling rate", kUnreadable}, {}},
        ReportCase{"nanSample",
                   "# rate: 1000\n1\nnan\n3\n",
                   "",
                   1,
                   {"line 3 holds a value that is not a finite number", kUnreadable},
                   {}}),
    LumetraTest::CaseName());

TEST(ResponseReport, TheDemoShowsTheBundledStep)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ProgramRun run = runProgram("");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("== response time (bundled display step"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" | 4.458 | 2.233 | 6.691"), std::string::npos) << run.output;
}

} // namespace
