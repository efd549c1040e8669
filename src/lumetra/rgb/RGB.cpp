#include <lumetra/rgb/RGB.h>

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <QPointF>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace Lumetra {

namespace {

// The IEC 61966-2-1 XYZ-to-sRGB matrix at four decimals (Annex F, equation F.7).
constexpr double kEasyMatrix[3][3] = {
    {3.2406, -1.5372, -0.4986},
    {-0.9689, 1.8758, 0.0415},
    {0.0557, -0.204, 1.057},
};

// Wavelength bands of relativeRGBFromSpectrum, nm, inclusive.
constexpr double kBlueFirst = 400.0;
constexpr double kBlueLast = 460.0;
constexpr double kGreenFirst = 520.0;
constexpr double kGreenLast = 560.0;
constexpr double kRedFirst = 600.0;
constexpr double kRedLast = 760.0;

constexpr double kOneThird = 0.3333333333333333;
constexpr double kWhiteAngle = 0.4625122517784973; // 26.5 degrees in radians

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

class RGBPrivate
{
public:
    RGBPrivate() = default;
    explicit RGBPrivate(const ColorProfile &p)
        : profile(p)
    {
    }
    // A copy takes the profile, not the cache.
    RGBPrivate(const RGBPrivate &other)
        : profile(other.profile)
    {
    }
    // An assignment takes the cache too, when other has filled it.
    RGBPrivate &operator=(const RGBPrivate &other)
    {
        profile = other.profile;
        const int otherState = other.state.load(std::memory_order_acquire);
        if (otherState != Empty) {
            setMatrix(other.matrix);
            state.store(otherState, std::memory_order_release);
        } else {
            setMatrix(Matrix3x3());
            state.store(Empty, std::memory_order_release);
        }
        return *this;
    }

    ColorProfile profile;
    // The cache of KMMatrix(profile), with whether the profile is valid:
    // filled once under the lock, then read without it once state is seen
    // other than Empty (acquire/release). Filled from const members, and in
    // the shared default record of moved-from objects too.
    mutable Matrix3x3 matrix;
    mutable double k[9] = {}; // its elements row by row, for the conversion's inner loop
    enum State { Empty, InvalidProfile, ValidProfile };
    mutable std::atomic<int> state{Empty};
    mutable std::mutex lock;

    void fill() const
    {
        if (state.load(std::memory_order_acquire) == Empty)
            fillOnce();
    }
    // The first use, kept out of the conversion's fast path.
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void fillOnce() const
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state.load(std::memory_order_relaxed) == Empty) {
            setMatrix(RGB::KMMatrix(profile));
            state.store(profile.isValid() ? ValidProfile : InvalidProfile, std::memory_order_release);
        }
    }
    void setMatrix(const Matrix3x3 &m) const
    {
        matrix = m;
        for (unsigned i = 0; i < 9; ++i)
            k[i] = m(i / 3, i % 3);
    }
    const Matrix3x3 &cachedMatrix() const
    {
        fill();
        return matrix;
    }
};

// ---------------------------------------------------------------------------
// Construction

RGB::RGB() = default;

RGB::RGB(double v)
    : Vector3D(v)
{
}

RGB::RGB(double r, double g, double b)
    : Vector3D(r, g, b)
{
}

RGB::RGB(const ColorProfile &profile, double r, double g, double b)
    : Vector3D(r, g, b)
    , d(RGBPrivate(profile))
{
}

RGB::RGB(const ColorProfile &profile, const Vector3D &v)
    : Vector3D(v)
    , d(RGBPrivate(profile))
{
}

RGB::RGB(const RGB &other) = default;

// The source is left a default value: zeros on the shared default record.
RGB::RGB(RGB &&other) noexcept
    : Vector3D(other)
    , d(std::move(other.d))
{
    other.fill(0.0);
}

RGB &RGB::operator=(const RGB &other) = default;

RGB &RGB::operator=(RGB &&other) noexcept
{
    if (this == &other)
        return *this;
    Vector3D::operator=(other);
    d = std::move(other.d);
    other.fill(0.0);
    return *this;
}

RGB::~RGB() = default;

