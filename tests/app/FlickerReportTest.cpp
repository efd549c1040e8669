// The flicker section of the lumetra report program: which waveform files it
// refuses, and what it prints when a figure cannot be had. The program is run
// as a user would, on files written to a scratch folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

using namespace std::string_literals;

// 200 samples at 1000 Hz of level + 50 sin(2 pi 20 t): four whole cycles a
// spectrum bin apart from nothing else.
std::string waveform(double level)
{
    std::string text = "# rate: 1000\nvalue\n";
    for (int i = 0; i < 200; ++i)
        text += std::to_string(level + 50 * std::sin(2 * 3.141592653589793 * 20 * i / 1000.0)) + "\n";
    return text;
}

// 22 s at 1000 Hz of 1 + depth sin(2 pi 8.8 t): depth 0.00315 is the sine
// of unit sensation of the short-term flicker severity (maximum Pinst 1, PstLM
// 0.712 over the 2 s after the 20 s the filters settle in).
std::string slowFlicker(double depth)
{
    std::string text = "# rate: 1000\nvalue\n";
    for (int i = 0; i < 22000; ++i)
        text += std::to_string(1 + depth * std::sin(2 * 3.141592653589793 * 8.8 * i / 1000.0)) + "\n";
    return text;
}

// 2000 samples at 20 kHz of 400 (1 + 0.1 sin(2 pi 100 t)): a 100 Hz sine at
// percent flicker 10 %, as a flicker meter exports it. After the head
// lines, each row holds the time in units of timeUnit seconds (no time
// column for 0) and the sample, with the separator and the decimal mark.
std::string meterExport(const std::string &head, char separator, bool decimalComma, double timeUnit)
{
    std::string text = head;
    char buffer[64];
    for (int i = 0; i < 2000; ++i) {
        const double t = i / 20000.0;
        std::string row;
        if (timeUnit > 0) {
            std::snprintf(buffer, sizeof buffer, "%.6f", t / timeUnit);
            row = buffer + std::string(1, separator);
        }
        std::snprintf(buffer, sizeof buffer, "%.4f", 400 * (1 + 0.1 * std::sin(2 * 3.141592653589793 * 100 * t)));
        row += buffer;
        if (decimalComma)
            for (char &c : row)
                c = c == '.' ? ',' : c;
        text += row + "\n";
    }
    return text;
}

