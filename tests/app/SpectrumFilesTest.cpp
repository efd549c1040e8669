// The spectrum files of the lumetra report program, read or refused as a
// user meets them: column options counted from 1, the amplitudes' unit from
// --unit, --scale or the file, IES TM-27 XML read and written. The program is
// run on files written to a scratch folder.

#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

// 1 per nm-step of 5 nm over 380-780 nm under a header naming the unit.
std::string flat(const std::string &header)
{
    std::string text = header + "\n";
    for (int w = 380; w <= 780; w += 5)
        text += std::to_string(w) + ";1\n";
    return text;
}

const std::string kTm27 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<IESTM2714 xmlns=\"iestm2714\" version=\"1.0\">\n"
                          "  <Header><Description>lab lamp</Description></Header>\n"
                          "  <SpectralDistribution>\n"
                          "    <SpectralQuantity>W/(m^2*nm)</SpectralQuantity>\n"
                          "    <SpectralData wavelength=\"380\">1</SpectralData>\n"
                          "    <SpectralData wavelength=\"580\">1</SpectralData>\n"
                          "    <SpectralData wavelength=\"780\">1</SpectralData>\n"
                          "  </SpectralDistribution>\n"
                          "</IESTM2714>\n";

struct FileCase {
    const char *name;
    std::string file;    // written to a scratch file given as the input
    const char *options; // further arguments
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpectrumFiles : public testing::TestWithParam<FileCase>
{};

TEST_P(SpectrumFiles, ReadsOrRefuses)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lamp.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file.data(), static_cast<qint64>(c.file.size()));
    file.close();
    const ProgramRun run = runProgram(std::string(c.options) + " '" + path.toStdString() + "'");
    LumetraTest::expectOutput(run, c.exitCode, c.printed, c.notPrinted);
}

const std::string kUnreadable = "not read (see standard error)";

// Y of 0.01 W/(m²·nm) at every 5 nm step: 683.002 lm/W × 0.01 × 5 nm × the
// sum of the CIE 1931 ȳ at 5 nm over 380-780 nm (21.3714, CIE 15:2004
// Table T.4).
const std::string kLux = "Y (illuminance)     729.83";

INSTANTIATE_TEST_SUITE_P(
    Program, SpectrumFiles,
    testing::Values(
        // Columns count from 1 in the options and in the messages ("no value
        // column 8" answered --columns 9).
        FileCase{"column_beyond_the_file",
                 "380,1\n385,2\n",
                 "--columns 9",
                 1,
                 {"no value column 9: the rows have 2 columns", kUnreadable},
                 {}},
        FileCase{"wavelength_column_as_value",
                 "380,1\n385,2\n",
                 "--columns 1",
                 1,
                 {"value column 1 is the wavelength column", kUnreadable},
                 {}},
        FileCase{"chosen_wavelength_column_as_value",
                 "1,380\n2,385\n",
                 "--wavelength-column 2 --columns 2",
                 1,
                 {"value column 2 is the wavelength column"},
                 {}},
        // The unit of a header is used and said; --unit comes first; --scale
        // multiplies after it.
        FileCase{
            "unit_in_header",
            flat("nm;E [\xC2\xB5W/cm\xC2\xB2/nm]"),
            "--quantity irradiance",
            0,
            {"amplitudes          \xC2\xB5W/cm\xC2\xB2/nm (named by the file), amplitudes multiplied by 0.01", kLux},
            {kUnreadable}},
        FileCase{"unit_in_windows_1252_header",
                 flat("nm;E [\xB5W/cm\xB2/nm]"),
                 "--quantity irradiance",
                 0,
                 {kLux},
                 {kUnreadable}},
        FileCase{"unit_option",
                 flat("nm;E"),
                 "--quantity irradiance --unit uW/cm2/nm",
                 0,
                 {"amplitudes          uW/cm2/nm (--unit)", kLux},
                 {}},
        FileCase{
            "unit_option_over_header", flat("nm;E [W/m2/nm]"), "--quantity irradiance --unit uW/cm2/nm", 0, {kLux}, {}},
        FileCase{"scale_option",
                 flat("nm;E"),
                 "--quantity irradiance --scale 0.01",
                 0,
                 {"amplitudes          amplitudes multiplied by 0.01", kLux},
                 {}},
        FileCase{"unknown_header_unit_kept",
                 flat("nm;E [counts]"),
                 "",
                 0,
                 {"counts (named by the file; not a unit converted, amplitudes kept)"},
                 {}},
        FileCase{"unknown_unit_option", flat("nm;E"), "--unit furlongs", 2, {"--unit is a spectral irradiance"}, {}},
        FileCase{"zero_scale", flat("nm;E"), "--scale 0", 2, {"--scale must be a positive number"}, {}},
        // IES TM-27 XML ("no data rows"); other XML says what is read.
        FileCase{"tm27",
                 kTm27,
                 "",
                 0,
                 {"== lab lamp", "W/(m^2*nm) (named by the file)", "points              3"},
                 {kUnreadable}},
        FileCase{"other_xml",
                 "<?xml version=\"1.0\"?>\n<spectrum/>\n",
                 "",
                 1,
                 {"line 2: XML spectral file: only IES TM-27 is read", kUnreadable},
                 {"no data rows"}}),
    LumetraTest::CaseName());

// --write-tm27 writes what the reader reads back: the same figures.
TEST(SpectrumFilesTm27, WrittenFileReadsBackToTheSameReport)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string d65 = std::string(LUMETRA_SOURCE_DIR) + "/data/samples/cie_illuminant_d65.spd";
    const std::string xml = dir.filePath(QStringLiteral("d65.xml")).toStdString();
    const ProgramRun written = runProgram("--format json --write-tm27 '" + xml + "' '" + d65 + "'");
    ASSERT_EQ(written.exitCode, 0) << written.output;
    const ProgramRun again = runProgram("--format json '" + xml + "'");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::string cct = "\"cct\": {";
    const auto figure = [&cct](const std::string &output) {
        const std::string::size_type at = output.find(cct);
        return at == std::string::npos ? std::string() : output.substr(at, output.find('}', at) - at);
    };
    EXPECT_FALSE(figure(written.output).empty()) << written.output;
    EXPECT_EQ(figure(again.output), figure(written.output));
    EXPECT_NE(again.output.find("\"format\": \"IES TM-27\""), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("\"name\": \"CIE standard illuminant D65\""), std::string::npos) << again.output;

    // Several spectra go to FILE-1.xml, FILE-2.xml.
    const std::string a = std::string(LUMETRA_SOURCE_DIR) + "/data/samples/cie_illuminant_a.spd";
    const ProgramRun two = runProgram("--write-tm27 '" + xml + "' '" + d65 + "' '" + a + "'");
    ASSERT_EQ(two.exitCode, 0) << two.output;
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("d65-1.xml"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("d65-2.xml"))));

    const ProgramRun withWaveform = runProgram("--write-tm27 '" + xml + "' --flicker x.csv");
    EXPECT_EQ(withWaveform.exitCode, 2) << withWaveform.output;
}

} // namespace
