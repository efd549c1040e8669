#ifndef LUMETRA_TESTS_INSTRUMENT_SIMULATEDINSTRUMENT_H
#define LUMETRA_TESTS_INSTRUMENT_SIMULATEDINSTRUMENT_H

// A simulated array spectroradiometer: a Forward grating on a detector of
// 512 pixels (about 0.8 nm per pixel over 370-785 nm), Gaussian line-spread
// functions of 2 nm FWHM with a stray-light tail (an exponential wing and a
// flat floor, about 1.5 % of the in-band signal in all), a silicon-like
// responsivity that is low in the blue, a dark offset and Gaussian noise.
// It makes the raw readings the chain is tested on, from a source spectrum
// known in closed form.

#include <lumetra/grating/Grating.h>
#include <lumetra/instrument/RawReading.h>
#include <lumetra/instrument/StrayLightCorrection.h>

#include <QVector>

#include <cmath>
#include <functional>
#include <random>

namespace lumetra_test {

class SimulatedInstrument
{
public:
    static constexpr int pixels = 512;
    static constexpr double darkLevel = 1000.0;   // counts
    static constexpr double saturation = 65535.0; // counts
    static constexpr double fwhm = 2.0;           // nm, the line-spread function's core
    static constexpr int inBandHalfWidth = 8;     // pixels, about 3 FWHM
    static constexpr double wingFraction = 4e-5;  // per pixel at the line, decaying over 75 pixels
    static constexpr double floorFraction = 1e-5; // per pixel, everywhere

    // The grating as built (true) and as designed (nominal).
    static Lumetra::Grating grating(bool nominal)
    {
        Lumetra::Grating g;
        g.setGratingConfiguration(Lumetra::Grating::Forward);
        g.setGratingConstant(600.0);
        g.setAngleToZeroOrderReflection(-10.0);
        g.setGratingDistance(nominal ? 50.0 : 50.35);
        g.setAngleNormalToDetector(nominal ? -10.0 : -10.25);
        g.setPixelWidth(0.025);
        g.setNominalStartWavelength(360.0);
        g.setNominalEndWavelength(800.0);
        g.setAlignmentWavelengthCenterPixelIndex(256.0);
        g.setAlignmentWavelength(nominal ? 580.0 : 580.9);
        return g;
    }

    static double wavelength(double pixel)
    {
        static const Lumetra::Grating g = grating(false);
        const double s0 = g.p_to_s(0);
        return g.s_to_w(s0 + g.pixelWidth() * pixel);
    }

    // Counts per second per unit spectral quantity per nm of a pixel.
    static double responsivity(double lambda)
    {
        const double t = (lambda - 650.0) / 190.0;
        return 2.0e4 * std::exp(-t * t);
    }

    // The in-band response of pixel i to a line at pixel c (unit in-band sum
    // is not imposed: the core is a Gaussian of area 1 in pixels).
    static double core(double i, double c, double sigmaPixels)
    {
        const double z = (i - c) / sigmaPixels;
        return std::exp(-0.5 * z * z) / (sigmaPixels * std::sqrt(2.0 * M_PI));
    }

    // The stray-light part of the response of pixel i to unit in-band signal
    // at pixel c.
    static double stray(int i, double c)
    {
        const double distance = std::fabs(i - c);
        if (distance <= inBandHalfWidth)
            return 0.0;
        return wingFraction * std::exp(-(distance - inBandHalfWidth) / 75.0) + floorFraction;
    }

    static double sigmaPixels(double pixel)
    {
        const double dispersion = wavelength(pixel + 0.5) - wavelength(pixel - 0.5);
        return fwhm / 2.3548200450309493 / dispersion;
    }

    // Measured line-spread function of a narrow line centred on pixel c.
    static QVector<double> lineSpreadFunction(double c)
    {
        QVector<double> f(pixels);
        const double s = sigmaPixels(c);
        double inBand = 0.0;
        for (int i = 0; i < pixels; ++i)
            if (std::fabs(i - std::round(c)) <= inBandHalfWidth)
                inBand += core(i, c, s);
        for (int i = 0; i < pixels; ++i)
            f[i] = core(i, c, s) + inBand * stray(i, c);
        return f;
    }