struct ReportCase {
    const char *name;
    std::string file;    // written to a scratch file given with --flicker
    const char *options; // further arguments
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class FlickerReport : public testing::TestWithParam<ReportCase>
{};

TEST_P(FlickerReport, PrintsWhatTheFileHolds)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const ReportCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("waveform.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file.data(), static_cast<qint64>(c.file.size()));
    file.close();

    const ProgramRun run = runProgram(std::string(c.options) + " --flicker '" + path.toStdString() + "'");
    LumetraTest::expectOutput(run, c.exitCode, c.printed, c.notPrinted);
}

const std::string kUnreadable = "not read (see standard error)";
const std::string kRateMessage = "lumetra: the sampling rate must be a positive number of hertz";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Flicker, FlickerReport,
    testing::Values(
        ReportCase{"modulated", waveform(100), "", 0,
                   {"flicker frequency", "percent flicker", "flicker level       -", " dB (JEITA weighted"},
                   {kUnreadable, "undefined"}},
        // A non-finite sample is refused wherever it stands; before the first
        // sample it is not taken for a column header either.
        ReportCase{"nan_sample", "# rate: 1000\nvalue\n1\n2\nnan\n3\n", "", 1,
                   {"line 5 holds a value that is not a finite number", kUnreadable},
                   {"flicker frequency"}},
        ReportCase{"infinite_first_sample", "# rate: 1000\ninf\n1\n2\n", "", 1,
                   {"line 2 holds a value that is not a finite number", kUnreadable},
                   {}},
        ReportCase{"overflowing_time", "time_s,amplitude\n0,1\n1e400,2\n0.002,3\n", "", 1,
                   {"line 3 holds a value that is not a finite number", kUnreadable},
                   {}},
        ReportCase{"negative_infinite_sample", "# rate: 1000\n1\n-inf\n", "", 1,
                   {"line 3 holds a value that is not a finite number", kUnreadable},
                   {}},
        // The weighted level is relative to the DC level, and a negative
        // level leaves it without meaning: it is not printed as a number.
        ReportCase{"negative_dc_level", waveform(-100), "", 0,
                   {"flicker frequency", "flicker level       none (the DC level is not positive)"},
                   {" dB", kUnreadable}},
        // A line is read whole or the file is refused: text after a NUL
        // byte is not dropped, and an over-long line is not buffered whole.
        ReportCase{"nul_in_line", "# rate: 1000\nvalue\n1\n2\0junk\n3\n"s, "", 1,
                   {"line 4 holds a NUL byte", kUnreadable},
                   {"flicker frequency"}},
        ReportCase{"overlong_line", "# rate: 1000\nvalue\n1\n" + std::string(100000, ' ') + "2\n3\n", "", 1,
                   {"line 4 is longer than 65536 bytes", kUnreadable},
                   {"flicker frequency"}},
        // A decimal comma split each sample into two columns without a word
        // (a DC level of 626575 from the last column); the header's one
        // column settles it.
        ReportCase{"decimal_comma_under_a_header", "# rate: 1000\nvalue\n100,5\n200,25\n100,5\n", "", 0,
                   {"mean (DC level)     133.75"}, {kUnreadable}},
        ReportCase{"decimal_comma_without_header", "# rate: 1000\n100,5\n200,25\n100,5\n", "", 1,
                   {"line 2, \"100,5\", reads as one number (100.5) or as 2 numbers separated by comma", kUnreadable},
                   {"flicker frequency"}},
        ReportCase{"decimal_comma_chosen", "# rate: 1000\n100,5\n200,25\n100,5\n", "--decimal comma", 0,
                   {"mean (DC level)     133.75"}, {kUnreadable}},
        ReportCase{"comma_separator_chosen", "# rate: 1000\n100,5\n200,25\n100,5\n", "--separator comma", 0,
                   {"mean (DC level)     11.6667"}, {kUnreadable}},
        // Flicker meters' exports. The German one was read as 4700 Hz at
        // 69.6 % without a word; the headers with units were refused.
        ReportCase{"semicolon_decimal_comma_units",
                   meterExport("Zeit [s];Beleuchtungsst\xC3\xA4rke [lx]\n", ';', true, 1), "", 0,
                   {"sampling rate       20000 Hz", "percent flicker (cycle mean) 10.000 %", "mean (DC level)     400"},
                   {kUnreadable}},
        ReportCase{"windows_1252_header", meterExport("Zeit [s];Beleuchtungsst\xE4rke [lx]\n", ';', true, 1), "", 0,
                   {"sampling rate       20000 Hz", "percent flicker (cycle mean) 10.000 %"}, {kUnreadable}},
        ReportCase{"units_in_brackets", meterExport("Time [s],Illuminance [lx]\n", ',', false, 1), "", 0,
                   {"sampling rate       20000 Hz", "percent flicker (cycle mean) 10.000 %"}, {kUnreadable}},
        ReportCase{"unit_without_blank", meterExport("Time[s]\tvalue\n", '\t', false, 1), "", 0,
                   {"sampling rate       20000 Hz"}, {kUnreadable}},
        ReportCase{"milliseconds_in_parentheses", meterExport("t (ms);Wert\n", ';', true, 1e-3), "", 0,
                   {"sampling rate       20000 Hz", "percent flicker (cycle mean) 10.000 %"}, {kUnreadable}},
        ReportCase{"unit_after_slash", meterExport("Zeit/s;E/lx\n", ';', true, 1), "", 0,
                   {"sampling rate       20000 Hz"}, {kUnreadable}},
        ReportCase{"microseconds", meterExport("t (\xC2\xB5s)\tE\n", '\t', false, 1e-6), "", 0,
                   {"sampling rate       20000 Hz"}, {kUnreadable}},
        ReportCase{"microseconds_us", meterExport("time_us,amplitude\n", ',', false, 1e-6), "", 0,
                   {"sampling rate       20000 Hz"}, {kUnreadable}},
        ReportCase{"rate_line_with_unit", meterExport("Sampling rate [Hz];20000\nWert\n", ';', true, 0), "", 0,
                   {"sampling rate       20000 Hz", "percent flicker (cycle mean) 10.000 %"}, {kUnreadable}},
        ReportCase{"rate_line_german", meterExport("Abtastrate: 20000\nWert\n", ';', true, 0), "", 0,
                   {"sampling rate       20000 Hz"}, {kUnreadable}},
        ReportCase{"rate_line_in_kilohertz", meterExport("Sample rate: 20 kHz\nvalue\n", ',', false, 0), "", 0,
                   {"sampling rate       20000 Hz"}, {kUnreadable}},
        ReportCase{"rate_option_first", meterExport("Sample rate: 20 kHz\nvalue\n", ',', false, 0), "--rate 10000",
                   0, {"sampling rate       10000 Hz"}, {kUnreadable}},
        ReportCase{"thousands_or_decimal", "# rate: 1000\nvalue\n1,250\n2,500\n1,250\n", "", 1,
                   {"line 3: every comma has three digits after it", kUnreadable}, {"flicker frequency"}},
        ReportCase{"thousands_settled", "# rate: 1000\nvalue\n1,250\n2,500\n1,250\n", "--decimal comma", 0,
                   {"mean (DC level)     1.66667"}, {kUnreadable}},
        ReportCase{"mixed_decimal_marks", "# rate: 1000\nWert\n1,5\n2.5\n", "", 1,
                   {"line 4: a decimal point at line 4 and a decimal comma at line 3", kUnreadable}, {}},
        ReportCase{"header_names_more_columns", "# rate: 1000\nt;a;b\n1;2\n2;3\n", "", 1,
                   {"line 3 has 2 fields where the header names 3 columns", kUnreadable}, {}},
        ReportCase{"rate_thousands_or_decimal", "Abtastrate;20,000\nWert\n1\n2\n", "", 1,
                   {"line 1: the sampling rate \"20,000\" reads as a decimal comma or a thousands separator",
                    kUnreadable},
                   {}},
        ReportCase{"rows_of_different_width", "# rate: 1000\n1 2 3\n4 5\n", "", 1,
                   {"line 3 has 2 fields where the rows before have 3", kUnreadable}, {"flicker frequency"}},
        // The figures of the lighting standards beside the described ones,
        // the SVM against the user's limit, the missed rate said.
        ReportCase{"standards_within_svm_limit", waveform(100), "--svm-limit 0.4", 0,
                   {"  -- flicker standards", "whole cycles        4", "flicker index (IES, mean level) 0.1589",
                    "IEEE 1789 region    above low risk", "IEEE 1789 low risk  no",
                    "SVM                 0.173 (sampling rate below twice the 2 kHz limit: up to 500 Hz only)",
                    "SVM limit           0.400", "SVM within limit    yes"},
                   {kUnreadable}},
        ReportCase{"standards_above_svm_limit", waveform(100), "--svm-limit 0.15", 0, {"SVM within limit    no"}, {}},
        ReportCase{"standards_without_limit", waveform(100), "", 0, {"SVM                 0.173"}, {"SVM limit"}},
        ReportCase{"standards_negative_mean", waveform(-100), "--svm-limit 1", 0,
                   {"flicker index (IES, mean level) none (the mean level is not positive)",
                    "SVM within limit    none (the mean level is not positive)"},
                   {}},
        ReportCase{"zero_svm_limit", waveform(100), "--svm-limit 0", 2,
                   {"lumetra: the SVM limit must be a positive number"}, {"flicker frequency"}},
        ReportCase{"nan_svm_limit", waveform(100), "--svm-limit nan", 2,
                   {"lumetra: the SVM limit must be a positive number"}, {}},
        // The short-term flicker severity against the user's limit; a record
        // within the filters' settling time has none, and says why.
        ReportCase{"pst_within_limit", slowFlicker(0.00315), "--pst-limit 1", 0,
                   {"PstLM               0.712 (over 2.0 s, not the 600 s observation time)",
                    "maximum Pinst       1.000", "PstLM duration      2.0 s", "PstLM limit         1.000",
                    "PstLM within limit  yes", "warning: " },
                   {kUnreadable}},
        ReportCase{"pst_above_limit", slowFlicker(0.005), "--pst-limit 1", 0, {"PstLM within limit  no"}, {}},
        ReportCase{"pst_without_limit", slowFlicker(0.00315), "", 0, {"PstLM               0.712"}, {"PstLM limit"}},
        ReportCase{"pst_record_too_short", waveform(100), "--pst-limit 1", 0,
                   {"PstLM               none (record not longer than the 20 s the filters settle in)",
                    "PstLM within limit  none (record not longer than the 20 s the filters settle in)"},
                   {}},
        ReportCase{"zero_pst_limit", waveform(100), "--pst-limit 0", 2,
                   {"lumetra: the PstLM limit must be a positive number"}, {"flicker frequency"}},
        ReportCase{"infinite_pst_limit", waveform(100), "--pst-limit inf", 2,
                   {"lumetra: the PstLM limit must be a positive number"}, {}},
        ReportCase{"infinite_rate", waveform(100), "--rate inf", 2, {kRateMessage}, {"flicker frequency"}},
        ReportCase{"negative_rate", waveform(100), "--rate -5", 2, {kRateMessage}, {}},
        ReportCase{"nan_rate", waveform(100), "--rate nan", 2, {kRateMessage}, {}},
        // A rate whose sampling interval 1 / rate overflows is no rate.
        ReportCase{"subnormal_rate", waveform(100), "--rate 1e-320", 2, {kRateMessage}, {"flicker frequency"}},
        ReportCase{"subnormal_rate_in_file", "# rate: 1e-320\n1\n2\n1\n2\n", "", 1,
                   {"no sampling rate"}, {"flicker frequency"}}),
    LumetraTest::CaseName());
// clang-format on

// Standard input is a pipe, at its end for Qt before its first data has
// arrived: it was read as an empty file ("not a readable spectrum file").
TEST(ReportProgram, ReadsSpectraAndWaveformsFromStandardInput)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const std::string samples = std::string(LUMETRA_SOURCE_DIR) + "/data/samples/";
    const ProgramRun spectrum = runProgram("/dev/stdin", samples + "cie_illuminant_d65.spd");
    EXPECT_EQ(spectrum.exitCode, 0) << spectrum.output;
    EXPECT_NE(spectrum.output.find("(/dev/stdin)\n  -- spectrum\n  start               300 nm"), std::string::npos)
        << spectrum.output;
    EXPECT_EQ(spectrum.output.find("not read"), std::string::npos) << spectrum.output;

    const ProgramRun flicker = runProgram("--flicker /dev/stdin", samples + "led_mains_ripple.csv");
    EXPECT_EQ(flicker.exitCode, 0) << flicker.output;
    EXPECT_NE(flicker.output.find("samples             1000\n  sampling rate       4000 Hz"), std::string::npos)
        << flicker.output;
    EXPECT_EQ(flicker.output.find(kUnreadable), std::string::npos) << flicker.output;
}

} // namespace
