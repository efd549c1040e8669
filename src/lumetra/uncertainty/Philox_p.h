#ifndef LUMETRA_UNCERTAINTY_PHILOX_P_H
#define LUMETRA_UNCERTAINTY_PHILOX_P_H

// Private to Lumetra1: not installed.

#include <array>
#include <cmath>
#include <cstdint>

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
            counter = {std::uint32_t(p1 >> 32) ^ counter[1] ^ k0, std::uint32_t(p1), std::uint32_t(p0 >> 32) ^ counter[3] ^ k1,
                       std::uint32_t(p0)};
            k0 += kWeyl0;
            k1 += kWeyl1;
        }
        return counter;
    }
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
        for (int i = 0; i < kLayers; ++i)
            ratio[i] = x[i + 1] / x[i];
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

    double next()
    {
        const ZigguratTable &z = m_table;
        for (;;) {
            const std::uint64_t word = nextWord();
            const double u = 2.0 * (double(word >> 11) * 0x1.0p-53) - 1.0;
            const int layer = int(word & (ZigguratTable::kLayers - 1));
            if (std::fabs(u) < z.ratio[layer])
                return u * z.x[layer];
            if (layer == 0)
                return tail(u < 0.0);
            const double x = u * z.x[layer];
            const double f0 = std::exp(-0.5 * (z.x[layer] * z.x[layer] - x * x));
            const double f1 = std::exp(-0.5 * (z.x[layer + 1] * z.x[layer + 1] - x * x));
            if (f1 + uniform() * (f0 - f1) < 1.0)
                return x;
        }
    }

private:
    std::uint64_t nextWord()
    {
        if (m_used == 2) {
            m_block = Philox4x32::generate({std::uint32_t(m_index), std::uint32_t(m_index >> 32), std::uint32_t(m_trial),
                                            std::uint32_t(m_trial >> 32)},
                                           m_seed);
            ++m_index;
            m_used = 0;
        }
        const std::uint64_t word = (std::uint64_t(m_block[2 * m_used]) << 32) | m_block[2 * m_used + 1];
        ++m_used;
        return word;
    }

    // A uniform in (0, 1]: the logarithms of the tail never see 0.
    double uniform() { return (double(nextWord() >> 11) + 1.0) * 0x1.0p-53; }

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
    Philox4x32::Block m_block{};
    int m_used = 2;
};

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_PHILOX_P_H
