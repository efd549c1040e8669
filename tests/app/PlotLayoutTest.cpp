// The arithmetic of the charts: axis ranges, ticks in engineering notation,
// labels that make way for a point, and the envelope of a long series
// (app/PlotLayout.cpp, built into this test without cairo).

#include "PlotLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// A tick label read back as a number: "1.5×10¹²" is 1.5e12.
double readBack(const QString &label)
{
    static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString plain;
    for (const QChar c : label) {
        const int digit = superscripts.indexOf(c);
        if (digit >= 0)
            plain += QChar('0' + digit);
        else if (c == QChar(0x207B))
            plain += QLatin1Char('-');
        else
            plain += c;
    }
    plain.replace(QStringLiteral("×10"), QStringLiteral("e"));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? v : std::nan("");
}

struct TickCase {
    const char *name;
    double lo, hi;
    int maximumLength; // characters of the longest label
};

class AxisTicks : public testing::TestWithParam<TickCase>
{};

// Values near 1e12 were cut off at the chart's edge, near 1e27 printed as
// garbage digits ("1000000000000000013287555072"), a span below the values'
// spacing never advanced: each label now reads back as its tick and fits.
TEST_P(AxisTicks, ReadBackAsTheirValuesAndFit)
{
    const TickCase &c = GetParam();
    const PlotLayout::Range range = PlotLayout::paddedRange(c.lo, c.hi);
    ASSERT_LT(range.lo, range.hi);
    const QVector<PlotLayout::Tick> ticks = PlotLayout::linearTicks(range.lo, range.hi, 6);
    ASSERT_GE(ticks.size(), 3);
    ASSERT_LE(ticks.size(), 13);
    for (const PlotLayout::Tick &t : ticks) {
        SCOPED_TRACE(t.label.toStdString());
        const double slack = 1e-9 * (range.hi - range.lo);
        EXPECT_GE(t.value, range.lo - slack);
        EXPECT_LE(t.value, range.hi + slack);
        EXPECT_LE(t.label.size(), c.maximumLength);
        const double back = readBack(t.label);
        EXPECT_NEAR(back, t.value, 1e-9 * std::max(std::fabs(range.lo), std::fabs(range.hi)));
    }
}

INSTANTIATE_TEST_SUITE_P(Plot, AxisTicks,
                         testing::Values(TickCase{"Percent", 0, 100, 3}, TickCase{"Signed", -5, 5, 2},
                                         TickCase{"Fractions", 0.0002, 0.0009, 8}, TickCase{"Tera", 0, 2.5e12, 8},
                                         TickCase{"TeraOffset", 1.0e12, 1.3e12, 9},
                                         TickCase{"HundredNano", 0, 1.2e-7, 8}, TickCase{"Femto", 3e-15, 9e-15, 7},
                                         TickCase{"Huge", 0, 3e27, 8}, TickCase{"HugeConstant", 1e27, 1e27, 12},
                                         TickCase{"SpanBelowSpacing", 1e12, 1e12 + 1e-3, 14}),
                         [](const testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });

TEST(PlotRange, IsFiniteAndNeverEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lo, hi, expectLo, expectHi;
    } cases[] = {{5, 5, 4.75, 5.25}, {0, 0, 0, 1}, {nan, 1, 0, 1}, {-inf, inf, 0, 1}, {2, 1, 1, 2}};
    for (const auto &c : cases) {
        const PlotLayout::Range r = PlotLayout::paddedRange(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(r.lo, c.expectLo) << c.lo << " ... " << c.hi;
        EXPECT_DOUBLE_EQ(r.hi, c.expectHi) << c.lo << " ... " << c.hi;
    }
    const PlotLayout::Range widest = PlotLayout::paddedRange(-1e308, 1e308, 0.05);
    EXPECT_TRUE(std::isfinite(widest.lo) && std::isfinite(widest.hi));
    EXPECT_LT(widest.lo, widest.hi);
}

// A label takes the first place that covers nothing drawn before it; the
// u'v' diagram's "5000 K" sat on a sample near 5000 K.
TEST(PlotLabel, MakesWayForThePointAndOtherLabels)
{
    const QRectF point(100, 100, 12, 12);
    const QRectF other(200, 40, 40, 10);
    const struct {
        const char *name;
        QVector<QRectF> candidates;
        int expected;
    } cases[] = {
        {"first clear", {QRectF(10, 10, 30, 10), QRectF(100, 100, 30, 10)}, 0},
        {"over the point", {QRectF(95, 95, 30, 10), QRectF(95, 130, 30, 10)}, 1},
        {"over another label", {QRectF(210, 35, 30, 10), QRectF(95, 95, 30, 10), QRectF(300, 300, 30, 10)}, 2},
        {"nowhere", {QRectF(95, 95, 30, 10), QRectF(205, 45, 5, 5)}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlotLayout::placeLabel(c.candidates, {point, other}), c.expected) << c.name;
}

// A million samples become one low and one high value per pixel column.
TEST(PlotEnvelope, HoldsTheExtremesOfEachColumn)
{
    const int n = 1000000;
    QVector<double> x(n);
    QVector<double> y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i * 1e-5;
        y[i] = 1.0 + 0.5 * std::sin(2 * M_PI * 100.0 * x[i]) + (i == 123456 ? 7.0 : 0.0);
    }
    y[500000] = std::nan("");
    const PlotLayout::Envelope e = PlotLayout::envelope(x, y, 0.0, 10.0, 500);
    ASSERT_EQ(e.x.size(), 500);
    for (int c = 0; c < 500; ++c) {
        if (c == 61) // the sample of 8 ± 0.5 at 1.23456 s
            EXPECT_GT(e.high[c], 7.4);
        else
            EXPECT_NEAR(e.high[c], 1.5, 1e-3) << c;
        EXPECT_NEAR(e.low[c], 0.5, 1e-3) << c;
    }
}

} // namespace
