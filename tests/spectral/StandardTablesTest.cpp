#include <lumetra/spectral/StandardTables.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QVector>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace Lumetra;

namespace {

// One column of a CSV file in data/cie/, parsed here independently of the
// generated arrays (QByteArray::toDouble is exact and locale-free).
struct CsvColumn {
    QVector<double> wavelengths;
    QVector<double> values;
    QString error;
};

CsvColumn readCsvColumn(const char *file, const char *column)
{
    CsvColumn result;
    QFile csv(QStringLiteral(LUMETRA_SOURCE_DIR "/data/cie/") + QString::fromLatin1(file));
    if (!csv.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot open ") + csv.fileName();
        return result;
    }
    const QList<QByteArray> lines = csv.readAll().split('\n');
    const QList<QByteArray> header = lines.value(0).split(',');
    const int index = header.indexOf(QByteArray(column));
    if (index < 1) {
        result.error = QStringLiteral("no column ") + QString::fromLatin1(column);
        return result;
    }
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split(',');
        bool okWavelength = false;
        bool okValue = false;
        result.wavelengths.append(fields.value(0).toDouble(&okWavelength));
        result.values.append(fields.value(index).toDouble(&okValue));
        if (!okWavelength || !okValue) {
            result.error = QStringLiteral("bad number on line %1").arg(i + 1);
            return result;
        }
    }
    return result;
}

enum class Table { XBar, YBar, ZBar, ScotopicV, Daylight, TestColorSample, IlluminantD65, AlphaOpic };

const Spectrum &lookup(Table table, int argument)
{
    const auto observer = static_cast<ColorMatchingFunctionType>(argument);
    switch (table) {
    case Table::XBar:
        return StandardTables::xBar(observer);
    case Table::YBar:
        return StandardTables::yBar(observer);
    case Table::ZBar:
        return StandardTables::zBar(observer);
    case Table::ScotopicV:
        return StandardTables::scotopicV();
    case Table::Daylight:
        return StandardTables::daylightComponent(argument);
    case Table::IlluminantD65:
        return StandardTables::illuminantD65();
    case Table::AlphaOpic:
        return StandardTables::alphaOpicActionSpectrum(argument);
    case Table::TestColorSample:
        break;
    }
    return StandardTables::testColorSample(argument);
}

constexpr double kNoPublishedSum = std::numeric_limits<double>::quiet_NaN();

struct TableCase {
    std::string name;
    Table table;
    int argument;
    const char *csv;
    const char *column;
    double start, end, delta;
    int length;
    int stored;
    bool zeroAt360;      // first stored value is 0 although the CSV has the published value
    double publishedSum; // CIE column sum over the CSV rows (data/cie/README.md)
};

