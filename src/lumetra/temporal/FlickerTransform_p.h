#ifndef LUMETRA_TEMPORAL_FLICKERTRANSFORM_P_H
#define LUMETRA_TEMPORAL_FLICKERTRANSFORM_P_H

// Private to Lumetra1: not installed.

#include <cstddef>
#include <memory>
#include <new>

namespace Lumetra {

// One bin of the transform's output, laid out as KissFFT's kiss_fft_cpx and
// FFTW's fftwf_complex (two floats, real then imaginary).
struct TransformBin {
    float r;
    float i;
};

// The discrete Fourier transform behind the flicker spectrum, in single
// precision, on KissFFT (the default) or FFTW (configured with
// -DLUMETRA_FFT=fftw).
//
// Any length from 1 to maximumLength gets the true DFT. KissFFT: even
// lengths through the real transform, others through the complex one, and
// lengths with a prime factor too large for KissFFT's generic butterfly
// (whose cost grows with the factor: a prime length would take O(n²))
// through Bluestein's chirp-z convolution on a fast length. FFTW: its real
// transform for every length, planned with FFTW_ESTIMATE (no measurement)
// unless LUMETRA_FFTW_PLANNER asks for measured plans, with FFTW wisdom read
// from and written to the file LUMETRA_FFTW_WISDOM names (see
// FlickerTransform.cpp).
//
// What a length needs (twiddle factors, the Bluestein chirp and its
// transform, the FFTW plan) is made once and kept, immutable, in a small
// process-wide cache shared by every thread: up to kCachedLengths lengths,
// least recently used first out, and none whose tables take more than
// kCachedBytes (those are made and freed per call, as the longest series
// are). Each thread also remembers the last two lengths it used, so that a
// repeated length takes no lock; a new length takes the cache's lock only to
// find or insert its entry, and is made outside it, once, however many
// threads ask for it at once. The working buffers of a transform belong to
// the calling thread (ThreadScratch). Transforms may therefore run on any
// number of threads at once.
// The cache is released when the library is unloaded.
class FlickerTransform
{
public:
    // Longest series transformed: 2^24 samples are 7 minutes of a 40 kHz
    // recording. The scratch memory of one transform is about 16 bytes a
    // sample, and up to about 90 for a length with a large prime factor
    // (Bluestein works on buffers of more than twice the length), so this
    // bounds it to 1.5 GiB.
    static constexpr int maximumLength = 1 << 24;

    // Lengths kept in the process-wide cache, and the largest tables kept.
    static constexpr int kCachedLengths = 8;
    static constexpr std::size_t kCachedBytes = std::size_t(4) << 20;

    // Bins 0 ... n/2 of the unnormalised forward DFT of the n samples,
    // X[k] = sum over j of x[j] exp(-2 pi i j k / n), written to bins (room
    // for n/2 + 1). The bins above n/2 are the complex conjugates of these
    // (the input is real). Returns false, writing nothing, for n < 1, n above
    // maximumLength, or when the memory cannot be had.
    static bool realForward(const float *samples, int n, TransformBin *bins);
};

// Working memory for one step of the calling thread's transforms: count
// elements of a trivial type T, aligned to 64 bytes, contents unspecified.
// Up to kKeptBytes the thread's own buffer for that step (Slot) is used and
// kept for its next call, so that repeated analyses of a length do not map
// and fault in fresh pages each time; larger ones are the call's alone.
// Construction may throw std::bad_alloc.
template <typename T, int Slot>
class ThreadScratch
{
public:
    static constexpr std::size_t kKeptBytes = std::size_t(1) << 20;

    explicit ThreadScratch(std::size_t count)
    {
        if (count * sizeof(T) <= kKeptBytes) {
            Kept &kept = keptBuffer();
            if (kept.count < count) {
                kept.data.reset();
                kept.count = 0;
                kept.data.reset(allocate(count));
                kept.count = count;
            }
            m_data = kept.data.get();
        } else {
            m_own.reset(allocate(count));
            m_data = m_own.get();
        }
    }

    T *data() const { return m_data; }

private:
    static constexpr std::align_val_t kAlignment{64};

    struct Deleter {
        void operator()(T *p) const { ::operator delete[](p, kAlignment); }
    };
    using Buffer = std::unique_ptr<T[], Deleter>;
    struct Kept {
        Buffer data;
        std::size_t count = 0;
    };

    static T *allocate(std::size_t count) { return static_cast<T *>(::operator new[](count * sizeof(T), kAlignment)); }

    static Kept &keptBuffer()
    {
        thread_local Kept kept;
        return kept;
    }

    Buffer m_own;
    T *m_data = nullptr;
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_FLICKERTRANSFORM_P_H
