#include <lumetra/grating/Grating.h>

#include <cmath>
#include <vector>

namespace Lumetra {

namespace {

// The conversion factors of the model, as its formulas write them.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
// The grating constant is given in lines per millimetre and used in lines
// per nanometre.
constexpr double kNanometresPerMillimetre = 1e6;

} // namespace

class GratingPrivate
{
public:
    double gratingDistance = 0.0;
    double angleNormalToDetector = 0.0;        // degrees
    double angleNormalToDetectorRadians = 0.0; // kept beside the degrees
    double sinAngleNormalToDetector = 0.0;
    double angleToZeroOrderReflection = 0.0; // degrees
    double sinAngleToZeroOrderReflection = 0.0;
    double gratingConstant = 0.0; // lines per millimetre
    double nominalStartWavelength = 0.0;
    double nominalEndWavelength = 0.0;
    double theoreticalCenterWavelength = 0.0;
    double pixelWidth = 0.0;
    double halfPixelWidth = 0.0;
    double alignmentWavelength = 0.0;
    double alignmentPosition = 0.0; // w_to_s(alignmentWavelength) when it was set
    double alignmentWavelengthCenterPixelIndex = 0.0;
    qint16 sensorElements = 0;
    double pixelCount = 0.0;
    double nominalWavelengthDelta = 0.0;
    Grating::GratingConfiguration configuration = Grating::Centered;
    QVector<int> vmap;

