// SpectrumReader's uncertainty column: the names that make a column one, the
// coverage factor and percent they give, the settings that choose it, the
// values it refuses, and the files whose columns are no uncertainty and read
// as they always did.

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using Lumetra::MeasureAmbiguous;
using Lumetra::MeasureMalformed;
using Lumetra::MeasureNoSuchColumn;
using Lumetra::MeasureOk;
using Lumetra::MeasureStatus;
using Lumetra::Spectrum;
using Lumetra::SpectrumReader;
using Status = MeasureStatus;
using Scale = SpectrumReader::UncertaintyScale;

namespace {

// The reader comes in by value, so a caller's configured reader stays as it was; the returned copy
// carries its settings together with the status, spectra and uncertainties of this read.
SpectrumReader readBytes(const QByteArray &bytes, SpectrumReader reader = SpectrumReader())
{
    // QBuffer needs a non-const array and keeps pointing to it, so the copy has to be declared
    // before the buffer and outlive it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    // The bool result is dropped because callers check status(), which also tells why a read was
    // refused.
    reader.read(&buffer);
    return reader;
}

// The tolerance is relative, a few units in the last place, to absorb the rounding of a division
// by k and by 100. An expected 0 would leave no tolerance at all.
void expectNear(const QVector<double> &actual, const QVector<double> &expected)
{
    // Stops the loop from indexing past the shorter vector. It leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-15 * std::fabs(expected[i])) << i;
}

// Three rows under a header of a wavelength, an amplitude and the column
// named; its values 0.4, 0.8, 1.2 become 0.4 / k · f, with f = 1 / 100 for
// percentages.
struct NameCase {
    // Suffix of the generated test's name. GoogleTest accepts only letters, digits and underscores
    // there, so a header such as "U (k=2)" can't serve.
    const char *test;
    const char *header;
    double k;
    bool relative;
    double factor; // 1 / k, divided by 100 for percent
};

// GoogleTest prints the parameter of a failing test through this operator; without it the struct
// would appear as raw bytes.
std::ostream &operator<<(std::ostream &os, const NameCase &c)
{
    return os << c.header;
}

class UncertaintyColumnName : public testing::TestWithParam<NameCase>
{};

TEST_P(UncertaintyColumnName, GivesCoverageFactorAndScale)
{
    const NameCase &c = GetParam();
    // The wavelengths are evenly spaced, so the rows are compared as written, with no
    // interpolation in between.
    const QByteArray text = QByteArray("nm,E,") + c.header + "\n380,2,0.4\n385,4,0.8\n390,8,1.2\n";
    const SpectrumReader r = readBytes(text);
    // Fatal, because the lines below take the first entry of lists that a refused read leaves
    // empty.
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    ASSERT_EQ(r.spectra().size(), 1) << "the uncertainty column is no spectrum";
    // The amplitudes must come through unscaled: k and percent apply to the uncertainty alone. The
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(r.spectra().at(0).data(), (QVector<double>{2, 4, 8}));
    ASSERT_TRUE(r.hasUncertainties());
    const QVector<double> u = r.uncertainties().at(0);
    ASSERT_EQ(u.size(), 3);
    const double raw[3] = {0.4, 0.8, 1.2};
    // For "U(k=2) / %" the factor is 0.005, so 0.4 becomes 0.002. The comparison allows a few
    // last-place units, as dividing by k and by 100 in turn may round differently from one
    // multiplication.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(u[i], raw[i] * c.factor) << i;
    // The values are already divided by k, yet k is still reported, so the expanded uncertainty
    // can be had back by multiplying.
    EXPECT_DOUBLE_EQ(r.uncertaintyCoverageFactors().at(0), c.k);
    EXPECT_EQ(r.uncertaintiesRelative().at(0), c.relative);
    // The name is the whole header text, with its k and percent sign still in it.
    EXPECT_EQ(r.uncertaintyNames().at(0).toStdString(), c.header);
    EXPECT_EQ(r.names().at(0).toStdString(), "E");
}

// A unit in brackets leaves the values absolute, and "u_rel" makes them relative without a
// division by 100. For "Expanded uncertainty k = 1.96 [%]" both steps apply: 0.4 / 1.96 / 100 is
// about 0.00204.
INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, UncertaintyColumnName,
    testing::Values(NameCase{"u", "u", 1, false, 1}, NameCase{"Uncertainty", "Uncertainty", 1, false, 1},
                    NameCase{"ExpandedK2", "U (k=2)", 2, false, 0.5},
                    NameCase{"PercentInParentheses", "u (%)", 1, true, 0.01},
                    NameCase{"ExpandedPercent", "U(k=2) / %", 2, true, 0.005},
                    NameCase{"WordsAndBrackets", "Expanded uncertainty k = 1.96 [%]", 1.96, true, 0.01 / 1.96},
                    NameCase{"Abbreviated", "Unc. (k=2)", 2, false, 0.5},
                    NameCase{"WithUnit", "U [W/m2/nm]", 1, false, 1}, NameCase{"RelativeFraction", "u_rel", 1, true, 1},
                    NameCase{"RelativeWordsK2", "relative uncertainty (k=2)", 2, true, 0.5},
                    NameCase{"UpperCasePercent", "U%", 1, true, 0.01}),
    [](const auto &i) { return std::string(i.param.test); });

