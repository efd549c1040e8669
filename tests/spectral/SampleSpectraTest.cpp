#include <lumetra/spectral/Spectrum.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Lumetra;

namespace {

// The bundled samples in data/samples/ read through the library's own spectrum
// file reader give the CIE illuminant they were written from: its name, its
// grid and every value of the CSV column (to the reader's single precision).
struct SampleCase {
    const char *file;
    const char *name;
    const char *csv;
    const char *column;
    double start, end, delta;
    int length;
};

QVector<double> csvColumn(const char *file, const char *column)
{
    QVector<double> values;
    QFile csv(QStringLiteral(LUMETRA_SOURCE_DIR "/data/cie/") + QString::fromLatin1(file));
    if (!csv.open(QIODevice::ReadOnly))
        return values;
    const QList<QByteArray> lines = csv.readAll().split('\n');
    const int index = lines.value(0).split(',').indexOf(QByteArray(column));
    if (index < 1)
        return values;
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            values.append(lines[i].split(',').value(index).toDouble());
    }
    return values;
}

void PrintTo(const SampleCase &c, std::ostream *os)
{
    *os << c.file;
}

class SampleSpectrum : public testing::TestWithParam<SampleCase>
{};

TEST_P(SampleSpectrum, ReadsAsTheCieIlluminant)
{
    const SampleCase &c = GetParam();
    const QVector<double> expected = csvColumn(c.csv, c.column);
    ASSERT_EQ(expected.size(), c.length) << c.csv << " " << c.column;

    QString name;
    const Spectrum spectrum = Spectrum::fromFile(
        QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/") + QString::fromLatin1(c.file), name);
    EXPECT_EQ(name.toStdString(), c.name);
    EXPECT_EQ(spectrum.start(), c.start);
    EXPECT_EQ(spectrum.end(), c.end);
    EXPECT_EQ(spectrum.delta(), c.delta);
    EXPECT_EQ(spectrum.length(), c.length);
    ASSERT_EQ(spectrum.data().size(), c.length);
    EXPECT_TRUE(spectrum.isValid());
    for (int i = 0; i < c.length; ++i)
        EXPECT_EQ(spectrum.data()[i], static_cast<double>(static_cast<float>(expected[i])))
            << "at " << c.start + i * c.delta << " nm";
}

INSTANTIATE_TEST_SUITE_P(
    SampleData, SampleSpectrum,
    testing::Values(
        SampleCase{"cie_illuminant_a.spd", "CIE standard illuminant A", "cie_illuminant_A_1nm.csv", "A", 300, 830, 1,
                   531},
        SampleCase{"cie_illuminant_d65.spd", "CIE standard illuminant D65", "cie_illuminant_D65_5nm.csv", "D65", 300,
                   830, 5, 107},
        SampleCase{"cie_illuminant_f2.spd", "CIE illuminant F2", "cie_illuminants_F_5nm.csv", "F2", 380, 780, 5, 81},
        SampleCase{"cie_illuminant_f7.spd", "CIE illuminant F7", "cie_illuminants_F_5nm.csv", "F7", 380, 780, 5, 81},
        SampleCase{"cie_illuminant_f11.spd", "CIE illuminant F11", "cie_illuminants_F_5nm.csv", "F11", 380, 780, 5,
                   81}),
    [](const testing::TestParamInfo<SampleCase> &info) {
        std::string name = info.param.column;
        return "Illuminant" + name;
    });

} // namespace