// ---------------------------------------------------------------------------
// Components and profile

double RGB::R() const
{
    return e[0];
}

double RGB::G() const
{
    return e[1];
}

double RGB::B() const
{
    return e[2];
}

void RGB::setR(double r)
{
    e[0] = r;
}

void RGB::setG(double g)
{
    e[1] = g;
}

void RGB::setB(double b)
{
    e[2] = b;
}

ColorProfile RGB::profile() const
{
    return d->profile;
}

void RGB::setProfile(const ColorProfile &profile)
{
    RGBPrivate &p = *d;
    std::lock_guard<std::mutex> guard(p.lock);
    p.profile = profile;
    p.setMatrix(Matrix3x3());
    p.state.store(RGBPrivate::Empty, std::memory_order_release);
}

Matrix3x3 RGB::KMMatrix() const
{
    return d->cachedMatrix();
}

// ---------------------------------------------------------------------------
// Conversions

void RGB::fromTristimulus(const double &X, const double &Y, const double &Z)
{
    // Read through the const record: filling the cache is no change of
    // value, so a moved-from object stays on the shared default record.
    const RGBPrivate &p = *std::as_const(d);
    int state = p.state.load(std::memory_order_acquire);
    if (Q_UNLIKELY(state == RGBPrivate::Empty)) {
        p.fillOnce();
        state = p.state.load(std::memory_order_acquire);
    }
    if (state != RGBPrivate::ValidProfile) {
        fill(0.0, 0.0, 0.0);
        return;
    }
    double x = X;
    double y = Y;
    double z = Z;
    // Non-finite values are taken as 0, as the Tristimulus constructor does;
    // v * 0 is 0 for every finite v and NaN otherwise, one test for all three.
    if (Q_UNLIKELY(!(x * 0.0 + y * 0.0 + z * 0.0 == 0.0))) {
        x = finiteOrZero(x);
        y = finiteOrZero(y);
        z = finiteOrZero(z);
    }
    const double *k = p.k;
    e[0] = k[0] * x + k[1] * y + k[2] * z;
    e[1] = k[3] * x + k[4] * y + k[5] * z;
    e[2] = k[6] * x + k[7] * y + k[8] * z;
}

void RGB::fromTristimulus(const Tristimulus &tristimulus)
{
    fromTristimulus(tristimulus.X(), tristimulus.Y(), tristimulus.Z());
}

void RGB::fromTristimulusEasyRGB(const double &X, const double &Y, const double &Z)
{
    const double x = X / 100.0;
    const double y = Y / 100.0;
    const double z = Z / 100.0;
    for (int i = 0; i < 3; ++i) {
        const double c = kEasyMatrix[i][0] * x + kEasyMatrix[i][1] * y + kEasyMatrix[i][2] * z;
        e[i] = Compress_sRGB(c) * 255.0;
    }
}

void RGB::fromTristimulusEasyRGB(const Tristimulus &tristimulus)
{
    fromTristimulusEasyRGB(tristimulus.X(), tristimulus.Y(), tristimulus.Z());
}

RGB RGB::fromTristimulus(const ColorProfile &profile, const double &X, const double &Y, const double &Z)
{
    const Vector3D v = Tristimulus(X, Y, Z).toVector3D(false);
    return RGB(profile, Compress(KMMatrix(profile) * v, profile));
}

RGB RGB::fromTristimulus(const ColorProfile &profile, const Tristimulus &tristimulus)
{
    return fromTristimulus(profile, tristimulus.X(), tristimulus.Y(), tristimulus.Z());
}

Tristimulus RGB::toTristimulus(const ColorProfile &profile, const double &R, const double &G, const double &B)
{
    const Vector3D linear = Expand(Vector3D(R, G, B), profile);
    const Vector3D xyz = KMMatrix(profile).invert() * linear;
    return Tristimulus(xyz.x(), xyz.y(), xyz.z());
}

