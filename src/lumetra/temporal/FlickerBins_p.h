#ifndef LUMETRA_TEMPORAL_FLICKERBINS_P_H
#define LUMETRA_TEMPORAL_FLICKERBINS_P_H

// Private to Lumetra1: not installed.

#include <QVector>

#include <atomic>
#include <mutex>

namespace Lumetra {

// The amplitude spectrum of a Flicker: n bins. A spectrum computed from
// samples mirrors its lower half (bin n - k is bin k), so only bins
// 0 ... n/2 are stored at first, and the whole vector is made the first time
// a caller reads it (once, whichever thread asks first; other readers of the
// same object wait for it). A spectrum given whole (Flicker::fromFrequencyData)
// is stored as it is. Copies carry what the source holds.
class FlickerBins
{
public:
    FlickerBins() = default;
    FlickerBins(const FlickerBins &other);
    FlickerBins &operator=(const FlickerBins &other);
    ~FlickerBins() = default;

    // A computed spectrum of n bins from its bins 0 ... n/2.
    void setLowerHalf(QVector<double> lower, int n);
    // A spectrum given whole.
    void setWhole(QVector<double> bins);

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Bins 0 ... n/2 (at least), for the analysis. The writable form clears
    // no mirror: only bin 0, which has no mirror, may be written through it.
    const double *lower() const { return mirrorPending() ? m_lower.constData() : m_whole.constData(); }
    double *writableLower();

    // Bin i, 0 <= i < n, without making the whole vector.
    const double &at(int i) const;
    // The whole vector, made on first use; empty when there is no memory for it.
    QVector<double> whole() const;
    // Bin i of the whole vector, for writing: the whole vector is made and
    // kept from then on.
    double &writableAt(int i);

    bool operator==(const FlickerBins &other) const;

private:
    bool mirrorPending() const { return m_pending.load(std::memory_order_acquire); }
    // Makes m_whole from m_lower; false without memory for it.
    bool makeWhole() const;

    int m_size = 0;
    QVector<double> m_lower;
    mutable QVector<double> m_whole;
    mutable std::atomic<bool> m_pending{false};
    mutable std::mutex m_mutex;
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_FLICKERBINS_P_H
