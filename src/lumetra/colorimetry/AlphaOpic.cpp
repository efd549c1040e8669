#include <lumetra/colorimetry/AlphaOpic.h>

#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/StandardTables.h>

#include "lumetra/internal/Constants_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Lumetra {

namespace {

using Internal::kMaximumLuminousEfficacy; // K_m = 683.002 lm/W, as Spectrum::toTristimulus uses it

// The range CIE S 026 integrates over: its action spectra are tabulated on
// 380-780 nm, and its toolbox takes the illuminance over the same range.
constexpr double kFirstWavelength = 380.0; // nm
constexpr double kLastWavelength = 780.0;  // nm
// Step of the tables (action spectra and y-bar): 1 nm.
constexpr double kTableStep = 1.0; // nm

// One quantity per action spectrum of the standard tables.
static_assert(AlphaOpic::quantityCount == StandardTables::alphaOpicActionSpectrumCount,
              "AlphaOpic needs one quantity per alpha-opic action spectrum");

// K_alpha,v^D65 as CIE S 026/E:2018 prints them (Table 2 notes), mW/lm.
constexpr double kPublishedDaylightEfficacy[AlphaOpic::quantityCount] = {0.8173, 1.4558, 1.6289, 1.4497, 1.3262};

// Five action spectra, then the photopic weight.
constexpr int kWeightCount = AlphaOpic::quantityCount + 1;
constexpr int kPhotopic = AlphaOpic::quantityCount;

// Grids whose 380-780 nm window holds more points than this (a step below
// 0.006 nm) are resampled for each computation instead of being kept.
constexpr int kLargestCachedWindow = 1 << 16;
constexpr int kCacheSlots = 8;

bool isQuantity(AlphaOpic::Quantity quantity)
{
    return quantity >= 0 && quantity < AlphaOpic::quantityCount;
}

// The CIE 1931 y-bar on 380-780 nm only: zero outside it after resampling,
// like the action spectra.
const Spectrum &photopicWeight()
{
    static const Spectrum weight = [] {
        const Spectrum &y = StandardTables::yBar(CIE1931);
        const int first = static_cast<int>(kFirstWavelength - y.start());
        const int count = static_cast<int>(kLastWavelength - kFirstWavelength) + 1;
        const QVector<double> values = y.data().mid(first, count);
        Spectrum s(kFirstWavelength, kLastWavelength, 1.0, values);
        s.minimum(); // computed now, so that reading it from several threads never writes
        return s;
    }();
    return weight;
}

const Spectrum &weightTable(int index)
{
    return index == kPhotopic ? photopicWeight() : StandardTables::alphaOpicActionSpectrum(index);
}

// The six weights of one grid (start, delta, n points), stored for the
// window of grid points from first on that can fall inside 380-780 nm
// (every other point has weight 0). Immutable once built.
struct GridWeights {
    double start = 0.0;
    double delta = 0.0;
    int n = 0;
    int first = 0;
    int count = 0;
    bool usable = true; // false: the window is too fine to resample onto
    std::array<std::vector<double>, kWeightCount> w;

    GridWeights(double gridStart, double gridDelta, int gridLength)
        : start(gridStart)
        , delta(gridDelta)
        , n(gridLength)
    {
        // One point of margin on each side: the resampler gives 0 to any
        // point outside 380-780 nm, so a window a point too wide is harmless,
        // a window too narrow would drop a weight.
        const double lo = std::ceil((kFirstWavelength - start) / delta) - 1.0;
        const double hi = std::floor((kLastWavelength - start) / delta) + 1.0;
        const double firstIndex = std::max(lo, 0.0);
        const double lastIndex = std::min(hi, static_cast<double>(n - 1));
        if (!(firstIndex <= lastIndex))
            return; // no point of the grid near 380-780 nm
        if (lastIndex - firstIndex + 1.0 > Spectrum::maximumSampleCount) {
            usable = false;
            return;
        }
        first = static_cast<int>(firstIndex);
        count = static_cast<int>(lastIndex) - first + 1;
        if (delta > kTableStep) {
            spreadOntoCoarseGrid();
            return;
        }
        const double windowStart = start + first * delta;
        // An end half a step past the last point: the truncated length is
        // exactly count, whatever the rounding of the quotient.
        const double windowEnd = windowStart + (count - 0.5) * delta;
        for (int k = 0; k < kWeightCount; ++k) {
            const Spectrum resampled = Interpolation::linear(weightTable(k), windowStart, windowEnd, delta);
            // The tables are valid: the one Spectrum() linear() gives for
            // them is its memory failure, which the callers catch.
            if (resampled.isEmpty())
                throw std::bad_alloc();
            if (resampled.length() != count || resampled.data().size() < count) {
                usable = false;
                return;
            }
            const QVector<double> values = resampled.data();
            w[k].assign(values.constBegin(), values.constBegin() + count);
        }
    }

