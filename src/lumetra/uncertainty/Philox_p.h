#ifndef LUMETRA_UNCERTAINTY_PHILOX_P_H
#define LUMETRA_UNCERTAINTY_PHILOX_P_H

// Private to Lumetra1: not installed.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
// Eight blocks in each AVX2 vector where the processor has it (asked at run
// time: the library is built for the baseline instruction set).
#define LUMETRA_PHILOX_AVX2 1
#include <immintrin.h>
#endif

namespace Lumetra {
namespace UncertaintyDetail {

// Philox4x32-10, the counter-based generator of Salmon, Moraes, Dror and
// Shaw, "Parallel random numbers: as easy as 1, 2, 3" (SC '11): a keyed
// bijection of a 128-bit counter. Draw j of Monte Carlo trial t is a pure
// function of (seed, t, j), so a trial gives the same numbers whichever
// thread runs it and however the trials are split among threads.
class Philox4x32
{
public:
    using Block = std::array<std::uint32_t, 4>;

    // The multipliers and Weyl key increments of Philox4x32 (Salmon et al., Table 2).
    static constexpr std::uint32_t kMultiplier0 = 0xD2511F53u;
    static constexpr std::uint32_t kMultiplier1 = 0xCD9E8D57u;
    static constexpr std::uint32_t kWeyl0 = 0x9E3779B9u;
    static constexpr std::uint32_t kWeyl1 = 0xBB67AE85u;
    static constexpr int kRounds = 10;

    static Block generate(Block counter, std::uint64_t seed)
    {
        std::uint32_t k0 = std::uint32_t(seed);
        std::uint32_t k1 = std::uint32_t(seed >> 32);
        for (int round = 0; round < kRounds; ++round) {
            const std::uint64_t p0 = std::uint64_t(kMultiplier0) * counter[0];
            const std::uint64_t p1 = std::uint64_t(kMultiplier1) * counter[2];
            counter = {std::uint32_t(p1 >> 32) ^ counter[1] ^ k0, std::uint32_t(p1),
                       std::uint32_t(p0 >> 32) ^ counter[3] ^ k1, std::uint32_t(p0)};
            k0 += kWeyl0;
            k1 += kWeyl1;
        }
        return counter;
    }