TEST(UncertaintyColumn, ReadsDecimalCommasAndUnitsInItsCells)
{
    // Semicolons separate the fields, which frees the comma for decimals. The percent sign in a
    // cell must not scale a second time: "1,0 %" gives 1.0 / 2 / 100 = 0.005.
    const SpectrumReader r = readBytes("Wellenlänge [nm];E;U (k=2) / %\n380;2,0;1,0 %\n385;4,0;1,5 %\n");
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    expectNear(r.uncertainties().at(0), {0.005, 0.0075});
}

TEST(UncertaintyColumn, BelongsToTheValueColumnOnItsLeft)
{
    // Two measurements each with its own column, a third without.
    const SpectrumReader r = readBytes("nm,A,u (%),B,U (k=2),C\n380,1,1,10,4,7\n385,2,2,20,6,8\n");
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    EXPECT_EQ(r.names(), (QStringList{"A", "B", "C"}));
    const QVector<QVector<double>> u = r.uncertainties();
    // One entry for each spectrum, with or without an uncertainty, so that one index serves
    // spectra, names and uncertainties alike.
    ASSERT_EQ(u.size(), 3);
    EXPECT_EQ(u[0], (QVector<double>{0.01, 0.02}));
    // 4 and 6 halved by the k=2 of B's own column; the percent sign of A's column must not carry
    // over.
    EXPECT_EQ(u[1], (QVector<double>{2, 3}));
    EXPECT_TRUE(u[2].isEmpty());
    EXPECT_EQ(r.uncertaintiesRelative(), (QVector<bool>{true, false, false}));
    // A coverage factor of 0 marks a spectrum without an uncertainty column, here C.
    EXPECT_EQ(r.uncertaintyCoverageFactors(), (QVector<double>{1, 2, 0}));

    // Before every value column: the first one's.
    const SpectrumReader before = readBytes("u,nm,E\n0.1,380,1\n0.2,385,2\n", [] {
        SpectrumReader s;
        // Indices count from 0: the wavelength is the second column, behind the uncertainty.
        s.setWavelengthColumn(1);
        return s;
    }());
    ASSERT_EQ(before.status(), MeasureOk) << before.errorString().toStdString();
    EXPECT_EQ(before.uncertainties().at(0), (QVector<double>{0.1, 0.2}));
}