    // A grid coarser than the tables' 1 nm: sampling the action spectra at
    // its points would lose their shape (up to 0.7 % for the narrow
    // s-cone-opic function on 10 nm). Each table node is shared between the
    // two grid points around it instead, by the weights of linear
    // interpolation, so that the sums are those of the spectrum brought
    // linearly to the tables' 1 nm nodes within the grid's span (CIE 015
    // computes at 1 nm from coarser data the same way).
    void spreadOntoCoarseGrid()
    {
        const double last = start + (n - 1) * delta;
        const double share = kTableStep / delta;
        for (int k = 0; k < kWeightCount; ++k)
            w[k].assign(count, 0.0);
        for (int k = 0; k < kWeightCount; ++k) {
            const Spectrum &table = weightTable(k);
            for (int j = 0, m = table.length(); j < m; ++j) {
                const double wavelength = table.start() + j * kTableStep;
                if (wavelength < start || wavelength > last)
                    continue;
                const double t = (wavelength - start) / delta;
                int i = static_cast<int>(std::floor(t));
                double f = t - i;
                if (i >= n - 1) {
                    i = n - 1;
                    f = 0.0;
                }
                const int local = i - first;
                if (local < 0 || local >= count)
                    continue; // outside the window: cannot happen for a node in 380-780 nm
                w[k][local] += table.at(j) * (1.0 - f) * share;
                if (f > 0.0 && local + 1 < count)
                    w[k][local + 1] += table.at(j) * f * share;
            }
        }
    }

    bool matches(double gridStart, double gridDelta, int gridLength) const
    {
        return start == gridStart && delta == gridDelta && n == gridLength;
    }
};

using WeightsPointer = std::shared_ptr<const GridWeights>;

// The weights of the last few grids used. Entries are immutable and shared;
// the mutex guards only the slots.
class WeightCache
{
public:
    WeightsPointer weights(double start, double delta, int n)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const WeightsPointer &slot : m_slots) {
                if (slot && slot->matches(start, delta, n))
                    return slot;
            }
        }
        // Built outside the lock; two threads may build the same grid at
        // once, which costs time but gives equal tables.
        WeightsPointer built = std::make_shared<const GridWeights>(start, delta, n);
        if (built->count > kLargestCachedWindow)
            return built;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slots[m_next] = built;
        m_next = (m_next + 1) % kCacheSlots;
        return built;
    }

private:
    std::mutex m_mutex;
    std::array<WeightsPointer, kCacheSlots> m_slots;
    int m_next = 0;
};

WeightCache &weightCache()
{
    static WeightCache cache;
    return cache;
}

// The step times the six sums of amplitude x weight, and whether every
// amplitude of the grid was finite.
struct Sums {
    std::array<double, kWeightCount> value{};
    bool finite = true;
};