    static QVector<Lumetra::LineSpreadFunction> measuredLineSpreadFunctions()
    {
        QVector<Lumetra::LineSpreadFunction> functions;
        for (double c = 20.0; c < pixels - 10; c += 60.0)
            functions.append({c, lineSpreadFunction(c)});
        return functions;
    }

    // Signal per second at each pixel for a source E(λ): in-band blur of the
    // pixel signal plus stray light. inBandOnly leaves the stray light out.
    static QVector<double> signal(const std::function<double(double)> &source, bool inBandOnly = false)
    {
        QVector<double> direct(pixels);
        for (int j = 0; j < pixels; ++j) {
            const double lambda = wavelength(j);
            const double dl = wavelength(j + 0.5) - wavelength(j - 0.5);
            direct[j] = source(lambda) * responsivity(lambda) * dl;
        }
        QVector<double> out(pixels, 0.0);
        for (int j = 0; j < pixels; ++j) {
            const double s = sigmaPixels(j);
            for (int i = std::max(0, j - 4 * int(s) - 2); i < std::min(pixels, j + 4 * int(s) + 3); ++i)
                out[i] += direct[j] * core(i, j, s);
            if (!inBandOnly)
                for (int i = 0; i < pixels; ++i)
                    out[i] += direct[j] * stray(i, j);
        }
        return out;
    }

    // A raw reading of the signal: scaled so the largest pixel reads
    // peakCounts above the dark level, with noise of noiseCounts.
    static Lumetra::RawReading reading(const QVector<double> &perSecond, double integrationTime, unsigned seed,
                                       double noiseCounts = 4.0)
    {
        std::mt19937 random(seed);
        std::normal_distribution<double> noise(0.0, noiseCounts);
        QVector<double> counts(pixels), dark(pixels);
        for (int i = 0; i < pixels; ++i) {
            counts[i] = std::min(saturation, std::round(darkLevel + perSecond[i] * integrationTime + noise(random)));
            dark[i] = std::round(darkLevel + noise(random));
        }
        Lumetra::RawReading r(counts, integrationTime);
        r.setDarkCounts(dark);
        r.setSaturationLevel(saturation);
        return r;
    }

    // Planck's law, relative (W per nm at any scale).
    static double planck(double lambda, double temperature)
    {
        const double c2 = 1.4388e7; // nm K
        return 1e15 / std::pow(lambda, 5) / (std::exp(c2 / (lambda * temperature)) - 1.0);
    }

    // The fractional pixel of a wavelength on the detector.
    static double pixelOf(double lambda)
    {
        double lo = -50.0, hi = pixels + 50.0;
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            (wavelength(mid) < lambda ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }

    // A white LED: a blue Gaussian at 450 nm and a broad phosphor band.
    static double whiteLed(double lambda)
    {
        const double b = (lambda - 450.0) / 10.0, p = (lambda - 560.0) / 55.0;
        return std::exp(-0.5 * b * b) + 0.55 * std::exp(-0.5 * p * p);
    }
};

// A line lamp seen by the simulated instrument: every line of the table in
// range with an intensity that varies from line to line, dark-corrected
// counts with noise.
inline QVector<double> lampSignal(const QVector<double> &lines, double peakCounts, unsigned seed, double noise = 4.0)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise);
    QVector<double> y(SimulatedInstrument::pixels, 0.0);
    int k = 0;
    for (double line : lines) {
        const double c = SimulatedInstrument::pixelOf(line);
        if (c < 5 || c > SimulatedInstrument::pixels - 6)
            continue;
        const double s = SimulatedInstrument::sigmaPixels(c);
        const double height = peakCounts * (0.3 + 0.7 * ((k++ * 37) % 10) / 9.0);
        for (int i = 0; i < y.size(); ++i)
            y[i] += height * std::exp(-0.5 * (i - c) * (i - c) / (s * s));
    }
    for (double &v : y)
        v += gauss(random);
    return y;
}

} // namespace lumetra_test

#endif // LUMETRA_TESTS_INSTRUMENT_SIMULATEDINSTRUMENT_H