    // The blocks of kLanes consecutive counters (index + j, trial) for
    // j = 0 ... kLanes − 1, each as generate() gives it for the counter
    // {low, high half of index + j, low, high half of trial}, as two 64-bit
    // words (block[0] above block[1], block[2] above block[3]). A round of
    // one block waits for the round before it; kLanes independent blocks
    // side by side let their multiplications overlap (and vectorise).
    template <int kLanes>
    static void generateWords(std::uint64_t index, std::uint64_t trial, std::uint64_t seed, std::uint64_t *words)
    {
#if defined(__SSE2__)
        if constexpr (kLanes % 4 == 0) {
            // Four blocks per vector, one 32-bit word of each block per lane
            // (the compilers' own vectorisation of the loop below shuffles
            // more than it multiplies).
            constexpr int kGroups = kLanes / 4;
            __m128i c0[kGroups], c1[kGroups], c2[kGroups], c3[kGroups];
            for (int g = 0; g < kGroups; ++g) {
                std::uint32_t low[4], high[4];
                for (int j = 0; j < 4; ++j) {
                    const std::uint64_t counter = index + std::uint64_t(4 * g + j);
                    low[j] = std::uint32_t(counter);
                    high[j] = std::uint32_t(counter >> 32);
                }
                c0[g] = _mm_set_epi32(int(low[3]), int(low[2]), int(low[1]), int(low[0]));
                c1[g] = _mm_set_epi32(int(high[3]), int(high[2]), int(high[1]), int(high[0]));
                c2[g] = _mm_set1_epi32(int(std::uint32_t(trial)));
                c3[g] = _mm_set1_epi32(int(std::uint32_t(trial >> 32)));
            }
            const __m128i m0 = _mm_set1_epi32(int(kMultiplier0));
            const __m128i m1 = _mm_set1_epi32(int(kMultiplier1));
            const __m128i evenLanes = _mm_set_epi32(0, -1, 0, -1);
            std::uint32_t k0 = std::uint32_t(seed);
            std::uint32_t k1 = std::uint32_t(seed >> 32);
            for (int round = 0; round < kRounds; ++round) {
                const __m128i key0 = _mm_set1_epi32(int(k0));
                const __m128i key1 = _mm_set1_epi32(int(k1));
                // Unrolled: the groups' state stays in registers.
#pragma GCC unroll 4
                for (int g = 0; g < kGroups; ++g) {
                    // The 64-bit products of lanes 0 and 2, then of 1 and 3,
                    // taken apart into their low and high words per lane.
                    const __m128i e0 = _mm_mul_epu32(c0[g], m0);
                    const __m128i o0 = _mm_mul_epu32(_mm_srli_epi64(c0[g], 32), m0);
                    const __m128i e1 = _mm_mul_epu32(c2[g], m1);
                    const __m128i o1 = _mm_mul_epu32(_mm_srli_epi64(c2[g], 32), m1);
                    const __m128i low0 = _mm_or_si128(_mm_and_si128(e0, evenLanes), _mm_slli_epi64(o0, 32));
                    const __m128i high0 = _mm_or_si128(_mm_srli_epi64(e0, 32), _mm_andnot_si128(evenLanes, o0));
                    const __m128i low1 = _mm_or_si128(_mm_and_si128(e1, evenLanes), _mm_slli_epi64(o1, 32));
                    const __m128i high1 = _mm_or_si128(_mm_srli_epi64(e1, 32), _mm_andnot_si128(evenLanes, o1));
                    c0[g] = _mm_xor_si128(_mm_xor_si128(high1, c1[g]), key0);
                    c2[g] = _mm_xor_si128(_mm_xor_si128(high0, c3[g]), key1);
                    c1[g] = low1;
                    c3[g] = low0;
                }
                k0 += kWeyl0;
                k1 += kWeyl1;
            }
            for (int g = 0; g < kGroups; ++g) {
                // Word 2j is c0 above c1 of block j, word 2j + 1 c2 above c3.
                const __m128i a01 = _mm_unpacklo_epi32(c1[g], c0[g]);
                const __m128i a23 = _mm_unpackhi_epi32(c1[g], c0[g]);
                const __m128i b01 = _mm_unpacklo_epi32(c3[g], c2[g]);
                const __m128i b23 = _mm_unpackhi_epi32(c3[g], c2[g]);
                __m128i *out = reinterpret_cast<__m128i *>(words + 8 * g);
                _mm_storeu_si128(out, _mm_unpacklo_epi64(a01, b01));
                _mm_storeu_si128(out + 1, _mm_unpackhi_epi64(a01, b01));
                _mm_storeu_si128(out + 2, _mm_unpacklo_epi64(a23, b23));
                _mm_storeu_si128(out + 3, _mm_unpackhi_epi64(a23, b23));
            }
            return;
        }
#endif
        std::uint32_t c0[kLanes], c1[kLanes], c2[kLanes], c3[kLanes];
        for (int j = 0; j < kLanes; ++j) {
            const std::uint64_t counter = index + std::uint64_t(j);
            c0[j] = std::uint32_t(counter);
            c1[j] = std::uint32_t(counter >> 32);
            c2[j] = std::uint32_t(trial);
            c3[j] = std::uint32_t(trial >> 32);
        }
        std::uint32_t k0 = std::uint32_t(seed);
        std::uint32_t k1 = std::uint32_t(seed >> 32);
        for (int round = 0; round < kRounds; ++round) {
            for (int j = 0; j < kLanes; ++j) {
                const std::uint64_t p0 = std::uint64_t(kMultiplier0) * c0[j];
                const std::uint64_t p1 = std::uint64_t(kMultiplier1) * c2[j];
                c0[j] = std::uint32_t(p1 >> 32) ^ c1[j] ^ k0;
                c1[j] = std::uint32_t(p1);
                c2[j] = std::uint32_t(p0 >> 32) ^ c3[j] ^ k1;
                c3[j] = std::uint32_t(p0);
            }
            k0 += kWeyl0;
            k1 += kWeyl1;
        }
        for (int j = 0; j < kLanes; ++j) {
            words[2 * j] = (std::uint64_t(c0[j]) << 32) | c1[j];
            words[2 * j + 1] = (std::uint64_t(c2[j]) << 32) | c3[j];
        }
    }

#if defined(LUMETRA_PHILOX_AVX2)
    static bool hasAvx2()
    {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }

    // generateWords<kLanes> with eight blocks in the lanes of each AVX2
    // vector: the same words.
    template <int kLanes>
    __attribute__((target("avx2"))) static void generateWordsAvx2(std::uint64_t index, std::uint64_t trial,
                                                                  std::uint64_t seed, std::uint64_t *words)
    {
        static_assert(kLanes % 8 == 0, "eight blocks per vector");
        constexpr int kGroups = kLanes / 8;
        __m256i c0[kGroups], c1[kGroups], c2[kGroups], c3[kGroups];
        for (int g = 0; g < kGroups; ++g) {
            std::uint32_t low[8], high[8];
            for (int j = 0; j < 8; ++j) {
                const std::uint64_t counter = index + std::uint64_t(8 * g + j);
                low[j] = std::uint32_t(counter);
                high[j] = std::uint32_t(counter >> 32);
            }
            c0[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(low));
            c1[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(high));
            c2[g] = _mm256_set1_epi32(int(std::uint32_t(trial)));
            c3[g] = _mm256_set1_epi32(int(std::uint32_t(trial >> 32)));
        }
        const __m256i m0 = _mm256_set1_epi32(int(kMultiplier0));
        const __m256i m1 = _mm256_set1_epi32(int(kMultiplier1));
        const __m256i evenLanes = _mm256_set_epi32(0, -1, 0, -1, 0, -1, 0, -1);
        std::uint32_t k0 = std::uint32_t(seed);
        std::uint32_t k1 = std::uint32_t(seed >> 32);
#pragma GCC unroll 10
        for (int round = 0; round < kRounds; ++round) {
            const __m256i key0 = _mm256_set1_epi32(int(k0));
            const __m256i key1 = _mm256_set1_epi32(int(k1));
            // Unrolled: the groups' state stays in registers.
#pragma GCC unroll 4
            for (int g = 0; g < kGroups; ++g) {
                const __m256i e0 = _mm256_mul_epu32(c0[g], m0);
                const __m256i o0 = _mm256_mul_epu32(_mm256_srli_epi64(c0[g], 32), m0);
                const __m256i e1 = _mm256_mul_epu32(c2[g], m1);
                const __m256i o1 = _mm256_mul_epu32(_mm256_srli_epi64(c2[g], 32), m1);
                const __m256i low0 = _mm256_or_si256(_mm256_and_si256(e0, evenLanes), _mm256_slli_epi64(o0, 32));
                const __m256i high0 = _mm256_or_si256(_mm256_srli_epi64(e0, 32), _mm256_andnot_si256(evenLanes, o0));
                const __m256i low1 = _mm256_or_si256(_mm256_and_si256(e1, evenLanes), _mm256_slli_epi64(o1, 32));
                const __m256i high1 = _mm256_or_si256(_mm256_srli_epi64(e1, 32), _mm256_andnot_si256(evenLanes, o1));
                c0[g] = _mm256_xor_si256(_mm256_xor_si256(high1, c1[g]), key0);
                c2[g] = _mm256_xor_si256(_mm256_xor_si256(high0, c3[g]), key1);
                c1[g] = low1;
                c3[g] = low0;
            }
            k0 += kWeyl0;
            k1 += kWeyl1;
        }
        for (int g = 0; g < kGroups; ++g) {
            // The unpacks work within each 128-bit half: blocks 0-3 of the
            // group in the low halves, 4-7 in the high ones, put in order by
            // the permutes.
            const __m256i a01 = _mm256_unpacklo_epi32(c1[g], c0[g]);
            const __m256i a23 = _mm256_unpackhi_epi32(c1[g], c0[g]);
            const __m256i b01 = _mm256_unpacklo_epi32(c3[g], c2[g]);
            const __m256i b23 = _mm256_unpackhi_epi32(c3[g], c2[g]);
            const __m256i w0 = _mm256_unpacklo_epi64(a01, b01); // blocks 0 | 4
            const __m256i w1 = _mm256_unpackhi_epi64(a01, b01); // blocks 1 | 5
            const __m256i w2 = _mm256_unpacklo_epi64(a23, b23); // blocks 2 | 6
            const __m256i w3 = _mm256_unpackhi_epi64(a23, b23); // blocks 3 | 7
            __m256i *out = reinterpret_cast<__m256i *>(words + 16 * g);
            _mm256_storeu_si256(out, _mm256_permute2x128_si256(w0, w1, 0x20));
            _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(w2, w3, 0x20));
            _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(w0, w1, 0x31));
            _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(w2, w3, 0x31));
        }
    }
#endif
};

// The layers of the 128-layer ziggurat of the standard normal density
// (Marsaglia & Tsang, "The ziggurat method for generating random
// variables", J. Stat. Softw. 5 (2000) 8: r = 3.442619855899, area
// v = 9.91256303526217e-3 per layer), in the form of Doornik, "An improved
// ziggurat method to generate normal random samples" (2005): x[i] the layers'
// right edges, ratio[i] = x[i + 1] / x[i] the share of a layer inside the
// layer above.
struct ZigguratTable {
    static constexpr int kLayers = 128;
    static constexpr double kR = 3.442619855899;
    static constexpr double kV = 9.91256303526217e-3;
    double x[kLayers + 1];
    double ratio[kLayers];
    // ratio[i] and x[i] side by side, one 16-byte load per word.
    alignas(16) double pairs[2 * kLayers];

