// SpectrumReader: the spectrum files people have, read or refused with a
// reason; the files that Spectrum::fromFile misreads are among the cases.

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <unistd.h>

using Lumetra::MeasureAmbiguous;
using Lumetra::MeasureBadGrid;
using Lumetra::MeasureBadWavelengths;
using Lumetra::MeasureBinaryData;
using Lumetra::MeasureFileError;
using Lumetra::MeasureLineTooLong;
using Lumetra::MeasureMalformed;
using Lumetra::MeasureNoSamples;
using Lumetra::MeasureNoSuchColumn;
using Lumetra::MeasureOk;
using Lumetra::MeasureStatus;
using Lumetra::Spectrum;
using Lumetra::SpectrumReader;
using Status = MeasureStatus;
using Format = SpectrumReader::Format;
using Sep = SpectrumReader::Separator;

namespace {

SpectrumReader readBytes(const QByteArray &bytes, SpectrumReader reader = SpectrumReader())
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    reader.read(&buffer);
    return reader;
}

// A file read as it should be: the first spectrum's grid and some samples.
struct Good {
    const char *name;
    const char *text;
    Format format;
    Sep separator;
    double start, end, delta;
    int spectra;
    double firstValue, lastValue;
    bool resampled;
    const char *firstName;
};

class SpectrumReaderGood : public testing::TestWithParam<Good>
{};

TEST_P(SpectrumReaderGood, ReadsGridAndValues)
{
    const Good &c = GetParam();
    const SpectrumReader r = readBytes(c.text);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    EXPECT_TRUE(r.errorString().isEmpty());
    EXPECT_EQ(r.detectedFormat(), c.format);
    EXPECT_EQ(r.detectedSeparator(), c.separator);
    ASSERT_EQ(r.spectra().size(), c.spectra);
    ASSERT_EQ(r.names().size(), c.spectra);
    const Spectrum s = r.spectra().at(0);
    EXPECT_TRUE(s.isValid());
    EXPECT_DOUBLE_EQ(s.start(), c.start);
    EXPECT_NEAR(s.end(), c.end, 1e-9);
    EXPECT_DOUBLE_EQ(s.delta(), c.delta);
    ASSERT_EQ(s.length(), static_cast<int>(std::lround((c.end - c.start) / c.delta)) + 1);
    ASSERT_EQ(s.data().size(), s.length());
    EXPECT_NEAR(s.data().first(), c.firstValue, 1e-12 * std::fabs(c.firstValue));
    EXPECT_NEAR(s.data().last(), c.lastValue, 1e-12 * std::fabs(c.lastValue));
    EXPECT_EQ(r.resampled(), c.resampled);
    EXPECT_EQ(r.names().at(0).toStdString(), c.firstName);
}

INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, SpectrumReaderGood,
    testing::Values(
        Good{"CommaNoHeader", "380,0.5\n385,0.75\n390,1\n", Format::Delimited, Sep::Comma, 380, 390, 5, 1, 0.5, 1,
             false, ""},
        Good{"CommaHeader", "Wavelength (nm),Irradiance\n380,0.5\n385,0.75\n390,1\n", Format::Delimited, Sep::Comma,
             380, 390, 5, 1, 0.5, 1, false, "Irradiance"},
        Good{"QuotedCrlfTrailingComma", "\"nm\",\"lamp\",\r\n\"380\",\"2\",\r\n\"381\",\"3\",\r\n", Format::Delimited,
             Sep::Comma, 380, 381, 1, 1, 2, 3, false, "lamp"},
        Good{"Tab", "nm\tcounts\n400\t1\n401\t2\n402\t4\n", Format::Delimited, Sep::Tab, 400, 402, 1, 1, 1, 4, false,
             "counts"},
        // Counts above 380 used to read as a grid of 380-1081 nm.
        Good{"CountsAbove380", "380,1200\n381,1500\n382,1700\n383,2000\n", Format::Delimited, Sep::Comma, 380, 383, 1,
             1, 1200, 2000, false, ""},
        // A decimal comma used to shift every later value by one.
        Good{"SemicolonDecimalComma", "Wellenlänge;Wert\n380,5;0,25\n381;0,5\n381,5;1,125\n", Format::Delimited,
             Sep::Semicolon, 380.5, 381.5, 0.5, 1, 0.25, 1.125, false, "Wert"},
        Good{"WhiteSpaceDescending", "# falling scale\n  782.0   3.0\n  781.0   2.0\n  780.0   1.0\n",
             Format::Delimited, Sep::WhiteSpace, 780, 782, 1, 1, 1, 3, false, ""},
        Good{"SpectrometerExport",
             "SpectraSuite Data File\n++++++++++++++++++++++++++++++++++++\nDate: Mon Mar 04 10:12:00 CET 2024\n"
             "Integration Time (usec): 100000 (USB4C01234)\nNumber of Pixels in Processed Spectrum: 3\n"
             ">>>>>Begin Processed Spectral Data<<<<<\n500.00\t10.5\n500.50\t11.5\n501.00\t12.5\n"
             ">>>>>End Processed Spectral Data<<<<<\n",
             Format::Delimited, Sep::Tab, 500, 501, 0.5, 1, 10.5, 12.5, false, ""},
        Good{"TwoValueColumns", "wavelength,a,b\n400,1,10\n410,2,20\n", Format::Delimited, Sep::Comma, 400, 410, 10, 2,
             1, 2, false, "a"},
        Good{"WavelengthColumnByName", "counts,Wavelength\n5,400\n6,401\n", Format::Delimited, Sep::Comma, 400, 401, 1,
             1, 5, 6, false, "counts"},
        // Uneven pixel spacing: resampled onto 0.5 nm from 400.25 to 401.
        Good{"UnevenResampled", "400.1,0\n400.5,4\n401.2,11\n", Format::Delimited, Sep::Comma, 400.5, 401, 0.5, 1, 4, 9,
             true, ""},
        // A 0.5 nm file in the library's own format used to read as 1 nm with
        // the step taken as the first amplitude.
        Good{"OwnFormatHalfNanometre", "lamp\n380,381,0.5\n1\n2\n3\n", Format::SpectrumFile, Sep::Comma, 380, 381, 0.5,
             1, 1, 3, false, "lamp"},
        Good{"OwnFormatWritten", "lamp\n380,390,5\n380,0.25\n385,0.5\n390,1\n", Format::SpectrumFile, Sep::Comma, 380,
             390, 5, 1, 0.25, 1, false, "lamp"},
        Good{"OwnFormatNumericName", "2700\n380,390,5\n380,0.25\n385,0.5\n390,1\n", Format::SpectrumFile, Sep::Comma,
             380, 390, 5, 1, 0.25, 1, false, "2700"},
        Good{"Cgats",
             "CGATS.17\nORIGINATOR \"meter\"\nNUMBER_OF_FIELDS 5\nBEGIN_DATA_FORMAT\n"
             "SAMPLE_ID SAMPLE_NAME SPECTRAL_NM_380 SPECTRAL_NM_390 SPECTRAL_NM_400\nEND_DATA_FORMAT\n"
             "NUMBER_OF_SETS 2\nBEGIN_DATA\n1 \"white tile\" 0.80 0.85 0.90\n2 red 0.10 0.12 0.15\nEND_DATA\n",
             Format::Cgats, Sep::WhiteSpace, 380, 400, 10, 2, 0.8, 0.9, false, "white tile"},
        Good{"CgatsSpectralShortNames",
             "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_400 SPECTRAL_405 SPECTRAL_410\nEND_DATA_FORMAT\n"
             "BEGIN_DATA\nA1 1 2 3\nEND_DATA\n",
             Format::Cgats, Sep::WhiteSpace, 400, 410, 5, 1, 1, 3, false, "A1"},
        // Cells with units were not numbers: "no data rows".
        Good{"UnitsInCells", "nm;E\n380nm;0.5\n385 nm;0.75\n390nm;1\n", Format::Delimited, Sep::Semicolon, 380, 390, 5,
             1, 0.5, 1, false, "E"},
        // A summary block after the data ("2 fields where the data rows have 3").
        Good{"SummaryAfterData", "nm\tE\tS\n380\t1\t2\n381\t2\t3\nCCT\t2700 K\nRa\t82\n", Format::Delimited, Sep::Tab,
             380, 381, 1, 2, 1, 2, false, "E"},
        // A measurement that ended early leaves its last cells blank.
        Good{"BlankCellsEndedEarly", "nm,a,b\n380,1,10\n385,2,20\n390,3,\n", Format::Delimited, Sep::Comma, 380, 390, 5,
             2, 1, 3, false, "a"},
        // Windows-1252 header text kept as such (it read as U+FFFD).
        Good{"Windows1252Header", "nm;Bestrahlungsst\xE4rke [\xB5W/cm\xB2/nm]\n380;1\n381;2\n", Format::Delimited,
             Sep::Semicolon, 380, 381, 1, 1, 1, 2, false, "Bestrahlungsst\xC3\xA4rke [\xC2\xB5W/cm\xC2\xB2/nm]"},
        // ArgyllCMS rounds the field names (SPEC_383 for 383.33 nm): the
        // grid was read as 3 to 4 nm and resampled.
        Good{
            "ArgyllExactGrid",
            "SPECT\n\nDESCRIPTOR \"Argyll CMS spectral data\"\nSPECTRAL_BANDS \"4\"\nSPECTRAL_START_NM \"380.000000\"\n"
            "SPECTRAL_END_NM \"390.000000\"\nSPECTRAL_NORM \"1.000000\"\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\n"
            "SPEC_380 SPEC_383 SPEC_387 SPEC_390\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 2 3 4\nEND_DATA\n",
            Format::Cgats, Sep::WhiteSpace, 380, 390, 10.0 / 3.0, 1, 1, 4, false, ""},
        // The wide layout: one row per measurement under a row of
        // wavelengths ("no data rows").
        Good{"WideLayout", "Sample;380 nm;385 nm;390 nm\nlamp A;0,5;0,75;1\nlamp B;2;3;4\n", Format::Delimited,
             Sep::Semicolon, 380, 390, 5, 2, 0.5, 1, false, "lamp A"},
        Good{"WideLayoutTwoLabelsSummary",
             "Report\nID\tName\t400\t410\t420\n1\tfirst\t1\t2\t3\n2\tsecond\t4\t5\t6\nAverage over 2 samples\n",
             Format::Delimited, Sep::Tab, 400, 420, 10, 2, 1, 3, false, "1 first"},
        // Two numbers after a word in a header block are no wide header.
        Good{"HeaderBlockNotWide", "Serial,400,500\nGain,2,3\nnm,v\n380,1\n381,2\n", Format::Delimited, Sep::Comma, 380,
             381, 1, 1, 1, 2, false, "v"},
        // Columns named by numbers stay columns.
        Good{"ColumnsNamedByWavelengths", "nm,450,550\n380,1,2\n385,3,4\n", Format::Delimited, Sep::Comma, 380, 385, 5,
             2, 1, 3, false, "450"},
        // IES TM-27 XML ("no data rows").
        Good{
            "Tm27",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IESTM2714 xmlns=\"iestm2714\" version=\"1.0\">\n"
            "  <Header>\n    <Manufacturer>ACME</Manufacturer>\n    <CatalogNumber>L-1</CatalogNumber>\n"
            "    <Description>warm white LED</Description>\n  </Header>\n  <SpectralDistribution>\n"
            "    <SpectralQuantity>W/nm</SpectralQuantity>\n    <SpectralData wavelength=\"380\">0.5</SpectralData>\n"
            "    <SpectralData wavelength=\"385\">0.75</SpectralData>\n    <SpectralData wavelength=\"390\">1</SpectralData>\n"
            "  </SpectralDistribution>\n</IESTM2714>\n",
            Format::Tm27, Sep::Automatic, 380, 390, 5, 1, 0.5, 1, false, "warm white LED"},
        Good{"Tm27OneLineNoDescription",
             "<IESTM2714 xmlns=\"iestm2714\" version=\"2.0\"><Header><CatalogNumber>L-2</CatalogNumber></Header>"
             "<SpectralDistribution><SpectralQuantity>relative</SpectralQuantity>"
             "<SpectralData wavelength=\"400\">2</SpectralData><SpectralData wavelength=\"401\">3</SpectralData>"
             "</SpectralDistribution></IESTM2714>",
             Format::Tm27, Sep::Automatic, 400, 401, 1, 1, 2, 3, false, "L-2"}),
    [](const auto &i) { return std::string(i.param.name); });