TEST(UncertaintyColumn, FollowsTheSpectrumWhenReversedOrResampled)
{
    // Falling: reversed with the amplitudes.
    const SpectrumReader falling = readBytes("nm,E,u\n390,3,0.3\n385,2,0.2\n380,1,0.1\n");
    ASSERT_EQ(falling.status(), MeasureOk);
    EXPECT_EQ(falling.spectra().at(0).data(), (QVector<double>{1, 2, 3}));
    // Each uncertainty stays with its amplitude: 0.1 belongs to amplitude 1 at 380 nm, though it
    // stood in the last row.
    EXPECT_EQ(falling.uncertainties().at(0), (QVector<double>{0.1, 0.2, 0.3}));
    // Uneven: interpolated linearly onto the same grid (1 nm here: 381 lies
    // halfway between 380 and 382).
    SpectrumReader step;
    // The grid becomes 380, 381, 382, 383 nm. Index 1 is then the mean of 0.1 and 0.3, and index 3
    // is the last row's own 0.5.
    step.setStep(1.0);
    const SpectrumReader uneven = readBytes("nm,E,u\n380,1,0.1\n382,3,0.3\n383,4,0.5\n", step);
    ASSERT_EQ(uneven.status(), MeasureOk);
    ASSERT_TRUE(uneven.resampled());
    EXPECT_EQ(uneven.spectra().at(0).length(), uneven.uncertainties().at(0).size());
    EXPECT_NEAR(uneven.uncertainties().at(0).at(1), 0.2, 1e-15);
    EXPECT_NEAR(uneven.uncertainties().at(0).at(3), 0.5, 1e-15);
    // A measurement that ended early keeps its uncertainty over its rows.
    const SpectrumReader early = readBytes("nm,A,u,B\n380,1,0.1,5\n385,2,0.2,6\n390,,,7\n");
    ASSERT_EQ(early.status(), MeasureOk) << early.errorString().toStdString();
    // A ends after two rows because its amplitude and its uncertainty are both blank at 390 nm; B
    // goes on to three. A blank uncertainty beside a present amplitude is refused instead.
    EXPECT_EQ(early.spectra().at(0).length(), 2);
    EXPECT_EQ(early.uncertainties().at(0), (QVector<double>{0.1, 0.2}));
    EXPECT_EQ(early.spectra().at(1).length(), 3);
    EXPECT_TRUE(early.uncertainties().at(1).isEmpty());
}

// Settings that choose the column, its k and its scale.
struct SettingsCase {
    const char *test;
    const char *text;
    int column;       // -1: automatic
    const char *name; // "": automatic
    double k;         // 0: from the name
    Scale scale;
    QVector<double> expected;
    bool relative;
};

std::ostream &operator<<(std::ostream &os, const SettingsCase &c)
{
    return os << c.test;
}

class UncertaintyColumnSettings : public testing::TestWithParam<SettingsCase>
{};

TEST_P(UncertaintyColumnSettings, ChooseColumnFactorAndScale)
{
    const SettingsCase &c = GetParam();
    SpectrumReader settings;
    // All four setters are called in every case, since -1, "", 0 and Automatic stand for the
    // automatic choice.
    settings.setUncertaintyColumn(c.column);
    settings.setUncertaintyColumnName(QString::fromUtf8(c.name));
    settings.setUncertaintyCoverageFactor(c.k);
    settings.setUncertaintyScale(c.scale);
    const SpectrumReader r = readBytes(c.text, settings);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    ASSERT_EQ(r.spectra().size(), 1);
    expectNear(r.uncertainties().at(0), c.expected);
    EXPECT_EQ(r.uncertaintiesRelative().at(0), c.relative);
}

// A setting wins over the header: with k set to 4, 0.2 under "U (k=2)" becomes 0.05, not 0.1.
// Fraction makes the values relative without the hundredth, so only k = 2 divides 0.2 to 0.1.
// "SIGMA" finds "sigma" regardless of case, a name that is not recognised by itself.
INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, UncertaintyColumnSettings,
    testing::Values(
        SettingsCase{"ByIndexWithoutHeader", "380,1,0.2\n385,2,0.4\n", 2, "", 0, Scale::Automatic, {0.2, 0.4}, false},
        SettingsCase{"ByNameOfAnyWord",
                     "nm,E,sigma\n380,1,0.2\n385,2,0.4\n",
                     -1,
                     "SIGMA",
                     0,
                     Scale::Automatic,
                     {0.2, 0.4},
                     false},
        SettingsCase{"CoverageFactorOverridesTheName",
                     "nm,E,U (k=2)\n380,1,0.2\n385,2,0.4\n",
                     -1,
                     "",
                     4,
                     Scale::Automatic,
                     {0.05, 0.1},
                     false},
        SettingsCase{"PercentOverridesTheName",
                     "nm,E,u\n380,1,0.2\n385,2,0.4\n",
                     -1,
                     "",
                     0,
                     Scale::Percent,
                     {0.002, 0.004},
                     true},
        SettingsCase{"AbsoluteOverridesThePercentSign",
                     "nm,E,u (%)\n380,1,0.2\n385,2,0.4\n",
                     -1,
                     "",
                     0,
                     Scale::Absolute,
                     {0.2, 0.4},
                     false},
        SettingsCase{"Fraction", "nm,E,u\n380,1,0.2\n385,2,0.4\n", -1, "", 2, Scale::Fraction, {0.1, 0.2}, true}),
    [](const auto &i) { return std::string(i.param.test); });