    ZigguratTable()
    {
        double f = std::exp(-0.5 * kR * kR);
        x[0] = kV / f;
        x[1] = kR;
        x[kLayers] = 0.0;
        for (int i = 2; i < kLayers; ++i) {
            x[i] = std::sqrt(-2.0 * std::log(kV / x[i - 1] + f));
            f = std::exp(-0.5 * x[i] * x[i]);
        }
        for (int i = 0; i < kLayers; ++i) {
            ratio[i] = x[i + 1] / x[i];
            pairs[2 * i] = ratio[i];
            pairs[2 * i + 1] = x[i];
        }
    }

    // Built once, on first use, read-only afterwards (a function-local static).
    static const ZigguratTable &instance()
    {
        static const ZigguratTable table;
        return table;
    }
};

// Standard normal deviates of one trial: the stream (seed, trial) of
// 64-bit words, two per Philox block, each giving a deviate by the ziggurat:
// 53 bits make a uniform in (-1, 1), 7 others pick the layer. Nine in ten
// deviates take one word and a multiplication; the wedges and the tail draw
// further words of the same stream, so a trial's deviates stay a function of
// (seed, trial) alone.
class TrialNormals
{
public:
    TrialNormals(std::uint64_t seed, std::uint64_t trial)
        : m_seed(seed)
        , m_trial(trial)
        , m_table(ZigguratTable::instance())
    {
    }

    // The common case inline: a word whose point lies inside its layer's
    // rectangle; the wedges and the tail out of line.
    double next()
    {
        const ZigguratTable &z = m_table;
        const std::uint64_t word = nextWord();
        const double u = 2.0 * (double(word >> 11) * 0x1.0p-53) - 1.0;
        const int layer = int(word & (ZigguratTable::kLayers - 1));
        if (std::fabs(u) < z.ratio[layer])
            return u * z.x[layer];
        return rejected(u, layer);
    }

    // The next count deviates of the stream into out, the same as count
    // calls of next(): the words of each refill taken in one run of the
    // common case (four at a time in AVX2 lanes where the processor has
    // it), the first rejected word sent to the wedges and tail, and the run
    // picked up after the words those drew.
    void fill(double *out, int count)
    {
        int done = 0;
        while (done < count) {
            if (m_used == kWords)
                refill();
            const int take = std::min(kWords - m_used, count - done);
            int accepted;
#if defined(LUMETRA_PHILOX_AVX2)
            if (Philox4x32::hasAvx2())
                accepted = acceptRunAvx2(m_words + m_used, take, m_table, out + done);
            else
#endif
                accepted = acceptRun(m_words + m_used, take, m_table, out + done);
            m_used += accepted;
            done += accepted;
            if (accepted < take) {
                const std::uint64_t word = m_words[m_used++];
                out[done++] = rejected(2.0 * (double(word >> 11) * 0x1.0p-53) - 1.0,
                                       int(word & (ZigguratTable::kLayers - 1)));
            }
        }
    }

private:
    // Philox blocks made at a time: the stream is the same as one block at
    // a time (blocks made ahead and not used are only never read).
    static constexpr int kLanes = 16;