// A file refused: the status, the line to blame and words of the reason.
struct Bad {
    const char *name;
    const char *text;
    Status status;
    int line;
    const char *reason;
    int size = 0; // of text, for a text with a NUL byte (0: up to the first NUL)
};

class SpectrumReaderBad : public testing::TestWithParam<Bad>
{};

TEST_P(SpectrumReaderBad, RefusesWithLineAndReason)
{
    const Bad &c = GetParam();
    const SpectrumReader r = readBytes(c.size ? QByteArray(c.text, c.size) : QByteArray(c.text));
    EXPECT_EQ(r.status(), c.status) << r.errorString().toStdString();
    EXPECT_EQ(r.errorLine(), c.line) << r.errorString().toStdString();
    EXPECT_TRUE(r.errorString().contains(QString::fromUtf8(c.reason))) << r.errorString().toStdString();
    if (c.line > 0) {
        EXPECT_TRUE(r.errorString().startsWith(QStringLiteral("line %1: ").arg(c.line)));
    }
    EXPECT_TRUE(r.spectra().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, SpectrumReaderBad,
    testing::Values(
        Bad{"Empty", "", MeasureNoSamples, 0, "empty"},
        Bad{"HeaderOnly", "wavelength,value\n# nothing\n", MeasureNoSamples, 0, "no data rows"},
        Bad{"OneRow", "380,1\n", MeasureNoSamples, 1, "two"},
        Bad{"ThousandsOrDecimal", "380\t1,250\n381\t2,500\n", MeasureAmbiguous, 1, "thousands separator"},
        Bad{"TwoWavelengthColumns", "wavelength,wavelength (air),v\n380,380.1,1\n381,381.1,2\n", MeasureAmbiguous, 2,
            "two columns name a wavelength"},
        Bad{"NotMonotonic", "380,1\n381,2\n380.5,3\n", MeasureBadWavelengths, 3, "falls where the scale rises"},
        Bad{"RepeatedWavelength", "380,1\n380,2\n", MeasureBadWavelengths, 2, "repeats"},
        Bad{"NonFiniteWavelength", "380,1\nnan,2\n", MeasureBadWavelengths, 2, "not a finite number"},
        Bad{"FieldCount", "380,1\n381,2,3\n", MeasureMalformed, 2, "3 fields where the data rows have 2"},
        Bad{"NotANumber", "380,1\n381,abc1\n", MeasureMalformed, 2, "field 2, \"abc1\", is not a number"},
        Bad{"MixedDecimalMarks", "380;1,5\n381;2.5\n", MeasureMalformed, 2, "decimal point at line 2"},
        Bad{"DataAfterFooter", "380,1\n381,2\nend of data\n382,3\n", MeasureMalformed, 4, "after the end"},
        Bad{"NulByte",
            "380,1\n381,\0"
            "2\n",
            MeasureBinaryData, 2, "NUL", 14},
        Bad{"OwnFormatShort", "lamp\n380,390,5\n1\n2\n", MeasureBadGrid, 4, "has 3 points; the file gives 2"},
        Bad{"OwnFormatLong", "380,390,5\n1\n2\n3\n4\n", MeasureBadGrid, 5, "more samples than the 3"},
        Bad{"OwnFormatWrongWavelength", "lamp\n380,390,5\n380,1\n386,2\n390,3\n", MeasureBadGrid, 4,
            "is not the grid's"},
        Bad{"OwnFormatEndBeforeStart", "lamp\n780,380,5\n1\n2\n", MeasureBadGrid, 2, "not start < end"},
        Bad{"CgatsSetCount",
            "CGATS.17\nNUMBER_OF_SETS 3\nBEGIN_DATA_FORMAT\nSPECTRAL_400 SPECTRAL_410\nEND_DATA_FORMAT\nBEGIN_DATA\n"
            "1 2\nEND_DATA\n",
            MeasureMalformed, 8, "NUMBER_OF_SETS is 3"},
        Bad{"CgatsNoSpectralFields",
            "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID XYZ_X\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\nEND_DATA\n",
            MeasureNoSuchColumn, 4, "SPECTRAL_"},
        Bad{"CgatsUnterminated",
            "CGATS.17\nBEGIN_DATA_FORMAT\nSPECTRAL_400 SPECTRAL_410\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\n",
            MeasureMalformed, 6, "before END_DATA"},
        Bad{"WideLayoutDataAfterEnd", "Sample,380,390,400\na,1,2,3\nend\nb,3,4,5\n", MeasureMalformed, 4,
            "data after the end of the table at line 3"},
        Bad{"XmlNotTm27", "<?xml version=\"1.0\"?>\n<spectrum><point nm=\"380\">1</point></spectrum>\n",
            MeasureMalformed, 2, "XML spectral file: only IES TM-27 is read"},
        Bad{"Tm27Broken",
            "<IESTM2714><SpectralDistribution><SpectralData wavelength=\"380\">1</SpectralData>\n</IESTM2714>",
            MeasureMalformed, 2, "XML: "},
        Bad{"Tm27NotANumber",
            "<IESTM2714><SpectralDistribution>\n<SpectralData wavelength=\"380\">1</SpectralData>\n"
            "<SpectralData wavelength=\"385\">high</SpectralData>\n</SpectralDistribution></IESTM2714>",
            MeasureMalformed, 3, "at 385 nm is not a number"},
        Bad{"BlankCellBetweenValues", "nm,a,b\n380,1,10\n385,2,20\n390,3,\n395,4,40\n", MeasureMalformed, 5,
            "column 3 has a value after blank cells"},
        Bad{"DataAfterSummary", "nm;E\n380;1\n381;2\nCCT;2700\n382;3\n", MeasureMalformed, 5,
            "data after the end of the table at line 4"},
        Bad{"ArgyllBandsDisagree",
            "SPECT\nSPECTRAL_BANDS \"3\"\nSPECTRAL_START_NM \"380\"\nSPECTRAL_END_NM \"390\"\nBEGIN_DATA_FORMAT\n"
            "SPEC_380 SPEC_383 SPEC_387 SPEC_390\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2 3 4\nEND_DATA\n",
            MeasureBadWavelengths, 8, "do not make a grid of the 4 spectral fields"}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectrumReaderSettings, ChosenColumnsSeparatorMarkAndStep)
{
    const QByteArray text("nm;a;b\n400;1;2\n401;3;4\n404;5;6\n");
    SpectrumReader r;
    r.setValueColumnNames({QStringLiteral("B")});
    r.setStep(2.0);
    r = readBytes(text, r);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    ASSERT_EQ(r.spectra().size(), 1);
    EXPECT_EQ(r.names(), QStringList{QStringLiteral("b")});
    EXPECT_TRUE(r.resampled());
    EXPECT_DOUBLE_EQ(r.sourceMinimumStep(), 1.0);
    EXPECT_DOUBLE_EQ(r.sourceMaximumStep(), 3.0);
    // 400, 402, 404 by linear interpolation: 2, 4 + (6 - 4) / 3, 6.
    const QVector<double> v = r.spectra().at(0).data();
    ASSERT_EQ(v.size(), 3);
    EXPECT_DOUBLE_EQ(v[0], 2.0);
    EXPECT_DOUBLE_EQ(v[1], 4.0 + 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(v[2], 6.0);

    SpectrumReader byIndex;
    byIndex.setWavelengthColumn(2);
    byIndex.setValueColumns({0});
    byIndex = readBytes("1;2;400\n3;4;401\n", byIndex);
    ASSERT_EQ(byIndex.status(), MeasureOk);
    EXPECT_DOUBLE_EQ(byIndex.spectra().at(0).start(), 400.0);
    EXPECT_EQ(byIndex.spectra().at(0).data(), (QVector<double>{1.0, 3.0}));

    SpectrumReader missing;
    missing.setValueColumnNames({QStringLiteral("c")});
    missing = readBytes(text, missing);
    EXPECT_EQ(missing.status(), MeasureNoSuchColumn);
    EXPECT_TRUE(missing.errorString().contains(QStringLiteral("the columns are nm, a, b")));

    // The ambiguous file reads once the decimal mark is chosen.
    SpectrumReader thousands;
    thousands.setDecimalMark(SpectrumReader::DecimalMark::Comma);
    thousands = readBytes("380\t1,250\n381\t2,500\n", thousands);
    ASSERT_EQ(thousands.status(), MeasureOk);
    EXPECT_EQ(thousands.spectra().at(0).data(), (QVector<double>{1.25, 2.5}));

    // Forced to the library's format, a file of three columns is refused.
    SpectrumReader own;
    own.setFormat(Format::SpectrumFile);
    own = readBytes("380,390,5\n1,2,3\n4,5,6\n", own);
    EXPECT_EQ(own.status(), MeasureMalformed);
    EXPECT_EQ(own.errorLine(), 2);

    // Column numbers in messages count from 1, as the program's options do;
    // the wavelength column is no value column.
    SpectrumReader beyond;
    beyond.setValueColumns({8});
    beyond = readBytes("380,1\n381,2\n", beyond);
    EXPECT_EQ(beyond.status(), MeasureNoSuchColumn);
    EXPECT_TRUE(beyond.errorString().contains(QStringLiteral("no value column 9: the rows have 2 columns")))
        << beyond.errorString().toStdString();
    SpectrumReader wavelengthAsValue;
    wavelengthAsValue.setValueColumns({0});
    wavelengthAsValue = readBytes("380,1\n381,2\n", wavelengthAsValue);
    EXPECT_EQ(wavelengthAsValue.status(), MeasureNoSuchColumn);
    EXPECT_TRUE(wavelengthAsValue.errorString().contains(QStringLiteral("value column 1 is the wavelength column")));

    SpectrumReader commaTwice;
    commaTwice.setSeparator(Sep::Comma);
    commaTwice.setDecimalMark(SpectrumReader::DecimalMark::Comma);
    commaTwice = readBytes("380,1\n381,2\n", commaTwice);
    EXPECT_EQ(commaTwice.status(), MeasureMalformed);
}

// What the Good table does not show: the second, shorter spectrum of a
// column that ended early, the units the files name, UTF-16 text.
TEST(SpectrumReaderContent, ShorterColumnsUnitsAndUtf16)
{
    const SpectrumReader early = readBytes("nm,a,b [W/m2/nm]\n380,1,10\n385,2,20\n390,3,\n");
    ASSERT_EQ(early.status(), MeasureOk) << early.errorString().toStdString();
    ASSERT_EQ(early.spectra().size(), 2);
    EXPECT_EQ(early.spectra().at(1).start(), 380.0);
    EXPECT_EQ(early.spectra().at(1).length(), 2);
    EXPECT_EQ(early.spectra().at(1).data(), (QVector<double>{10.0, 20.0}));
    EXPECT_EQ(early.units(), (QStringList{QString(), QStringLiteral("W/m2/nm")}));

    // The same with the measurement in the first column.
    SpectrumReader second;
    second.setWavelengthColumn(1);
    second = readBytes("a;nm\n1;380\n2;385\n;390\n", second);
    ASSERT_EQ(second.status(), MeasureOk) << second.errorString().toStdString();
    EXPECT_EQ(second.spectra().at(0).data(), (QVector<double>{1.0, 2.0}));

    // A wide row that ended early covers the wavelengths it has.
    const SpectrumReader wide = readBytes("name,380,390,400\na,1,2,3\nb,4,5,\n");
    ASSERT_EQ(wide.status(), MeasureOk) << wide.errorString().toStdString();
    ASSERT_EQ(wide.spectra().size(), 2);
    EXPECT_EQ(wide.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(wide.spectra().at(1).data(), (QVector<double>{4.0, 5.0}));
    EXPECT_EQ(wide.spectra().at(1).length(), 2);

    const SpectrumReader latin = readBytes("nm;E (\xB5W/cm\xB2/nm)\n380;1\n381;2\n");
    EXPECT_EQ(latin.units(), QStringList{QStringLiteral("\u00B5W/cm\u00B2/nm")});

    const SpectrumReader tm27 = readBytes("<IESTM2714><SpectralDistribution><SpectralQuantity>W/(m^2*nm)"
                                          "</SpectralQuantity><SpectralData wavelength=\"380\">1</SpectralData>"
                                          "<SpectralData wavelength=\"381\">2</SpectralData></SpectralDistribution>"
                                          "</IESTM2714>");
    EXPECT_EQ(tm27.units(), QStringList{QStringLiteral("W/(m^2*nm)")});

    // A spreadsheet's "Unicode text": UTF-16 with a byte order mark, tabs,
    // CR LF. It read as a binary file.
    const QString text = QStringLiteral("nm\tWert \u00B5W\r\n380\t1,5\r\n381\t2,5\r\n");
    for (const bool bigEndian : {false, true}) {
        QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
        for (const QChar c : text) {
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        const SpectrumReader r = readBytes(bytes);
        ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
        EXPECT_EQ(r.detectedSeparator(), Sep::Tab);
        EXPECT_EQ(r.spectra().at(0).data(), (QVector<double>{1.5, 2.5}));
        EXPECT_EQ(r.names(), QStringList{QStringLiteral("Wert \u00B5W")});
    }
    QByteArray xml("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<IESTM2714><Header>"
                                        "<Description>L\u00E4mpchen</Description></Header><SpectralDistribution>"
                                        "<SpectralData wavelength=\"380\">1</SpectralData><SpectralData "
                                        "wavelength=\"381\">2</SpectralData></SpectralDistribution></IESTM2714>")) {
        xml += static_cast<char>(c.unicode() & 0xFF);
        xml += static_cast<char>(c.unicode() >> 8);
    }
    const SpectrumReader utf16Xml = readBytes(xml);
    ASSERT_EQ(utf16Xml.status(), MeasureOk) << utf16Xml.errorString().toStdString();
    EXPECT_EQ(utf16Xml.names(), QStringList{QStringLiteral("L\u00E4mpchen")});
}

TEST(SpectrumReaderLimits, RefusesLongLinesAndStopsEarly)
{
    SpectrumReader r;
    r.setMaximumLineLength(1000);
    QByteArray text("380,1\n");
    text += "381," + QByteArray(2000, '1') + "\n";
    r = readBytes(text, r);
    EXPECT_EQ(r.status(), MeasureLineTooLong);
    EXPECT_EQ(r.errorLine(), 2);

    // NUL bytes without a line end (as /dev/zero gives) stop at the length
    // limit, not at the end of the input.
    r = readBytes(QByteArray(1 << 20, '\0'), r);
    EXPECT_EQ(r.status(), MeasureLineTooLong);
    EXPECT_EQ(r.errorLine(), 1);
}

// The budget of Spectrum::maximumSampleCount counts amplitudes, not the
// wavelength column: 65536 rows of 256 values are 2^24 amplitudes exactly.
// Counting the wavelengths too refused them at row 65281.
TEST(SpectrumReaderLimits, CountsOnlyAmplitudesTowardTheSampleBudget)
{
    constexpr int kRows = 1 << 16;
    constexpr int kValues = 1 << 8;
    static_assert(kRows * kValues == Spectrum::maximumSampleCount, "the table fills the budget");
    QByteArray row;
    for (int i = 0; i < kValues; ++i)
        row += ",0";
    row += '\n';
    QByteArray text;
    text.reserve(kRows * (row.size() + 6));
    for (int i = 1; i <= kRows; ++i)
        text += QByteArray::number(i) + row;
    const SpectrumReader r = readBytes(text);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    ASSERT_EQ(r.spectra().size(), kValues);
    EXPECT_EQ(r.spectra().at(kValues - 1).data().size(), kRows);
}

TEST(SpectrumReaderLimits, ReadsFromAPipeUntilItEnds)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const char text[] = "nm,v\n380,1\n381,2\n382,3\n";
    ASSERT_EQ(write(fds[1], text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    close(fds[1]);
    QFile pipeEnd;
    ASSERT_TRUE(pipeEnd.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    SpectrumReader r;
    ASSERT_TRUE(r.read(&pipeEnd)) << r.errorString().toStdString();
    EXPECT_EQ(r.spectra().at(0).data(), (QVector<double>{1.0, 2.0, 3.0}));
}

TEST(SpectrumReaderFiles, ReadsTheBundledSamplesInEveryFormat)
{
    const QDir samples(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples"));
    const QStringList files = samples.entryList({QStringLiteral("*.spd")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QString name;
        const Spectrum reference = Spectrum::fromFile(samples.filePath(file), name);
        ASSERT_TRUE(reference.isValid());
        SpectrumReader own;
        ASSERT_TRUE(own.read(samples.filePath(file))) << own.errorString().toStdString();
        EXPECT_EQ(own.detectedFormat(), Format::SpectrumFile);
        EXPECT_EQ(own.names().value(0), name);
        const Spectrum s = own.spectra().value(0);
        EXPECT_EQ(s.start(), reference.start());
        EXPECT_EQ(s.delta(), reference.delta());
        EXPECT_EQ(s.length(), reference.length());
        // The reader keeps double precision; the file holds few digits.
        for (int i = 0; i < s.length(); ++i)
            ASSERT_NEAR(s.data()[i], reference.data()[i], 1e-6 * std::fabs(reference.data()[i]));

        // The same spectrum written by toFile, as CSV, tab, semicolon with a
        // decimal comma, and CGATS.
        QByteArray written;
        QBuffer out(&written);
        ASSERT_TRUE(Spectrum::toFile(reference, &out, name));
        QByteArray csv("wavelength,value\n");
        QByteArray tsv;
        QByteArray semicolon;
        QByteArray cgatsFields;
        QByteArray cgatsValues;
        for (int i = 0; i < reference.length(); ++i) {
            const QByteArray w = QByteArray::number(reference.start() + i * reference.delta(), 'g', 17);
            const QByteArray v = QByteArray::number(reference.data()[i], 'g', 17);
            csv += w + ',' + v + '\n';
            tsv += w + '\t' + v + '\n';
            semicolon += QByteArray(w).replace('.', ',') + ';' + QByteArray(v).replace('.', ',') + '\n';
            cgatsFields += " SPECTRAL_" + w;
            cgatsValues += ' ' + v;
        }
        const QByteArray cgats = "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID" + cgatsFields
            + "\nEND_DATA_FORMAT\n"
              "BEGIN_DATA\n1"
            + cgatsValues + "\nEND_DATA\n";
        for (const QByteArray &text : {written, csv, tsv, semicolon, cgats}) {
            const SpectrumReader r = readBytes(text);
            ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString() << "\n" << text.left(80).constData();
            const Spectrum t = r.spectra().value(0);
            EXPECT_FALSE(r.resampled());
            EXPECT_DOUBLE_EQ(t.start(), reference.start());
            EXPECT_NEAR(t.delta(), reference.delta(), 1e-12);
            ASSERT_EQ(t.length(), reference.length());
            for (int i = 0; i < t.length(); ++i)
                ASSERT_NEAR(t.data()[i], reference.data()[i], 1e-5 * std::fabs(reference.data()[i]) + 1e-12);
        }
    }
}

// Spectrum::fromFile and SpectrumReader on one file of the library's format:
// the same grid (one rule for a file's grid) and the same samples. fromFile
// reads in single precision, as it is described, and the reader in double,
// so the reader's values narrowed to single precision are fromFile's.
void expectSameReading(const QByteArray &bytes, int points)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QString name;
    const Spectrum described = Spectrum::fromFile(&buffer, name);
    const SpectrumReader r = readBytes(bytes);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    const Spectrum read = r.spectra().value(0);
    if (points >= 0) {
        EXPECT_EQ(described.length(), points);
        EXPECT_EQ(read.length(), points);
    }
    EXPECT_EQ(read.length(), described.length());
    EXPECT_TRUE(described.isValid());
    ASSERT_EQ(read.data().size(), described.data().size());
    EXPECT_EQ(static_cast<float>(read.start()), static_cast<float>(described.start()));
    EXPECT_EQ(static_cast<float>(read.end()), static_cast<float>(described.end()));
    EXPECT_EQ(static_cast<float>(read.delta()), static_cast<float>(described.delta()));
    for (int i = 0; i < read.data().size(); ++i)
        ASSERT_EQ(static_cast<float>(read.data()[i]), static_cast<float>(described.data()[i])) << "sample " << i;
    EXPECT_EQ(r.names().value(0), name);
}

struct OwnFormat {
    const char *name;
    const char *text;
    int points;
};

void PrintTo(const OwnFormat &c, std::ostream *os)
{
    *os << c.name;
}

class SpectrumFileEntryPoints : public testing::TestWithParam<OwnFormat>
{};

TEST_P(SpectrumFileEntryPoints, ReadTheSameGridAndSamples)
{
    expectSameReading(GetParam().text, GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, SpectrumFileEntryPoints,
    testing::Values(
        OwnFormat{"Amplitudes", "lamp\n380,390,5\n0.25\n0.5\n1\n", 3},
        OwnFormat{"WrittenPairs", "lamp\n380,390,5\n380,0.25\n385,0.5\n390,1\n", 3},
        OwnFormat{"NumericName", "2700\n380,390,5\n380,0.25\n385,0.5\n390,1\n", 3},
        OwnFormat{"CrLf", "lamp\r\n380,390,5\r\n0.1234567\r\n2\r\n3\r\n", 3},
        // An end between two points keeps its value; the grid is truncated.
        OwnFormat{"EndBetweenPoints", "lamp\n380,392,5\n1\n2\n3\n", 3},
        // 311 - 300 over 1.1 in single precision is 10.9999998: truncated, the
        // grid lost its last point in fromFile while the reader kept it.
        OwnFormat{"EndRoundingShort", "lamp\n300,311,1.1\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", 11},
        // Written by toFile at 0.1 nm: 381 - 380 over 0.1 is 10.9999998 in
        // single precision.
        OwnFormat{"WrittenTenthNanometre",
                  "lamp\n380,381,0.1\n380,0\n380.1,1\n380.2,2\n380.3,3\n380.4,4\n380.5,5\n380.6,6\n380.7,7\n"
                  "380.8,8\n380.9,9\n381,10\n",
                  11}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectrumFileEntryPointsOnFiles, ReadTheBundledSamplesAndTheirWrittenFormTheSame)
{
    const QDir samples(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples"));
    const QStringList files = samples.entryList({QStringLiteral("*.spd")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile in(samples.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        expectSameReading(bytes, -1);
        QString name;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        QByteArray written;
        QBuffer out(&written);
        ASSERT_TRUE(Spectrum::toFile(Spectrum::fromFile(&buffer, name), &out, name));
        expectSameReading(written, -1);
    }
}

TEST(SpectrumReaderFiles, ReportsAFileThatCannotBeOpened)
{
    SpectrumReader r;
    EXPECT_FALSE(r.read(QStringLiteral("/nonexistent/lamp.csv")));
    EXPECT_EQ(r.status(), MeasureFileError);
    EXPECT_FALSE(r.read(static_cast<QIODevice *>(nullptr)));
    EXPECT_EQ(r.status(), MeasureFileError);
}

} // namespace
