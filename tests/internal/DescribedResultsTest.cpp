// Every result the library's numeric kernels feed, written with all 17
// digits and compared with the dump committed in data/described_results.txt.
// The dump was taken before the shared kernels, constants and the observer
// integral moved into src/lumetra/internal/; it holds them to the very bits
// they gave. After a change that is meant to alter a result, rewrite the
// dump with LUMETRA_UPDATE_FIXTURES=1 and commit it with the change.

#include <lumetra/Lumetra.h>

#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Lumetra;

class Dump
{
public:
    void value(const std::string &label, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        out << label << ' ' << text << '\n';
    }
    void values(const std::string &label, const QVector<double> &values)
    {
        out << label << " [" << values.size() << "]";
        char text[64];
        for (double v : values) {
            std::snprintf(text, sizeof text, " %.17g", v);
            out << text;
        }
        out << '\n';
    }
    void tristimulus(const std::string &label, const Tristimulus &t)
    {
        value(label + ".Xr", t.Xr());
        value(label + ".Xb", t.Xb());
        value(label + ".Y", t.Y());
        value(label + ".Z", t.Z());
    }
    std::ostringstream out;
};

std::string samplePath(const char *name)
{
    return std::string(LUMETRA_SOURCE_DIR) + "/data/samples/" + name;
}

void dumpSpectrum(Dump &dump, const std::string &label, const Spectrum &s)
{
    dump.value(label + ".integral", s.integral());
    dump.value(label + ".integral(400,700)", Spectrum::integral(s, 400.0, 700.0));
    dump.value(label + ".sum", s.sum());
    dump.value(label + ".absSum(420,680)", s.absSum(420.0, 680.0));
    int index = -1;
    dump.value(label + ".peak", s.peak(index));
    dump.value(label + ".peakIndex", index);
    const QVector<double> data = s.data();
    dump.value(label + ".centroid", Spectrum::centroid(data, 0, data.size() - 1, 0));
    dump.value(label + ".centroid(hw3)", Spectrum::centroid(data, 2, data.size() - 3, 3));
    dump.value(label + ".bandwidth", Spectrum::bandwidth(data, 0, data.size() - 1, 0));
    double energy = 0.0, photons = 0.0;
    dump.value(label + ".radiometricEnergy.ok", s.radiometricEnergy(energy, photons));
    dump.value(label + ".radiometricEnergy.energy", energy);
    dump.value(label + ".radiometricEnergy.photons", photons);
    dump.value(label + ".integratedRadiometricEnergy", s.integratedRadiometricEnergy());
    dump.value(label + ".photonRadiometricEnergy", s.photonRadiometricEnergy());
    dump.value(label + ".Radiometry.integrated", Radiometry::integratedRadiometric(s));
    dump.value(label + ".Radiometry.photon", Radiometry::photonRadiometric(s));
    dump.value(label + ".f1prime", Spectrum::f1prime(CIE::CIEYSpectrum(CIE1931), s, 380.0, 780.0));
    for (ColorMatchingFunctionType type : {CIE1931, CIE1964, JuddVos}) {
        const std::string t = label + ".cmf" + std::to_string(int(type));
        const Tristimulus xyz = s.toTristimulus(type);
        dump.tristimulus(t, xyz);
        dump.tristimulus(t + ".static", Spectrum::toTristimulus(s, type));
        dump.value(t + ".CCT", xyz.CCT());
        dump.value(t + ".normalize.first", s.normalize(100.0, type).data().value(3));
    }
    CRI cri(s, Spectrum());
    const int flag = cri.calculate();
    dump.value(label + ".CRI.flag", flag);
    dump.value(label + ".CRI.Ra", cri.average());
    dump.values(label + ".CRI.Ri", cri.data());
    const Tristimulus white = Spectrum(s.start(), s.end(), s.delta(), 1.0).toTristimulus(CIE1931);
    const Tristimulus xyz = s.toTristimulus(CIE1931);
    const LCHab lchab = LCHab::fromTristimulus(xyz, white);
    dump.value(label + ".LCHab.L", lchab.L());
    dump.value(label + ".LCHab.C", lchab.C());
    dump.value(label + ".LCHab.H", lchab.H());
    const LCHuv lchuv = LCHuv::fromTristimulus(xyz, white);
    dump.value(label + ".LCHuv.L", lchuv.L());
    dump.value(label + ".LCHuv.C", lchuv.C());
    dump.value(label + ".LCHuv.H", lchuv.H());
    const Spectrum flat(s.start(), s.end(), s.delta(), 2.0);
    dump.value(label + ".reflectance.photometric", Reflectance::photometricReflectance(flat, s, CIE1931));
    dump.value(label + ".reflectance.radiometric", Reflectance::radiometricReflectance(flat, s, CIE1931));
    dump.value(label + ".transmittance.photometric", Transmittance::photometricTransmittance(flat, s, CIE1931));
}

