// libFuzzer target: the uncertainty model and both propagations on arbitrary
// input.
//
// Input layout: byte 0 gives the number of samples (2 ... 64, on 380-780 nm),
// byte 1 the number of components (0 ... 4); each component takes a kind, a
// flags byte (relative, kernel, repair) and an order byte, then its standard
// uncertainty, correlation length and wavelength uncertainty as doubles; the
// doubles that follow fill the amplitudes and, for a matrix component, its
// n × n entries, read cyclically (missing bytes read as 0). Every double may
// be any bit pattern.
//
// The rules checked: a refused model gives no figure; an accepted one gives
// uncertainties that are never negative, covariances that are symmetric, and
// the Monte Carlo method exactly the trials asked for. A violation stops the
// run with __builtin_trap().

#include "FuzzSupport.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <QVector>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Lumetra;

namespace {

using Component = SpectralUncertaintyComponent;

constexpr int kMaximumSamples = 64;
constexpr int kMaximumComponents = 4;
constexpr int kTrials = 8;

class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    double number()
    {
        uint8_t bytes[8] = {};
        for (uint8_t &b : bytes)
            b = byte();
        return readDouble(bytes);
    }
    // The doubles after the header, cyclically (0 when there are none).
    double cyclic()
    {
        if (m_position + 8 > m_size)
            m_position = m_header;
        return m_position + 8 <= m_size ? number() : 0.0;
    }
    void markHeader() { m_header = m_position; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
    size_t m_header = 0;
};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void checkResult(const UncertaintyResult &r, const QVector<UncertaintyFigure> &figures)
{
    if (r.status() != MeasureOk && r.status() != MeasureNotConverged) {
        for (UncertaintyFigure f : figures)
            require(!r.isDefined(f));
        return;
    }
    for (UncertaintyFigure f : figures) {
        const double u = r.standardUncertainty(f);
        require(!(u < 0.0));
        sink = r.estimate(f) + r.expandedUncertainty(f) + r.symmetricLow(f) + r.shortestHigh(f);
        for (UncertaintyFigure g : figures)
            require(sameBits(r.covariance(f, g), r.covariance(g, f))
                    || (std::isnan(r.covariance(f, g)) && std::isnan(r.covariance(g, f))));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(discardMessages), true);
    (void)quiet;
    Input in(data, size);
    const int n = 2 + in.byte() % (kMaximumSamples - 1);
    const int count = in.byte() % (kMaximumComponents + 1);
    struct Header {
        int kind, flags, order;
        double u, length, shift;
    } headers[kMaximumComponents];
    for (int c = 0; c < count; ++c) {
        headers[c].kind = in.byte() % 7;
        headers[c].flags = in.byte();
        headers[c].order = in.byte() % 8;
        headers[c].u = in.number();
        headers[c].length = in.number();
        headers[c].shift = in.number();
    }
    in.markHeader();
    QVector<double> amplitudes(n);
    for (double &a : amplitudes)
        a = in.cyclic();
    const Spectrum spectrum(380.0, 780.0, 400.0 / (n - 1), amplitudes);

    SpectralUncertainty model;
    bool repair = false;
    for (int c = 0; c < count; ++c) {
        const Header &h = headers[c];
        const bool relative = h.flags & 1;
        const auto kernel = (h.flags & 2) ? Component::Gaussian : Component::Exponential;
        repair = repair || (h.flags & 4);
        QVector<double> matrix;
        if (h.kind == Component::CorrelationMatrix || h.kind == Component::Covariance) {
            matrix.resize(n * n);
            for (double &m : matrix)
                m = in.cyclic();
        }
        switch (h.kind) {
        case Component::Independent:
            model.add(Component::independent({h.u}, relative));
            break;
        case Component::FullyCorrelated:
            model.add(Component::fullyCorrelated({h.u}, relative));
            break;
        case Component::CorrelationMatrix:
            model.add(Component::correlated({h.u}, matrix, relative));
            break;
        case Component::CorrelationLength:
            model.add(Component::correlationLength({h.u}, h.length, kernel, relative));
            break;
        case Component::SmoothDeviation:
            model.add(Component::smoothDeviation({h.u}, h.order, relative));
            break;
        case Component::WavelengthShift:
            model.add(Component::wavelengthShift(h.shift));
            break;
        default:
            model.add(Component::covariance(matrix));
            break;
        }
    }
    model.setRepairsMatrices(repair);
    sink = model.check(spectrum);

    const QVector<UncertaintyFigure> figures{FigureX,
                                             FigureY,
                                             Figure_x,
                                             Figure_vp,
                                             FigureCCT,
                                             FigureDuv,
                                             FigureDominantWavelength,
                                             FigurePurity,
                                             FigureRadiantEnergy};
    UncertaintyOptions options;
    options.setTrials(kTrials);
    options.setBatchSize(kTrials);
    options.setThreads(1);
    checkResult(GumPropagation::propagate(spectrum, model, figures, options), figures);
    const UncertaintyResult mc = MonteCarloPropagation::propagate(spectrum, model, figures, options);
    checkResult(mc, figures);
    require(mc.status() != MeasureOk || mc.trials() == kTrials);
    return 0;
}
