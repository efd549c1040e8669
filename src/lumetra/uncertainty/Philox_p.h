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

// Standard normal deviates of one trial: the stream (seed, trial), read in
// pairs by the Box–Muller transform of two 53-bit uniforms in (0, 1].
class TrialNormals
{
public:
    TrialNormals(std::uint64_t seed, std::uint64_t trial)
        : m_seed(seed)
        , m_trial(trial)
    {
    }

    double next()
    {
        if (m_haveSpare) {
            m_haveSpare = false;
            return m_spare;
        }
        const Philox4x32::Block r = Philox4x32::generate(
            {std::uint32_t(m_index), std::uint32_t(m_index >> 32), std::uint32_t(m_trial), std::uint32_t(m_trial >> 32)}, m_seed);
        ++m_index;
        // Uniforms in (0, 1]: the logarithm never sees 0.
        const double u1 = (double((std::uint64_t(r[0]) << 21) ^ (r[1] >> 11)) + 1.0) * 0x1.0p-53;
        const double u2 = double((std::uint64_t(r[2]) << 21) ^ (r[3] >> 11)) * 0x1.0p-53;
        const double radius = std::sqrt(-2.0 * std::log(u1));
        const double angle = 6.283185307179586476925 * u2;
        m_spare = radius * std::sin(angle);
        m_haveSpare = true;
        return radius * std::cos(angle);
    }

private:
    std::uint64_t m_seed;
    std::uint64_t m_trial;
    std::uint64_t m_index = 0;
    double m_spare = 0.0;
    bool m_haveSpare = false;
};

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_PHILOX_P_H
