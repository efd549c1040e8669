// Internal helpers of the C functions of LumetraAPI1; not installed.
#ifndef LUMETRA_CAPI_APIGUARD_P_H
#define LUMETRA_CAPI_APIGUARD_P_H

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Lumetra {
namespace capi {

// Runs body and hands back its result; any exception becomes failure, so that
// none crosses into a C caller. Every entry point that calls into the class
// library runs inside this.
template <typename Result, typename Body>
Result guarded(Result failure, Body &&body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

// The same for the functions without a result.
template <typename Body>
void guardedVoid(Body &&body) noexcept
{
    guarded(0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}

// The largest sample count the series classes take (their sizes are int).
constexpr uint32_t kMaximumSampleCount = static_cast<uint32_t>(std::numeric_limits<int>::max());

// True when count samples at data can be read: data is not null unless
// count is 0, and count fits the series classes.
inline bool readableSamples(const double *data, uint32_t count)
{
    return count <= kMaximumSampleCount && (data != nullptr || count == 0);
}

// True for a sampling rate the series classes can use: a finite positive
// number whose interval 1 / rate, and that interval's reciprocal, are finite
// and positive too. NaN, infinity, 5e-324 (interval infinite) and DBL_MAX
// (the interval's reciprocal overflows, so the series has no rate) are not.
inline bool positiveRate(double samplingRate)
{
    if (!(samplingRate > 0) || !std::isfinite(samplingRate))
        return false;
    const double interval = 1.0 / samplingRate;
    return interval > 0 && std::isfinite(interval) && std::isfinite(1.0 / interval);
}

// True when every one of the count samples at data is a finite number.
inline bool finiteSamples(const double *data, uint32_t count)
{
    return std::all_of(data, data + count, [](double v) { return std::isfinite(v); });
}

// The count samples at data as a series (the one copy the analyses make).
// Throws std::bad_alloc when the memory cannot be had.
inline QVector<double> copySamples(const double *data, uint32_t count)
{
    QVector<double> samples(static_cast<int>(count));
    if (count > 0)
        std::copy(data, data + count, samples.data());
    return samples;
}

} // namespace capi
} // namespace Lumetra

#endif // LUMETRA_CAPI_APIGUARD_P_H