Sums sumsOf(const Spectrum &spectrum, const GridWeights &weights)
{
    Sums result;
    const int n = spectrum.length();
    const double *a = &spectrum.at(0);
    // A NaN or an infinity anywhere on the grid makes the figures undefined,
    // as it does the library's other integrals; outside the window its weight
    // would be 0, so it is looked for there separately (x * 0 is 0 only for
    // a finite x).
    double outside = 0.0;
    for (int i = 0; i < weights.first; ++i)
        outside += a[i] * 0.0;
    for (int i = weights.first + weights.count; i < n; ++i)
        outside += a[i] * 0.0;

    const double *x = a + weights.first;
    const double *w0 = weights.w[0].data();
    const double *w1 = weights.w[1].data();
    const double *w2 = weights.w[2].data();
    const double *w3 = weights.w[3].data();
    const double *w4 = weights.w[4].data();
    const double *w5 = weights.w[5].data();
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0;
    for (int i = 0, m = weights.count; i < m; ++i) {
        const double v = x[i];
        s0 += v * w0[i];
        s1 += v * w1[i];
        s2 += v * w2[i];
        s3 += v * w3[i];
        s4 += v * w4[i];
        s5 += v * w5[i];
    }
    const double delta = spectrum.delta();
    result.value = {delta * s0, delta * s1, delta * s2, delta * s3, delta * s4, delta * s5};
    result.finite = std::isfinite(outside);
    return result;
}

// K_alpha,v^D65 in W/lm, from the embedded D65 1 nm table by the same sums
// as every other spectrum, so that D65 gives a ratio of exactly 1.
struct DaylightConstants {
    std::array<double, AlphaOpic::quantityCount> efficacy{};

    DaylightConstants()
    {
        const Spectrum &d65 = StandardTables::illuminantD65();
        const GridWeights weights(d65.start(), d65.delta(), d65.length());
        const Sums sums = sumsOf(d65, weights);
        const double illuminance = kMaximumLuminousEfficacy * sums.value[kPhotopic];
        for (int k = 0; k < AlphaOpic::quantityCount; ++k)
            efficacy[k] = sums.value[k] / illuminance;
    }
};

const DaylightConstants &daylightConstants()
{
    static const DaylightConstants constants;
    return constants;
}

// Computed while the library is loaded, so that the first caller does not
// pay for it (and concurrent first use only reads).
[[maybe_unused]] const DaylightConstants &loadedConstants = daylightConstants();

RadiometricType knownType(RadiometricType type)
{
    switch (type) {
    case RadiometricTypeNone:
    case RadiometricTypeRadiance:
    case RadiometricTypeIrradiance:
    case RadiometricTypeIntensity:
    case RadiometricTypeFlux:
        return type;
    }
    return RadiometricTypeNone;
}

} // namespace

// The record holds the sums only; the efficacies, EDIs and DERs are a
// division or two away and are taken on access, which keeps a record small
// (a batch of results is mostly records). compute() has checked that every
// one of them is finite.
class AlphaOpicPrivate
{
public:
    RadiometricType type = RadiometricTypeIrradiance;
    MeasureStatus status = MeasureInvalidSpectrum;
    int flags = AlphaOpic::RatioUndefined;
    double illuminance = 0.0;
    std::array<double, AlphaOpic::quantityCount> irradiance{};

    bool operator==(const AlphaOpicPrivate &o) const
    {
        return type == o.type && status == o.status && flags == o.flags && illuminance == o.illuminance
            && irradiance == o.irradiance;
    }

    // The figures of spectrum (valid, n > 0 points, positive step) with the
    // weights of its grid (null: look them up).
    void compute(const Spectrum &spectrum, int n, const GridWeights *weights);
};

namespace {

// Which side of 380-780 nm the sums leave out. On a grid of up to 1 nm each
// point stands for a cell of one step around it; on a coarser grid the sums
// cover the grid's span itself.
int coverageFlags(double start, double delta, int n)
{
    int flags = 0;
    const double last = start + (n - 1) * delta;
    const double margin = delta > kTableStep ? 0.0 : 0.5 * delta;
    if (start - margin > kFirstWavelength)
        flags |= AlphaOpic::MissingShortWavelengths;
    if (last + margin < kLastWavelength)
        flags |= AlphaOpic::MissingLongWavelengths;
    return flags;
}

// The number of points of a spectrum the figures can be computed on; 0 for
// an empty or invalid spectrum or one without a positive step.
int usableLength(const Spectrum &spectrum)
{
    if (!spectrum.isValid() || !(spectrum.delta() > 0.0))
        return 0;
    return std::max(spectrum.length(), 0);
}

// K_alpha,v (W/lm) and the DER of one quantity, as the accessors give them.
inline double efficacyOf(const AlphaOpicPrivate &d, int q)
{
    return d.irradiance[q] / d.illuminance;
}

inline double ratioOf(const AlphaOpicPrivate &d, int q)
{
    return efficacyOf(d, q) / daylightConstants().efficacy[q];
}

} // namespace