void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<TableCase> tableCases()
{
    std::vector<TableCase> cases = {
        {"Cie1931X", Table::XBar, CIE1931, "cie1931_2deg_1nm.csv", "x_bar", 360, 1100, 1, 741, 781, false,
         106.865469489595},
        {"Cie1931Y", Table::YBar, CIE1931, "cie1931_2deg_1nm.csv", "y_bar", 360, 1100, 1, 741, 771, false,
         106.8569171011719},
        {"Cie1931Z", Table::ZBar, CIE1931, "cie1931_2deg_1nm.csv", "z_bar", 360, 1100, 1, 741, 881, false,
         106.892251278636},
        {"Cie1964X", Table::XBar, CIE1964, "cie1964_10deg_1nm.csv", "x_bar", 360, 1100, 1, 741, 771, false,
         116.648519508908},
        {"Cie1964Y", Table::YBar, CIE1964, "cie1964_10deg_1nm.csv", "y_bar", 360, 1100, 1, 741, 771, true,
         116.661877102312},
        {"Cie1964Z", Table::ZBar, CIE1964, "cie1964_10deg_1nm.csv", "z_bar", 360, 1100, 1, 741, 841, true,
         116.673980514647},
        {"JuddVosX", Table::XBar, JuddVos, "juddvos_2deg_5nm.csv", "x_bar", 380, 825, 5, 90, 90, false,
         kNoPublishedSum},
        {"JuddVosY", Table::YBar, JuddVos, "juddvos_2deg_5nm.csv", "y_bar", 380, 825, 5, 90, 90, false,
         kNoPublishedSum},
        {"JuddVosZ", Table::ZBar, JuddVos, "juddvos_2deg_5nm.csv", "z_bar", 380, 825, 5, 90, 90, false,
         kNoPublishedSum},
        {"ScotopicV", Table::ScotopicV, 0, "cie1951_scotopic_1nm.csv", "v_prime", 380, 780, 1, 401, 401, false,
         97.0713165740},
        {"DaylightS0", Table::Daylight, 0, "cie_daylight_components_10nm.csv", "S0", 300, 830, 10, 54, 54, false,
         kNoPublishedSum},
        {"DaylightS1", Table::Daylight, 1, "cie_daylight_components_10nm.csv", "S1", 300, 830, 10, 54, 54, false,
         kNoPublishedSum},
        {"DaylightS2", Table::Daylight, 2, "cie_daylight_components_10nm.csv", "S2", 300, 830, 10, 54, 54, false,
         kNoPublishedSum},
        {"IlluminantD65", Table::IlluminantD65, 0, "cie_illuminant_D65_1nm.csv", "D65", 300, 830, 1, 531, 531, false,
         40852.20400},
        // S 026 Table 2; the CIE publishes no column sums for it, but s_rh is V'(lambda), whose sum it does publish.
        {"AlphaOpicSCone", Table::AlphaOpic, 0, "cie_s026_alpha_opic_1nm.csv", "s_sc", 380, 780, 1, 401, 401, false,
         kNoPublishedSum},
        {"AlphaOpicMCone", Table::AlphaOpic, 1, "cie_s026_alpha_opic_1nm.csv", "s_mc", 380, 780, 1, 401, 401, false,
         kNoPublishedSum},
        {"AlphaOpicLCone", Table::AlphaOpic, 2, "cie_s026_alpha_opic_1nm.csv", "s_lc", 380, 780, 1, 401, 401, false,
         kNoPublishedSum},
        {"AlphaOpicRhodopic", Table::AlphaOpic, 3, "cie_s026_alpha_opic_1nm.csv", "s_rh", 380, 780, 1, 401, 401, false,
         97.0713165740},
        {"AlphaOpicMelanopic", Table::AlphaOpic, 4, "cie_s026_alpha_opic_1nm.csv", "s_mel", 380, 780, 1, 401, 401,
         false, kNoPublishedSum},
    };
    // CIE 13.3 column sums over the 95 rows, as the CIE publishes them.
    const double tcsSums[StandardTables::testColorSampleCount] = {
        33.215, 24.252, 26.713, 19.393, 25.560, 34.759, 41.443, 46.683, 37.916, 48.787, 18.613, 20.974, 54.325, 14.798};
    static const char *const tcsColumns[StandardTables::testColorSampleCount] = {
        "TCS01", "TCS02", "TCS03", "TCS04", "TCS05", "TCS06", "TCS07",
        "TCS08", "TCS09", "TCS10", "TCS11", "TCS12", "TCS13", "TCS14"};
    for (int i = 0; i < StandardTables::testColorSampleCount; ++i)
        cases.push_back({tcsColumns[i], Table::TestColorSample, i, "cie_tcs_5nm.csv", tcsColumns[i], 360, 830, 5, 95,
                         95, false, tcsSums[i]});
    return cases;
}

class EmbeddedTable : public testing::TestWithParam<TableCase>
{};

TEST_P(EmbeddedTable, HasItsGridAndStoredLength)
{
    const TableCase &c = GetParam();
    const Spectrum &table = lookup(c.table, c.argument);
    EXPECT_EQ(table.start(), c.start);
    EXPECT_EQ(table.end(), c.end);
    EXPECT_EQ(table.delta(), c.delta);
    EXPECT_EQ(table.length(), c.length);
    EXPECT_EQ(table.data().size(), c.stored);
    EXPECT_EQ(table.radiometricType(), RadiometricTypeNone);
    EXPECT_TRUE(table.isValid());
}