TEST(UncertaintyColumn, SettingsOutOfRangeFallBackToAutomatic)
{
    SpectrumReader r;
    r.setUncertaintyColumn(-5);
    EXPECT_EQ(r.uncertaintyColumn(), -1);
    // Zero, negative, NaN and infinite factors all end as 0, the value for "from the name". A
    // stored NaN would fail the comparison, as it equals nothing.
    for (double k : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
        r.setUncertaintyCoverageFactor(k);
        EXPECT_EQ(r.uncertaintyCoverageFactor(), 0.0) << k;
    }
    r.setUncertaintyCoverageFactor(2.0);
    EXPECT_EQ(r.uncertaintyCoverageFactor(), 2.0);
}

// Values and choices refused, with the line and the field named.
struct BadCase {
    const char *test;
    const char *text;
    // Counted from 0, with -1 for automatic, whereas the messages count from 1: index 5 is
    // reported as column 6.
    int column;
    Status status;
    int line;
    const char *reason; // a part of errorString()
};

std::ostream &operator<<(std::ostream &os, const BadCase &c)
{
    return os << c.test;
}

class UncertaintyColumnBad : public testing::TestWithParam<BadCase>
{};

TEST_P(UncertaintyColumnBad, RefusesWithLineAndReason)
{
    const BadCase &c = GetParam();
    SpectrumReader settings;
    settings.setUncertaintyColumn(c.column);
    SpectrumReader r = readBytes(c.text, settings);
    EXPECT_EQ(r.status(), c.status) << r.errorString().toStdString();
    EXPECT_EQ(r.errorLine(), c.line) << r.errorString().toStdString();
    EXPECT_TRUE(r.errorString().contains(QString::fromUtf8(c.reason))) << r.errorString().toStdString();
    // One bad uncertainty refuses the whole file; the amplitudes are not kept without it.
    EXPECT_TRUE(r.spectra().isEmpty());
    EXPECT_FALSE(r.hasUncertainties());
    // No entries at all, unlike a successful read without uncertainties, which has one empty entry
    // per spectrum.
    EXPECT_TRUE(r.uncertainties().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, UncertaintyColumnBad,
    testing::Values(
        BadCase{"Negative", "nm,E,u\n380,1,0.1\n385,1,-0.1\n", -1, MeasureMalformed, 3,
                "field 3, the uncertainty \"-0.1\", is negative"},
        BadCase{"Infinite", "nm,E,u\n380,1,0.1\n385,1,1e999\n", -1, MeasureMalformed, 3, "is not finite"},
        BadCase{"Text", "nm,E,u\n380,1,0.1\n385,1,n/a\n390,1,0.1\n", -1, MeasureMalformed, 3,
                "field 3, \"n/a\", is not a number"},
        BadCase{"BlankBesideAnAmplitude", "nm,E,u\n380,1,0.1\n385,1,0.1\n390,1,\n", -1, MeasureMalformed, 4,
                "the uncertainty of field 2, is blank"},
        BadCase{"IndexBeyondTheRows", "380,1,0.1\n385,1,0.1\n", 5, MeasureNoSuchColumn, 1, "no uncertainty column 6"},
        BadCase{"TheWavelengthColumn", "380,1,0.1\n385,1,0.1\n", 0, MeasureNoSuchColumn, 1, "is the wavelength column"},
        BadCase{"OnlyTheWavelengthBesideIt", "380,0.1\n385,0.1\n", 1, MeasureNoSuchColumn, 1, "no value column beside"},
        BadCase{"TwoForOneColumn", "nm,E,u,U (k=2)\n380,1,0.1,0.2\n385,1,0.1,0.2\n", -1, MeasureAmbiguous, 2,
                "two uncertainty columns (\"u\" and \"U (k=2)\") for the value column \"E\""}),
    [](const auto &i) { return std::string(i.param.test); });

TEST(UncertaintyColumn, NamedColumnMissingOrChosenAsValueIsRefused)
{
    SpectrumReader missing;
    missing.setUncertaintyColumnName(QStringLiteral("U (k=2)"));
    // A column asked for by name must exist; the reader does not fall back to reading without
    // uncertainties.
    const SpectrumReader a = readBytes("nm,E\n380,1\n385,2\n", missing);
    EXPECT_EQ(a.status(), MeasureNoSuchColumn);
    EXPECT_TRUE(a.errorString().contains(QStringLiteral("the columns are nm, E"))) << a.errorString().toStdString();

    SpectrumReader both;
    // Column 2 is asked for as a spectrum and as an uncertainty at once, which is refused rather
    // than settled in favour of one.
    both.setValueColumns({1, 2});
    both.setUncertaintyColumn(2);
    EXPECT_EQ(readBytes("nm,E,u\n380,1,0.1\n385,2,0.1\n", both).status(), MeasureNoSuchColumn);
}

// Files whose other columns are no uncertainty, or are chosen as values,
// read as they always did.
struct KeptCase {
    const char *test;
    const char *text;
    int spectra;
};

std::ostream &operator<<(std::ostream &os, const KeptCase &c)
{
    return os << c.test;
}

class UncertaintyColumnAbsent : public testing::TestWithParam<KeptCase>
{};

TEST_P(UncertaintyColumnAbsent, ReadsEveryColumnAsASpectrum)
{
    const SpectrumReader r = readBytes(GetParam().text);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    EXPECT_EQ(r.spectra().size(), GetParam().spectra);
    EXPECT_FALSE(r.hasUncertainties());
    // The list still has an entry for each spectrum, and the loop checks that each is empty.
    EXPECT_EQ(r.uncertainties().size(), GetParam().spectra);
    for (const QVector<double> &u : r.uncertainties())
        EXPECT_TRUE(u.isEmpty());
}

// "Ultraviolet" and "uW/cm2/nm" merely begin with u. Where a matching name would leave no value
// column, as with "u1" and "u2", the columns are read as spectra. In "OwnFormat" the second line
// gives start, end and step, hence three values.
INSTANTIATE_TEST_SUITE_P(
    SpectrumReader, UncertaintyColumnAbsent,
    testing::Values(KeptCase{"OtherNames", "nm,E,sigma,Ultraviolet,uW/cm2/nm\n380,1,2,3,4\n385,1,2,3,4\n", 4},
                    KeptCase{"OnlyColumnBesideTheWavelength", "nm,U (k=2)\n380,1\n385,2\n", 1},
                    KeptCase{"EveryColumnNamedU", "nm,u1,u2\n380,1,2\n385,1,2\n", 2},
                    KeptCase{"NoHeader", "380,1,0.1\n385,2,0.1\n", 2},
                    KeptCase{"OwnFormat", "lamp\n380,390,5\n1\n2\n3\n", 1}),
    [](const auto &i) { return std::string(i.param.test); });

TEST(UncertaintyColumn, ChosenValueColumnsKeepAnUncertaintyNamedColumnAsASpectrum)
{
    SpectrumReader settings;
    // Choosing "u" as a value overrides what its name would make of it, and E, not chosen, is left
    // out.
    settings.setValueColumnNames({QStringLiteral("u")});
    const SpectrumReader r = readBytes("nm,E,u\n380,1,0.1\n385,2,0.2\n", settings);
    ASSERT_EQ(r.status(), MeasureOk);
    ASSERT_EQ(r.spectra().size(), 1);
    EXPECT_EQ(r.spectra().at(0).data(), (QVector<double>{0.1, 0.2}));
    EXPECT_FALSE(r.hasUncertainties());
}

TEST(UncertaintyColumn, AnotherReadReplacesTheUncertainties)
{
    // One reader is used for both reads, since results left over from the first could not show in
    // a fresh one.
    SpectrumReader r;
    QByteArray first("nm,E,u\n380,1,0.1\n385,2,0.2\n");
    QBuffer a(&first);
    ASSERT_TRUE(r.read(&a));
    ASSERT_TRUE(r.hasUncertainties());
    QByteArray second("nm,E\n380,1\n385,2\n");
    QBuffer b(&second);
    ASSERT_TRUE(r.read(&b));
    EXPECT_FALSE(r.hasUncertainties());
    // The single spectrum keeps its place in the list with an empty name.
    EXPECT_EQ(r.uncertaintyNames(), QStringList{QString()});
}

} // namespace