std::string describedResults()
{
    Dump dump;
    const char *samples[] = {"cie_illuminant_a.spd", "cie_illuminant_d65.spd", "cie_illuminant_f2.spd",
                             "cie_illuminant_f7.spd", "cie_illuminant_f11.spd"};
    for (const char *name : samples) {
        QString title;
        const Spectrum s = Spectrum::fromFile(QString::fromStdString(samplePath(name)), title);
        dumpSpectrum(dump, name, s);
    }
    for (double t : {1000.0, 2856.0, 4000.0, 5000.0, 6504.0, 10000.0, 25000.0}) {
        const std::string label = "T" + std::to_string(int(t));
        const Spectrum planck = Spectrum::blackbody(t);
        const Spectrum daylight = Spectrum::daylight(t);
        dump.values(label + ".blackbody", Spectrum::blackbody(380.0, 780.0, 10.0, t).data());
        dump.values(label + ".daylight", Spectrum::daylight(380.0, 780.0, 10.0, t).data());
        dumpSpectrum(dump, label + ".planck", planck);
        if (!daylight.isEmpty())
            dumpSpectrum(dump, label + ".daylight", daylight);
    }
    // An irregular spectrum on an odd grid, with a second one on another grid.
    QVector<double> amplitudes;
    for (int i = 0; i < 157; ++i)
        amplitudes.append(1.0 + std::sin(0.11 * i) * std::cos(0.037 * i * i) + 0.01 * i);
    Spectrum odd(371.5, 371.5 + 156 * 2.7, 2.7, amplitudes);
    dumpSpectrum(dump, "odd", odd);
    Spectrum product = odd;
    product *= Spectrum::blackbody(3000.0);
    dump.values("odd*planck", product.data());

    // Flicker: the simulations and a mains ripple with harmonics.
    for (int type = 0; type <= 4; ++type) {
        const Flicker f = Flicker::simulate(TemporalSimulationType(type));
        const std::string label = "simulate" + std::to_string(type);
        dump.value(label + ".frequency", f.flickerFrequency());
        dump.value(label + ".percent", f.percentFlicker());
        dump.value(label + ".index", f.flickerIndex());
        dump.value(label + ".modulation", f.flickerModulationAmplitude());
        dump.value(label + ".level", f.flickerLevel());
        dump.value(label + ".dc", f.flickerDCLevel());
        dump.value(label + ".status", f.status());
        dump.value(label + ".total", f.totalFrequencyAmplitude());
        dump.value(label + ".maxLevelIndex", f.maximumFlickerLevelIndex());
    }
    for (int n : {200, 999, 1000, 4096, 6000}) {
        QVector<double> wave;
        for (int i = 0; i < n; ++i) {
            const double t = i / 2000.0;
            wave.append(80.0 + 12.0 * std::sin(2 * M_PI * 100.0 * t + 0.3) + 3.0 * std::sin(2 * M_PI * 300.0 * t));
        }
        const std::string label = "ripple" + std::to_string(n);
        const Flicker f(1.0 / 2000.0, wave, 0.0, 200.0, 0.0);
        dump.value(label + ".frequency", f.flickerFrequency());
        dump.value(label + ".percent", f.percentFlicker());
        dump.value(label + ".index", f.flickerIndex());
        dump.value(label + ".modulation", f.flickerModulationAmplitude());
        dump.value(label + ".level", f.flickerLevel());
        dump.value(label + ".status", f.status());
        dump.value(label + ".averageArea", f.averageArea(100.0, 1));
        const Flicker limited(1.0 / 2000.0, wave, 0.0, 200.0, 150.0);
        dump.value(label + ".limited.frequency", limited.flickerFrequency());
    }

    // Butterworth designs run over a step with noise.
    QVector<double> series;
    for (int i = 0; i < 400; ++i)
        series.append((i > 120 ? 1.0 : 0.0) + 0.05 * std::sin(0.9 * i));
    struct Design {
        FilterType type;
        int order;
        double cutoff, bandwidth;
    } designs[] = {{LowPass, 4, 50.0, 0.0},
                   {HighPass, 3, 20.0, 0.0},
                   {BandPass, 2, 60.0, 20.0},
                   {BandStop, 5, 80.0, 10.0},
                   {LowShelf, 2, 30.0, 0.0}};
    for (const Design &design : designs) {
        DSPFilter filter(Butterworth, design.type, design.order, design.cutoff, design.bandwidth);
        dump.values("dsp" + std::to_string(int(design.type)), filter.filter(1000.0, series));
    }
    return dump.out.str();
}

TEST(DescribedResults, MatchTheCommittedDump)
{
    const std::string path = std::string(LUMETRA_SOURCE_DIR) + "/tests/internal/data/described_results.txt";
    const std::string now = describedResults();
    if (std::getenv("LUMETRA_UPDATE_FIXTURES")) {
        std::ofstream(path, std::ios::binary) << now;
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream stored;
    stored << file.rdbuf();
    std::istringstream a(stored.str()), b(now);
    std::string expected, actual;
    int line = 0;
    while (true) {
        const bool moreExpected = bool(std::getline(a, expected));
        const bool moreActual = bool(std::getline(b, actual));
        ++line;
        if (!moreExpected && !moreActual)
            break;
        ASSERT_EQ(expected, actual) << "line " << line << " of " << path;
    }
}

} // namespace