    // The deviates of the words up to the first whose point falls outside
    // its layer's rectangle: their number.
    static int acceptRun(const std::uint64_t *words, int count, const ZigguratTable &z, double *out)
    {
        for (int j = 0; j < count; ++j) {
            const double u = 2.0 * (double(words[j] >> 11) * 0x1.0p-53) - 1.0;
            const int layer = int(words[j] & (ZigguratTable::kLayers - 1));
            if (!(std::fabs(u) < z.ratio[layer]))
                return j;
            out[j] = u * z.x[layer];
        }
        return count;
    }

#if defined(LUMETRA_PHILOX_AVX2)
    // acceptRun, four words per step: the same deviates (the 53-bit integer
    // made exactly as two halves, each put in a double's mantissa, and the
    // same operations after it), the last step's words one at a time.
    __attribute__((target("avx2"))) static int acceptRunAvx2(const std::uint64_t *words, int count,
                                                             const ZigguratTable &z, double *out)
    {
        const __m256i lowMask = _mm256_set1_epi64x(0xFFFFFFFFll);
        const __m256i lowExponent = _mm256_set1_epi64x(0x4330000000000000ll);  // 2⁵²
        const __m256i highExponent = _mm256_set1_epi64x(0x4530000000000000ll); // 2⁸⁴
        const __m256d lowBias = _mm256_set1_pd(0x1.0p52);
        const __m256d highBias = _mm256_set1_pd(0x1.0p84);
        const __m256d scale = _mm256_set1_pd(0x1.0p-53);
        const __m256d two = _mm256_set1_pd(2.0);
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
        int j = 0;
        for (; j + 4 <= count; j += 4) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + j));
            const __m256i m = _mm256_srli_epi64(w, 11);
            // m = high · 2³² + low, high < 2²¹: both parts and their sum exact.
            const __m256d low = _mm256_sub_pd(
                _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(m, lowMask), lowExponent)), lowBias);
            const __m256d high = _mm256_sub_pd(
                _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(m, 32), highExponent)), highBias);
            const __m256d u = _mm256_sub_pd(_mm256_mul_pd(two, _mm256_mul_pd(_mm256_add_pd(high, low), scale)), one);
            // The layers' (ratio, x) pairs by four loads (cheaper than two
            // gathers), ratios in the low and x in the high halves' order.
            const double *p = z.pairs;
            const __m256d p02 = _mm256_insertf128_pd(
                _mm256_castpd128_pd256(_mm_load_pd(p + 2 * (words[j] & (ZigguratTable::kLayers - 1)))),
                _mm_load_pd(p + 2 * (words[j + 2] & (ZigguratTable::kLayers - 1))), 1);
            const __m256d p13 = _mm256_insertf128_pd(
                _mm256_castpd128_pd256(_mm_load_pd(p + 2 * (words[j + 1] & (ZigguratTable::kLayers - 1)))),
                _mm_load_pd(p + 2 * (words[j + 3] & (ZigguratTable::kLayers - 1))), 1);
            const __m256d ratio = _mm256_unpacklo_pd(p02, p13); // lanes 0, 1 | 2, 3
            const __m256d x = _mm256_unpackhi_pd(p02, p13);
            const __m256d inside = _mm256_cmp_pd(_mm256_and_pd(u, absMask), ratio, _CMP_LT_OQ);
            if (_mm256_movemask_pd(inside) != 0xF)
                break;
            _mm256_storeu_pd(out + j, _mm256_mul_pd(u, x));
        }
        return j + acceptRun(words + j, count - j, z, out + j);
    }
#endif
    static constexpr int kWords = 2 * kLanes;

#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    double
    rejected(double u, int layer)
    {
        const ZigguratTable &z = m_table;
        for (;;) {
            if (layer == 0)
                return tail(u < 0.0);
            const double x = u * z.x[layer];
            const double f0 = std::exp(-0.5 * (z.x[layer] * z.x[layer] - x * x));
            const double f1 = std::exp(-0.5 * (z.x[layer + 1] * z.x[layer + 1] - x * x));
            if (f1 + uniform() * (f0 - f1) < 1.0)
                return x;
            const std::uint64_t word = nextWord();
            u = 2.0 * (double(word >> 11) * 0x1.0p-53) - 1.0;
            layer = int(word & (ZigguratTable::kLayers - 1));
            if (std::fabs(u) < z.ratio[layer])
                return u * z.x[layer];
        }
    }

    std::uint64_t nextWord()
    {
        if (m_used == kWords)
            refill();
        return m_words[m_used++];
    }

#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void
    refill()
    {
#if defined(LUMETRA_PHILOX_AVX2)
        if (Philox4x32::hasAvx2())
            Philox4x32::generateWordsAvx2<kLanes>(m_index, m_trial, m_seed, m_words);
        else
#endif
            Philox4x32::generateWords<kLanes>(m_index, m_trial, m_seed, m_words);
        m_index += kLanes;
        m_used = 0;
    }

    // A uniform in (0, 1]: the logarithms of the tail never see 0.
    double uniform()
    {
        return (double(nextWord() >> 11) + 1.0) * 0x1.0p-53;
    }

    // Beyond r, by Marsaglia's exponential rejection (Marsaglia & Tsang 2000).
    double tail(bool negative)
    {
        double x, y;
        do {
            x = std::log(uniform()) / ZigguratTable::kR;
            y = std::log(uniform());
        } while (-2.0 * y < x * x);
        return negative ? x - ZigguratTable::kR : ZigguratTable::kR - x;
    }

    std::uint64_t m_seed;
    std::uint64_t m_trial;
    std::uint64_t m_index = 0;
    const ZigguratTable &m_table;
    std::uint64_t m_words[kWords] = {};
    int m_used = kWords;
};

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_PHILOX_P_H
