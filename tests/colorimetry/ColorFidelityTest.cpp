// The CIE 2017 colour fidelity index and the TM-30-20 figures against the
// published example and an independent numpy implementation
// (scripts/fidelity_reference.py), and the refusal of bad input.

#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/spectral/Interpolation.h>

#include "ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace Lumetra;
using namespace ColorimetryTestSupport;

namespace {

Spectrum lamp(const char *file, const char *name)
{
    const CieColumn column = readCieColumn(file, name);
    EXPECT_TRUE(column.error.isEmpty()) << column.error.toStdString();
    return cieSpectrum(column);
}

// CIE F2 (5 nm, brought to 1 nm by Sprague's method as CIE 167 recommends):
// Rf 70.1208 in the colour-science documentation of
// colour_fidelity_index_CIE2017 and colour_fidelity_index_ANSIIESTM3018
// (the same figure for both; CIE 224:2017 lists F2 among its examples with
// Rf 70).
TEST(ColorFidelity, ReproducesThePublishedF2Example)
{
    const ColorFidelity f(lamp("cie_illuminants_F_5nm.csv", "F2"));
    ASSERT_EQ(f.error(), MeasureOk);
    EXPECT_NEAR(f.Rf(), 70.1208, 0.01);
    EXPECT_EQ(f.sampleFidelity().size(), ColorFidelity::sampleCount);
    EXPECT_EQ(f.binFidelity().size(), ColorFidelity::binCount);
    EXPECT_EQ(f.binChromaShift().size(), ColorFidelity::binCount);
    EXPECT_EQ(f.binHueShift().size(), ColorFidelity::binCount);
    EXPECT_NEAR(f.cct(), 4224.4, 1.0);
    EXPECT_EQ(f.reference().length(), 401);
}

// A source that is its own reference scores 100 everywhere, with no shift.
TEST(ColorFidelity, ReferenceIlluminantsScoreOneHundred)
{
    for (double T : {2700.0, 3500.0}) {
        const ColorFidelity f(Spectrum::blackbody(380, 780, 1, T));
        ASSERT_TRUE(f.isValid()) << T;
        EXPECT_NEAR(f.Rf(), 100.0, 0.01) << T;
        EXPECT_NEAR(f.Rg(), 100.0, 0.01) << T;
        for (int j = 0; j < ColorFidelity::binCount; ++j) {
            EXPECT_NEAR(f.binChromaShift().at(j), 0.0, 1e-4) << T;
            EXPECT_NEAR(f.binHueShift().at(j), 0.0, 1e-4) << T;
        }
    }
    const ColorFidelity d65(lamp("cie_illuminant_D65_1nm.csv", "D65"));
    ASSERT_TRUE(d65.isValid());
    EXPECT_NEAR(d65.Rf(), 100.0, 0.05);
}

TEST(ColorFidelity, RefusesBadInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Spectrum withNaN = Spectrum::blackbody(380, 780, 1, 3000);
    QVector<double> v = withNaN.data();
    v[100] = nan;
    withNaN = Spectrum(380, 780, 1, v);
    v = Spectrum::blackbody(380, 780, 1, 3000).data();
    v[200] = -1.0;
    const Spectrum negative(380, 780, 1, v);
    struct Case {
        const char *name;
        Spectrum spectrum;
        MeasureStatus flag;
    };
    const Case cases[] = {
        {"empty", Spectrum(), MeasureInvalidSpectrum},
        {"black", Spectrum(380, 780, 1, 0.0), MeasureNoLight},
        {"NaN", withNaN, MeasureNonFiniteValue},
        {"negative", negative, MeasureNegativeValue},
        {"starts at 400 nm", Spectrum::blackbody(400, 780, 1, 3000), MeasureRangeNotCovered},
        {"ends at 700 nm", Spectrum::blackbody(380, 700, 1, 3000), MeasureRangeNotCovered},
        {"far too hot", Spectrum::blackbody(380, 780, 1, 80000), MeasureTemperatureOutOfRange},
    };
    for (const Case &c : cases) {
        const ColorFidelity f(c.spectrum);
        EXPECT_EQ(f.error(), c.flag) << c.name;
        EXPECT_FALSE(f.isValid()) << c.name;
        EXPECT_EQ(f.Rf(), 0.0) << c.name;
        EXPECT_TRUE(f.sampleFidelity().isEmpty()) << c.name;
        EXPECT_TRUE(f.reference().isEmpty()) << c.name;
    }
    EXPECT_EQ(ColorFidelity().error(), MeasureNotComputed);
    // A wider grid is cut to 380-780 nm.
    EXPECT_TRUE(ColorFidelity(Spectrum::blackbody(360, 830, 1, 3000)).isValid());
}

TEST(ColorFidelity, CopiesAndMoves)
{
    const ColorFidelity f(Spectrum::blackbody(380, 780, 1, 3000));
    ColorFidelity copy(f);
    EXPECT_EQ(copy.Rf(), f.Rf());
    ColorFidelity moved(std::move(copy));
    EXPECT_EQ(moved.sampleFidelity(), f.sampleFidelity());
    EXPECT_EQ(copy.error(), MeasureNotComputed); // NOLINT(bugprone-use-after-move)
    copy = moved;
    EXPECT_EQ(copy.Rg(), f.Rg());
}

// Against scripts/fidelity_reference.py: numpy only, the CCT by an exact
// search along the Planckian locus instead of Ohno's table, CIECAM02 written
// out from CIE 159:2004. Lamps on 1 nm grids (the script takes the grid as
// given; linear here, where Sprague would overshoot below 0 beside the
// mercury lines), across the three kinds of reference.
TEST(ColorFidelity, AgreesWithAnIndependentNumpyImplementation)
{
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/scripts/fidelity_reference.py"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray script = file.readAll();
    struct Lamp {
        const char *file;
        const char *name;
    };
    const Lamp lamps[] = {
        {"cie_illuminants_F_5nm.csv", "F2"}, {"cie_illuminants_F_5nm.csv", "F7"}, {"cie_illuminants_F_5nm.csv", "F11"},
        {"cie_illuminants_F_5nm.csv", "F4"}, {"cie_illuminant_A_1nm.csv", "A"},
    };
    QByteArray input;
    QVector<ColorFidelity> results;
    for (const Lamp &l : lamps) {
        const Spectrum s = Interpolation::linear(lamp(l.file, l.name), 380, 780, 1);
        results << ColorFidelity(s);
        for (int i = 0; i < s.length(); ++i)
            input += QByteArray::number(s.at(i), 'g', 17) + ' ';
        input += '\n';
    }
    const PythonResult python = runReferencePython(script.constData(), input, "numpy, scipy");
    if (!python.available)
        GTEST_SKIP() << python.message.toStdString();
    ASSERT_TRUE(python.ran) << python.message.toStdString();
    const QVector<QVector<double>> rows = parseRows(python.output);
    ASSERT_EQ(rows.size(), int(std::size(lamps)));
    for (int k = 0; k < rows.size(); ++k) {
        const QVector<double> &row = rows[k];
        const ColorFidelity &f = results[k];
        ASSERT_TRUE(f.isValid()) << lamps[k].name;
        // CCT, Rf, Rg, 99 Rf,i, then Rf,hj, Rcs,hj, Rhs,hj for 16 bins.
        ASSERT_EQ(row.size(), 3 + 99 + 48) << lamps[k].name;
        EXPECT_NEAR(f.cct(), row[0], 0.5) << lamps[k].name;
        EXPECT_NEAR(f.Rf(), row[1], 2e-3) << lamps[k].name;
        EXPECT_NEAR(f.Rg(), row[2], 2e-3) << lamps[k].name;
        for (int j = 0; j < 99; ++j)
            EXPECT_NEAR(f.sampleFidelity().at(j), row[3 + j], 5e-3) << lamps[k].name << " CES" << j + 1;
        for (int j = 0; j < 16; ++j) {
            EXPECT_NEAR(f.binFidelity().at(j), row[102 + j], 5e-3) << lamps[k].name << " bin " << j + 1;
            EXPECT_NEAR(f.binChromaShift().at(j), row[118 + j], 1e-4) << lamps[k].name << " bin " << j + 1;
            EXPECT_NEAR(f.binHueShift().at(j), row[134 + j], 1e-4) << lamps[k].name << " bin " << j + 1;
        }
    }
}

// The tables behind the index (samples, observers, the CCT table) are built
// on first use; threads racing to it get the same figures.
TEST(ColorFidelityConcurrency, ComputesFromManyThreadsAtFirstUse)
{
    const Spectrum source = Spectrum::blackbody(380, 780, 1, 4500);
    std::vector<double> rf(6, 0.0), rg(6, 0.0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 6; ++k)
        threads.emplace_back([&, k] {
            const ColorFidelity f(source);
            rf[k] = f.Rf();
            rg[k] = f.Rg();
        });
    for (std::thread &t : threads)
        t.join();
    for (int k = 1; k < 6; ++k) {
        EXPECT_EQ(rf[k], rf[0]);
        EXPECT_EQ(rg[k], rg[0]);
    }
    EXPECT_GT(rf[0], 95.0); // a Planckian radiator against the mixed reference at 4500 K
}

} // namespace