    double linesPerNanometre() const { return gratingConstant / kNanometresPerMillimetre; }
    void updateCenterWavelength()
    {
        theoreticalCenterWavelength = nominalStartWavelength + (nominalEndWavelength - nominalStartWavelength) * 0.5;
    }
};

// A moved-from Grating is left on the shared default record: it reads the
// parameters of a default-constructed one, and its first write gives it a
// record of its own.
Grating::Grating() = default;

Grating::Grating(const Grating &other) = default;

Grating::Grating(Grating &&other) noexcept = default;

Grating &Grating::operator=(const Grating &other) = default;

Grating &Grating::operator=(Grating &&other) noexcept = default;

Grating::~Grating() = default;

bool Grating::isEmpty() const
{
    return false;
}

bool Grating::isValid() const
{
    return true;
}

double Grating::gratingDistance() const
{
    return d->gratingDistance;
}

void Grating::setGratingDistance(double distance)
{
    GratingPrivate &p = *d;
    p.gratingDistance = distance;
}

double Grating::angleNormalToDetector() const
{
    return d->angleNormalToDetector;
}

void Grating::setAngleNormalToDetector(double degrees)
{
    GratingPrivate &p = *d;
    p.angleNormalToDetector = degrees;
    p.angleNormalToDetectorRadians = degrees * kDegreesToRadians;
    p.sinAngleNormalToDetector = std::sin(p.angleNormalToDetectorRadians);
}

double Grating::angleToZeroOrderReflection() const
{
    return d->angleToZeroOrderReflection;
}

void Grating::setAngleToZeroOrderReflection(double degrees)
{
    GratingPrivate &p = *d;
    p.angleToZeroOrderReflection = degrees;
    p.sinAngleToZeroOrderReflection = std::sin(degrees * kDegreesToRadians);
}

double Grating::gratingConstant() const
{
    return d->gratingConstant;
}

void Grating::setGratingConstant(double linesPerMillimetre)
{
    GratingPrivate &p = *d;
    p.gratingConstant = linesPerMillimetre;
}

double Grating::nominalStartWavelength() const
{
    return d->nominalStartWavelength;
}

void Grating::setNominalStartWavelength(double wavelength)
{
    GratingPrivate &p = *d;
    p.nominalStartWavelength = wavelength;
    p.updateCenterWavelength();
}

double Grating::nominalEndWavelength() const
{
    return d->nominalEndWavelength;
}

void Grating::setNominalEndWavelength(double wavelength)
{
    GratingPrivate &p = *d;
    p.nominalEndWavelength = wavelength;
    p.updateCenterWavelength();
}

double Grating::pixelWidth() const
{
    return d->pixelWidth;
}

void Grating::setPixelWidth(double width)
{
    GratingPrivate &p = *d;
    p.pixelWidth = width;
    p.halfPixelWidth = width * 0.5;
}

double Grating::alignmentWavelength() const
{
    return d->alignmentWavelength;
}

void Grating::setAlignmentWavelength(double wavelength)
{
    GratingPrivate &p = *d;
    p.alignmentWavelength = wavelength;
    p.alignmentPosition = w_to_s(wavelength);
}

double Grating::alignmentWavelengthCenterPixelIndex() const
{
    return d->alignmentWavelengthCenterPixelIndex;
}

void Grating::setAlignmentWavelengthCenterPixelIndex(double index)
{
    GratingPrivate &p = *d;
    p.alignmentWavelengthCenterPixelIndex = index;
}

int Grating::sensorElements() const
{
    return d->sensorElements;
}

void Grating::setSensorElements(int elements)
{
    GratingPrivate &p = *d;
    // The count is kept in 16 bits: take the low 16 bits as a two's-complement
    // number, written out so that no out-of-range conversion is involved.
    int low = elements & 0xFFFF;
    if (low >= 0x8000)
        low -= 0x10000;
    p.sensorElements = static_cast<qint16>(low);
}

double Grating::pixelCount() const
{
    return d->pixelCount;
}

void Grating::setPixelCount(int count)
{
    GratingPrivate &p = *d;
    p.pixelCount = count;
}

double Grating::nominalWavelengthDelta() const
{
    return d->nominalWavelengthDelta;
}

void Grating::setNominalWavelengthDelta(double delta)
{
    GratingPrivate &p = *d;
    p.nominalWavelengthDelta = delta;
}

Grating::GratingConfiguration Grating::gratingConfiguration() const
{
    return d->configuration;
}

void Grating::setGratingConfiguration(GratingConfiguration configuration)
{
    GratingPrivate &p = *d;
    p.configuration = configuration;
}

double Grating::w_to_s(double wavelength) const
{
    const GratingPrivate &p = *d;
    const double g = p.linesPerNanometre();
    double beta;
    switch (p.configuration) {
    case Centered:
        beta = std::asin((wavelength - p.theoreticalCenterWavelength) * g);
        break;
    case Reversed:
        // The detector normal angle stays in degrees here, as in s_to_w, so
        // that the two are exact inverses of the same expression.
        beta = (p.angleNormalToDetector
                - std::asin(g * wavelength + p.sinAngleToZeroOrderReflection) * kRadiansToDegrees)
            * kDegreesToRadians;
        break;
    default: // Forward, and any other value
        beta = std::asin(g * wavelength + p.sinAngleToZeroOrderReflection) + p.angleNormalToDetectorRadians;
        break;
    }
    return p.gratingDistance * std::tan(beta);
}

double Grating::s_to_w(double position) const
{
    const GratingPrivate &p = *d;
    const double g = p.linesPerNanometre();
    const double x = position / p.gratingDistance;
    double beta;
    switch (p.configuration) {
    case Centered:
        return std::sin(std::atan(x)) / g + p.theoreticalCenterWavelength;
    case Reversed:
        beta = (p.angleNormalToDetector - std::atan(x) * kRadiansToDegrees) * kDegreesToRadians;
        break;
    default: // Forward, and any other value
        beta = std::atan(x) - p.angleNormalToDetectorRadians;
        break;
    }
    return (std::sin(beta) - p.sinAngleToZeroOrderReflection) / g;
}

double Grating::p_to_s(int pixel) const
{
    const GratingPrivate &p = *d;
    const double index = pixel;
    if (p.configuration == Reversed)
        return p.alignmentPosition + p.pixelWidth * (p.alignmentWavelengthCenterPixelIndex - index);
    return p.alignmentPosition + p.pixelWidth * (index - p.alignmentWavelengthCenterPixelIndex);
}

double Grating::theory_wl(int pixel) const
{
    return s_to_w(p_to_s(pixel));
}

double Grating::dispersion(double position) const
{
    const double half = d->halfPixelWidth;
    return s_to_w(position + half) - s_to_w(position - half);
}

double Grating::dsp_angle(double position) const
{
    const GratingPrivate &p = *d;
    return (std::atan(position / p.gratingDistance) - p.angleNormalToDetectorRadians) * kRadiansToDegrees;
}

double Grating::center_array() const
{
    const GratingPrivate &p = *d;
    const double start = w_to_s(p.nominalStartWavelength);
    const double end = w_to_s(p.nominalEndWavelength);
    return s_to_w(start + (end - start) * 0.5);
}

double Grating::theoreticalCenterWavelength() const
{
    return d->theoreticalCenterWavelength;
}

int Grating::calculate_vmap()
{
    d->vmap = QVector<int>();

    const int elements = d->sensorElements;
    const double delta = d->nominalWavelengthDelta;
    // pixelCount holds an int, so the conversion cannot overflow.
    const int bins = static_cast<int>(d->pixelCount);
    if (elements < 2 || bins < 1 || !(delta > 0.0) || !std::isfinite(delta))
        return -1;

    try {
        // Upper edge of every element, halfway to the next centre; the last
        // one half the spacing to its lower neighbour beyond its centre.
        std::vector<double> upper(static_cast<size_t>(elements));
        double previous = theory_wl(0);
        if (!std::isfinite(previous))
            return -1;
        double firstCenter = previous;
        double secondCenter = 0.0;
        for (int i = 1; i < elements; ++i) {
            const double center = theory_wl(i);
            if (!std::isfinite(center) || !(center > previous))
                return -1;
            if (i == 1)
                secondCenter = center;
            upper[static_cast<size_t>(i - 1)] = previous + (center - previous) * 0.5;
            if (i == elements - 1)
                upper[static_cast<size_t>(i)] = center + (center - previous) * 0.5;
            previous = center;
        }
        const double lowerEdge = firstCenter - (secondCenter - firstCenter) * 0.5;
        const double upperEdge = upper.back();

        // The bins must lie on the detector; they grow with their index, so
        // the first and the last decide. Checked before the map is allocated.
        const double binStart = d->nominalStartWavelength - delta * 0.5;
        const double lastUpper = d->nominalStartWavelength + delta * 0.5 + (bins - 1) * delta;
        if (!std::isfinite(lowerEdge) || !std::isfinite(upperEdge) || !(binStart >= lowerEdge)
            || !(lastUpper <= upperEdge))
            return -1;

        QVector<int> map(bins);
        int *out = map.data();
        const double *edge = upper.data();
        const int last = elements - 1;
        // Both the bin edges and the element edges ascend: one forward walk
        // over the elements serves every bin.
        int element = 0;
        for (int k = 0; k < bins; ++k) {
            const double lower = binStart + k * delta;
            while (element < last && !(edge[element] > lower))
                ++element;
            if (!(edge[element] > lower))
                return -1;
            out[k] = element;
        }
        d->vmap = std::move(map);
        return 0;
    } catch (...) {
        // No memory for the tables (std::bad_alloc from the vectors).
        d->vmap = QVector<int>();
        return -1;
    }
}

QVector<int> Grating::vmap() const
{
    return d->vmap;
}

} // namespace Lumetra