// Value for value against the CSV, on the table's own wavelength for each
// row, then zeros for every stored value beyond the last row.
TEST_P(EmbeddedTable, EqualsCsvValueForValueThenZeros)
{
    const TableCase &c = GetParam();
    const CsvColumn csv = readCsvColumn(c.csv, c.column);
    ASSERT_TRUE(csv.error.isEmpty()) << csv.error.toStdString();
    const QVector<double> stored = lookup(c.table, c.argument).data();
    ASSERT_LE(csv.values.size(), stored.size());

    for (int i = 0; i < csv.values.size(); ++i) {
        ASSERT_EQ(csv.wavelengths[i], c.start + i * c.delta) << "CSV row " << i;
        const double expected = (c.zeroAt360 && i == 0) ? 0.0 : csv.values[i];
        EXPECT_EQ(stored[i], expected) << "at " << csv.wavelengths[i] << " nm";
    }
    for (int i = csv.values.size(); i < stored.size(); ++i)
        ASSERT_EQ(stored[i], 0.0) << "trailing value at " << c.start + i * c.delta << " nm";
}

INSTANTIATE_TEST_SUITE_P(StandardTables, EmbeddedTable, testing::ValuesIn(tableCases()),
                         [](const testing::TestParamInfo<TableCase> &info) { return info.param.name; });

// The CIE publishes the column sums of its tables; the 360 nm values that the
// 10 degree tables set to 0 are part of the published sums.
class PublishedColumnSum : public testing::TestWithParam<TableCase>
{};

TEST_P(PublishedColumnSum, IsTheSumOfTheTable)
{
    const TableCase &c = GetParam();
    const CsvColumn csv = readCsvColumn(c.csv, c.column);
    ASSERT_TRUE(csv.error.isEmpty()) << csv.error.toStdString();

    double sum = c.zeroAt360 ? csv.values.value(0) : 0.0;
    for (double value : lookup(c.table, c.argument).data())
        sum += value;
    EXPECT_NEAR(sum, c.publishedSum, 1e-9);
}

std::vector<TableCase> casesWithPublishedSum()
{
    std::vector<TableCase> cases;
    for (const TableCase &c : tableCases()) {
        if (!std::isnan(c.publishedSum))
            cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StandardTables, PublishedColumnSum, testing::ValuesIn(casesWithPublishedSum()),
                         [](const testing::TestParamInfo<TableCase> &info) { return info.param.name; });
// Published figures at single wavelengths (data/cie/README.md, CIE 15).
struct PointCase {
    const char *name;
    Table table;
    int argument;
    double wavelength;
    double value;
};

void PrintTo(const PointCase &c, std::ostream *os)
{
    *os << c.name;
}

class TablePoint : public testing::TestWithParam<PointCase>
{};

TEST_P(TablePoint, HoldsThePublishedValue)
{
    const PointCase &c = GetParam();
    const Spectrum &table = lookup(c.table, c.argument);
    const int index = static_cast<int>((c.wavelength - table.start()) / table.delta());
    ASSERT_LT(index, table.data().size());
    EXPECT_EQ(table.data()[index], c.value);
}

INSTANTIATE_TEST_SUITE_P(
    StandardTables, TablePoint,
    testing::Values(PointCase{"PhotopicPeakY555", Table::YBar, CIE1931, 555, 1.0},
                    PointCase{"Cie1931XLastPublished830", Table::XBar, CIE1931, 830, 0.000001251141},
                    PointCase{"Cie1931ZFirstZero831", Table::ZBar, CIE1931, 831, 0.0},
                    PointCase{"Cie1964XKeepsPublished360", Table::XBar, CIE1964, 360, 0.0000001222},
                    PointCase{"Cie1964YZeroAt360", Table::YBar, CIE1964, 360, 0.0},
                    PointCase{"Cie1964ZZeroAt360", Table::ZBar, CIE1964, 360, 0.0},
                    PointCase{"ScotopicPeak507", Table::ScotopicV, 0, 507, 1.0},
                    PointCase{"DaylightS0At560", Table::Daylight, 0, 560, 100.0},
                    PointCase{"DaylightS1At560", Table::Daylight, 1, 560, 0.0},
                    PointCase{"DaylightS2At560", Table::Daylight, 2, 560, 0.0},
                    PointCase{"Tcs01At360", Table::TestColorSample, 0, 360, 0.116},
                    PointCase{"D65At560", Table::IlluminantD65, 0, 560, 100.0},
                    PointCase{"D65At419", Table::IlluminantD65, 0, 419, 93.2372},
                    PointCase{"MelanopicPeak490", Table::AlphaOpic, 4, 490, 1.0},
                    PointCase{"SConeBlankBelow390", Table::AlphaOpic, 0, 389, 0.0},
                    PointCase{"SConeLastPublished615", Table::AlphaOpic, 0, 615, 2.99354E-06},
                    PointCase{"SConeBlankFrom616", Table::AlphaOpic, 0, 616, 0.0}),
    [](const testing::TestParamInfo<PointCase> &info) { return std::string(info.param.name); });

TEST(StandardTables, UnknownSelectorsGiveTheOneEmptySpectrum)
{
    const Spectrum *empty = &StandardTables::xBar(NoStandardObserver);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->data().isEmpty());

    const Spectrum *unknown[] = {
        &StandardTables::yBar(NoStandardObserver),
        &StandardTables::zBar(NoStandardObserver),
        &StandardTables::xBar(static_cast<ColorMatchingFunctionType>(-1)),
        &StandardTables::yBar(static_cast<ColorMatchingFunctionType>(4)),
        &StandardTables::zBar(static_cast<ColorMatchingFunctionType>(1000)),
        &StandardTables::daylightComponent(-1),
        &StandardTables::daylightComponent(3),
        &StandardTables::testColorSample(-1),
        &StandardTables::testColorSample(StandardTables::testColorSampleCount),
        &StandardTables::alphaOpicActionSpectrum(-1),
        &StandardTables::alphaOpicActionSpectrum(StandardTables::alphaOpicActionSpectrumCount),
    };
    for (const Spectrum *spectrum : unknown)
        EXPECT_EQ(spectrum, empty);
}