RGB RGB::relativeRGBFromSpectrum(const Spectrum &spectrum, ColorMatchingFunctionType type, bool normalize)
{
    if (!spectrum.isValid())
        return RGB(0.0, 0.0, 0.0);
    const double delta = spectrum.delta();
    // The step in whole nanometres; a delta below 1 (or beyond int) sums nothing.
    const int step = delta >= 1.0 && delta < 2147483647.0 ? static_cast<int>(delta) : 0;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    if (step > 0) {
        const int n = Spectrum::length(kBlueFirst, kRedLast, step);
        const int available = spectrum.length();
        const double start = spectrum.start();
        for (int i = 0; i < n && i < available; ++i) {
            const double wl = start + static_cast<double>(i) * step;
            const double a = spectrum[i];
            if (wl >= kBlueFirst && wl <= kBlueLast)
                blue += a;
            if (wl >= kGreenFirst && wl <= kGreenLast)
                green += a;
            if (wl >= kRedFirst && wl <= kRedLast)
                red += a;
        }
    }
    red *= delta;
    green *= delta;
    blue *= delta;
    const double divisor = normalize ? spectrum.toTristimulus(type).Y() : 1.0;
    return RGB(red / divisor, green / divisor, blue / divisor);
}

// ---------------------------------------------------------------------------
// Helpers

double RGB::pos_erf(double x)
{
    // Abramowitz and Stegun, Handbook of Mathematical Functions, 7.1.27
    // (|error| <= 5e-4); beyond |x| = 5 erf is 1 to that accuracy.
    if (x * x < 25.0) {
        const double x2 = x * x;
        const double t = 1.0 + 0.278393 * x + 0.230389 * x2 + 0.000972 * x2 * x + 0.078108 * x2 * x2;
        const double t2 = t * t;
        return 1.0 - 1.0 / (t2 * t2);
    }
    return x < 0.0 ? -1.0 : 1.0;
}

double RGB::white_Multiplier(double x, double y, double k, double m)
{
    const double r = std::sqrt((y - kOneThird) * (y - kOneThird) + (x - kOneThird) * (x - kOneThird));
    const double theta = std::atan(y / x) - kWhiteAngle;
    const double a = r * std::sin(theta);
    const double b = r * std::cos(theta);
    const double t = k * std::sqrt(a * a + 2.4 * b * b);
    const double erf = pos_erf(t);
    return (1.0 - 2.4 * erf / m) * m;
}

// ---------------------------------------------------------------------------
// Arithmetic

RGB RGB::operator+(const RGB &other) const
{
    return RGB(profile(), e[0] + other.e[0], e[1] + other.e[1], e[2] + other.e[2]);
}

RGB RGB::operator-(const RGB &other) const
{
    return RGB(profile(), e[0] - other.e[0], e[1] - other.e[1], e[2] - other.e[2]);
}

RGB RGB::operator*(const RGB &other) const
{
    return RGB(profile(), e[0] * other.e[0], e[1] * other.e[1], e[2] * other.e[2]);
}

RGB RGB::operator/(const RGB &other) const
{
    return RGB(profile(), e[0] / other.e[0], e[1] / other.e[1], e[2] / other.e[2]);
}

RGB RGB::operator*(double s) const
{
    return RGB(profile(), e[0] * s, e[1] * s, e[2] * s);
}

RGB RGB::operator/(double s) const
{
    return *this * (1.0 / s);
}

RGB &RGB::operator+=(const RGB &other)
{
    for (unsigned i = 0; i < 3; ++i)
        e[i] += other.e[i];
    return *this;
}

RGB &RGB::operator-=(const RGB &other)
{
    for (unsigned i = 0; i < 3; ++i)
        e[i] -= other.e[i];
    return *this;
}

RGB &RGB::operator*=(const RGB &other)
{
    for (unsigned i = 0; i < 3; ++i)
        e[i] *= other.e[i];
    return *this;
}

RGB &RGB::operator+=(double s)
{
    for (double &c : e)
        c += s;
    return *this;
}

RGB &RGB::operator-=(double s)
{
    for (double &c : e)
        c -= s;
    return *this;
}

RGB &RGB::operator*=(double s)
{
    for (double &c : e)
        c *= s;
    return *this;
}

RGB &RGB::operator/=(double s)
{
    return *this *= 1.0 / s;
}

} // namespace Lumetra