void AlphaOpicPrivate::compute(const Spectrum &spectrum, int n, const GridWeights *weights)
{
    status = MeasureInvalidSpectrum;
    flags = AlphaOpic::RatioUndefined;
    illuminance = 0.0;
    irradiance = {};

    WeightsPointer looked;
    if (!weights || !weights->matches(spectrum.start(), spectrum.delta(), n)) {
        looked = weightCache().weights(spectrum.start(), spectrum.delta(), n);
        weights = looked.get();
    }
    if (!weights->usable)
        return;

    const Sums sums = sumsOf(spectrum, *weights);
    const DaylightConstants &daylight = daylightConstants();
    const double visual = kMaximumLuminousEfficacy * sums.value[kPhotopic];
    bool finite = sums.finite && std::isfinite(visual);
    for (int k = 0; k < AlphaOpic::quantityCount; ++k)
        finite = finite && std::isfinite(sums.value[k]) && std::isfinite(sums.value[k] / daylight.efficacy[k]);
    if (!finite) {
        status = MeasureNonFiniteValue;
        flags = AlphaOpic::RatioUndefined;
        return;
    }

    status = MeasureOk;
    flags = coverageFlags(spectrum.start(), spectrum.delta(), n);
    illuminance = visual;
    for (int k = 0; k < AlphaOpic::quantityCount; ++k)
        irradiance[k] = sums.value[k];

    // Below the smallest normal double the sums have lost their precision:
    // such an illuminance is no basis for a ratio.
    bool ratios = visual >= std::numeric_limits<double>::min();
    for (int q = 0; q < AlphaOpic::quantityCount && ratios; ++q)
        ratios = std::isfinite(1000.0 * efficacyOf(*this, q)) && std::isfinite(ratioOf(*this, q));
    if (!ratios)
        flags |= AlphaOpic::RatioUndefined;
}

AlphaOpic::AlphaOpic() = default;

AlphaOpic::AlphaOpic(const Spectrum &spectrum, RadiometricType type)
{
    d->type = knownType(type);
    const int n = usableLength(spectrum);
    if (n <= 0)
        return; // MeasureInvalidSpectrum, RatioUndefined, zeros
    try {
        d->compute(spectrum, n, nullptr);
    } catch (...) {
        // Out of memory (or a lock that could not be taken): no figures.
        *d = AlphaOpicPrivate();
        d->type = knownType(type);
        d->status = MeasureNoMemory;
        d->flags = RatioUndefined;
    }
}

AlphaOpic::AlphaOpic(const AlphaOpic &other)
    : d(*other.d)
{
}

AlphaOpic::AlphaOpic(AlphaOpic &&other) noexcept = default;