TEST(StandardTables, EachTableIsOneObjectBuiltOnce)
{
    EXPECT_EQ(&StandardTables::yBar(CIE1931), &StandardTables::yBar(CIE1931));
    EXPECT_NE(&StandardTables::yBar(CIE1931), &StandardTables::yBar(CIE1964));
    EXPECT_NE(&StandardTables::xBar(JuddVos), &StandardTables::xBar(CIE1931));
    EXPECT_EQ(&StandardTables::testColorSample(13), &StandardTables::testColorSample(13));
    EXPECT_NE(&StandardTables::testColorSample(0), &StandardTables::testColorSample(1));
}

// Every table read (copied and summed) from several threads at once gives the
// same figures as a single-threaded read; run under ThreadSanitizer this also
// shows that reads never write shared state.
TEST(StandardTables, ConcurrentReadsAgree)
{
    std::vector<const Spectrum *> all;
    for (int observer : {CIE1931, CIE1964, JuddVos}) {
        all.push_back(&StandardTables::xBar(static_cast<ColorMatchingFunctionType>(observer)));
        all.push_back(&StandardTables::yBar(static_cast<ColorMatchingFunctionType>(observer)));
        all.push_back(&StandardTables::zBar(static_cast<ColorMatchingFunctionType>(observer)));
    }
    all.push_back(&StandardTables::scotopicV());
    for (int i = 0; i < 3; ++i)
        all.push_back(&StandardTables::daylightComponent(i));
    for (int i = 0; i < StandardTables::testColorSampleCount; ++i)
        all.push_back(&StandardTables::testColorSample(i));
    all.push_back(&StandardTables::illuminantD65());
    for (int i = 0; i < StandardTables::alphaOpicActionSpectrumCount; ++i)
        all.push_back(&StandardTables::alphaOpicActionSpectrum(i));

    auto checksum = [](const Spectrum &spectrum) {
        double sum = 0.0;
        const QVector<double> values = spectrum.data();
        for (int i = 0; i < values.size(); ++i)
            sum += values[i] * (i + 1);
        return sum;
    };
    std::vector<double> expected;
    for (const Spectrum *table : all)
        expected.push_back(checksum(*table));

    constexpr int kThreads = 8;
    constexpr int kRounds = 50;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread walks the tables from a different offset.
                for (std::size_t k = 0; k < all.size(); ++k) {
                    const std::size_t j = (k + static_cast<std::size_t>(t)) % all.size();
                    const Spectrum copy = *all[j];
                    if (checksum(copy) != expected[j] || copy.length() != all[j]->length())
                        ++mismatches;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
