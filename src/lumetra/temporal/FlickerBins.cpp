#include "FlickerBins_p.h"

#include <algorithm>
#include <utility>

namespace Lumetra {

FlickerBins::FlickerBins(const FlickerBins &other)
{
    *this = other;
}

FlickerBins &FlickerBins::operator=(const FlickerBins &other)
{
    if (this == &other)
        return *this;
    // Read the source's state first: once it holds its whole vector, that
    // vector is no longer written (only read), so it can be shared.
    const bool pending = other.mirrorPending();
    m_size = other.m_size;
    if (pending) {
        m_lower = other.m_lower;
        m_whole = QVector<double>();
    } else {
        m_lower = QVector<double>();
        m_whole = other.m_whole;
    }
    m_pending.store(pending, std::memory_order_release);
    return *this;
}

void FlickerBins::setLowerHalf(QVector<double> lower, int n)
{
    m_size = n;
    m_lower = std::move(lower);
    m_whole = QVector<double>();
    m_pending.store(n > 0, std::memory_order_release);
}

void FlickerBins::setWhole(QVector<double> bins)
{
    m_size = bins.size();
    m_whole = std::move(bins);
    m_lower = QVector<double>();
    m_pending.store(false, std::memory_order_release);
}

double *FlickerBins::writableLower()
{
    return mirrorPending() ? m_lower.data() : m_whole.data();
}

const double &FlickerBins::at(int i) const
{
    if (!mirrorPending())
        return m_whole.at(i);
    const int half = m_size / 2;
    return m_lower.at(i <= half ? i : m_size - i);
}

bool FlickerBins::makeWhole() const
{
    try {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pending.load(std::memory_order_relaxed))
            return true;
        const int n = m_size;
        QVector<double> whole(n);
        const double *lower = m_lower.constData();
        double *out = whole.data();
        const int half = n / 2;
        std::copy(lower, lower + half + 1, out);
        for (int k = half + 1; k < n; ++k)
            out[k] = lower[n - k];
        m_whole = std::move(whole);
        m_pending.store(false, std::memory_order_release);
        return true;
    } catch (...) {
        // No memory for the vector (or the lock failed): it stays unmade.
        return false;
    }
}

QVector<double> FlickerBins::whole() const
{
    if (mirrorPending() && !makeWhole())
        return QVector<double>();
    return m_whole;
}

double &FlickerBins::writableAt(int i)
{
    if (mirrorPending() && makeWhole())
        m_lower = QVector<double>();
    if (mirrorPending()) {
        // Without memory for the whole vector, the stored bin (which is
        // also its mirror's).
        const int half = m_size / 2;
        return m_lower[i <= half ? i : m_size - i];
    }
    return m_whole[i];
}

bool FlickerBins::operator==(const FlickerBins &other) const
{
    if (m_size != other.m_size)
        return false;
    if (mirrorPending() && other.mirrorPending())
        return m_lower == other.m_lower;
    for (int i = 0; i < m_size; ++i) {
        if (!(at(i) == other.at(i)))
            return false;
    }
    return true;
}

} // namespace Lumetra