AlphaOpic &AlphaOpic::operator=(const AlphaOpic &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

AlphaOpic &AlphaOpic::operator=(AlphaOpic &&other) noexcept = default;

AlphaOpic::~AlphaOpic() = default;

bool AlphaOpic::operator==(const AlphaOpic &other) const
{
    return *d == *other.d;
}

bool AlphaOpic::operator!=(const AlphaOpic &other) const
{
    return !(*this == other);
}

QVector<AlphaOpic> AlphaOpic::calculate(const QVector<Spectrum> &spectra, RadiometricType type)
{
    QVector<AlphaOpic> results;
    try {
        results.reserve(spectra.size());
        WeightsPointer weights;
        const RadiometricType known = knownType(type);
        for (const Spectrum &spectrum : spectra) {
            AlphaOpic result;
            result.d->type = known;
            const int n = usableLength(spectrum);
            if (n > 0) {
                if (!(weights && weights->matches(spectrum.start(), spectrum.delta(), n)))
                    weights = weightCache().weights(spectrum.start(), spectrum.delta(), n);
                result.d->compute(spectrum, n, weights.get());
            }
            results.append(std::move(result));
        }
    } catch (...) {
        // Out of memory: the spectra from the one that failed on are
        // MeasureNoMemory results, as far as there is room for them (the list was
        // reserved, so appending needs only each result's small record).
        try {
            while (results.size() < spectra.size()) {
                AlphaOpic result;
                result.d->type = knownType(type);
                result.d->status = MeasureNoMemory;
                result.d->flags = RatioUndefined;
                results.append(std::move(result));
            }
        } catch (...) {
        }
    }
    return results;
}

RadiometricType AlphaOpic::radiometricType() const
{
    return d->type;
}

MeasureStatus AlphaOpic::status() const
{
    return d->status;
}

int AlphaOpic::flags() const
{
    return d->flags;
}

bool AlphaOpic::isValid() const
{
    return d->status == MeasureOk;
}

bool AlphaOpic::isRatioDefined() const
{
    return (d->flags & RatioUndefined) == 0;
}

double AlphaOpic::illuminance() const
{
    return d->illuminance;
}

double AlphaOpic::irradiance(Quantity quantity) const
{
    return isQuantity(quantity) ? d->irradiance[quantity] : 0.0;
}

double AlphaOpic::efficacy(Quantity quantity) const
{
    return isQuantity(quantity) && isRatioDefined() ? 1000.0 * efficacyOf(*d, quantity) : 0.0;
}

double AlphaOpic::equivalentDaylightIlluminance(Quantity quantity) const
{
    return isQuantity(quantity) ? d->irradiance[quantity] / daylightConstants().efficacy[quantity] : 0.0;
}

double AlphaOpic::daylightEfficacyRatio(Quantity quantity) const
{
    return isQuantity(quantity) && isRatioDefined() ? ratioOf(*d, quantity) : 0.0;
}

double AlphaOpic::daylightEfficacy(Quantity quantity)
{
    return isQuantity(quantity) ? 1000.0 * daylightConstants().efficacy[quantity] : 0.0;
}

double AlphaOpic::publishedDaylightEfficacy(Quantity quantity)
{
    return isQuantity(quantity) ? kPublishedDaylightEfficacy[quantity] : 0.0;
}

const Spectrum &AlphaOpic::actionSpectrum(Quantity quantity)
{
    return StandardTables::alphaOpicActionSpectrum(quantity);
}

QString AlphaOpic::name(Quantity quantity)
{
    switch (quantity) {
    case SConeOpic:
        return QStringLiteral("s-cone-opic");
    case MConeOpic:
        return QStringLiteral("m-cone-opic");
    case LConeOpic:
        return QStringLiteral("l-cone-opic");
    case Rhodopic:
        return QStringLiteral("rhodopic");
    case Melanopic:
        return QStringLiteral("melanopic");
    }
    return QString();
}

QString AlphaOpic::symbol(Quantity quantity)
{
    switch (quantity) {
    case SConeOpic:
        return QStringLiteral("sc");
    case MConeOpic:
        return QStringLiteral("mc");
    case LConeOpic:
        return QStringLiteral("lc");
    case Rhodopic:
        return QStringLiteral("rh");
    case Melanopic:
        return QStringLiteral("mel");
    }
    return QString();
}

QString AlphaOpic::photometricUnit(RadiometricType type)
{
    switch (type) {
    case RadiometricTypeIrradiance:
        return QStringLiteral("lx");
    case RadiometricTypeRadiance:
        return QStringLiteral("cd/m²");
    case RadiometricTypeIntensity:
        return QStringLiteral("cd");
    case RadiometricTypeFlux:
        return QStringLiteral("lm");
    case RadiometricTypeNone:
        break;
    }
    return QString();
}

QString AlphaOpic::radiometricUnit(RadiometricType type)
{
    switch (type) {
    case RadiometricTypeIrradiance:
        return QStringLiteral("W/m²");
    case RadiometricTypeRadiance:
        return QStringLiteral("W/(m²·sr)");
    case RadiometricTypeIntensity:
        return QStringLiteral("W/sr");
    case RadiometricTypeFlux:
        return QStringLiteral("W");
    case RadiometricTypeNone:
        break;
    }
    return QString();
}

} // namespace Lumetra
