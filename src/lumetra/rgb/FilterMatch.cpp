#include <lumetra/rgb/FilterMatch.h>

#include "lumetra/internal/StandardMismatch_p.h"

namespace Lumetra {

class FilterMatchState
{
public:
    Spectrum reference;
    Spectrum measured;
    Spectrum source;
    Spectrum transmitted;
    double start = 0.0;
    double end = 0.0;

    void derive() { transmitted = measured / source; }

    static const FilterMatchState &empty()
    {
        static const FilterMatchState record;
        return record;
    }
};

FilterMatch::FilterMatch()
    : s(std::make_shared<FilterMatchState>())
{
}

FilterMatch::FilterMatch(Spectrum &reference, Spectrum &measured, Spectrum &source, double start, double end)
    : s(std::make_shared<FilterMatchState>())
{
    s->reference = reference;
    s->measured = measured;
    s->source = source;
    s->start = start;
    s->end = end;
    s->derive();
}

FilterMatch::FilterMatch(const FilterMatch &other) = default;

FilterMatch::FilterMatch(FilterMatch &&other) noexcept = default;

FilterMatch &FilterMatch::operator=(const FilterMatch &other) = default;

FilterMatch &FilterMatch::operator=(FilterMatch &&other) noexcept = default;

FilterMatch::~FilterMatch() = default;

const FilterMatchState &FilterMatch::state() const
{
    return s ? *s : FilterMatchState::empty();
}

FilterMatchState &FilterMatch::state()
{
    if (!s)
        s = std::make_shared<FilterMatchState>();
    return *s;
}

Spectrum FilterMatch::reference() const
{
    return state().reference;
}

Spectrum FilterMatch::measured() const
{
    return state().measured;
}

Spectrum FilterMatch::source() const
{
    return state().source;
}

Spectrum FilterMatch::transmitted() const
{
    return state().transmitted;
}

double FilterMatch::start() const
{
    return state().start;
}

double FilterMatch::end() const
{
    return state().end;
}

void FilterMatch::setReference(Spectrum &reference)
{
    state().reference = reference;
}

void FilterMatch::setMeasured(Spectrum &measured)
{
    FilterMatchState &st = state();
    st.measured = measured;
    st.derive();
}

void FilterMatch::setSource(Spectrum &source)
{
    FilterMatchState &st = state();
    st.source = source;
    st.derive();
}

double FilterMatch::normalizer() const
{
    const FilterMatchState &st = state();
    const double reference = st.reference.sum(st.start, st.end);
    const double transmitted = st.transmitted.sum(st.start, st.end);
    return transmitted == 0.0 ? 1.0 : reference / transmitted;
}

double FilterMatch::f1prime() const
{
    const FilterMatchState &st = state();
    const double reference = st.reference.sum(st.start, st.end);
    const Spectrum deviation = st.transmitted * normalizer() - st.reference;
    return 100.0 * deviation.absSum() / reference;
}

double FilterMatch::f1PrimeISO19476() const
{
    const FilterMatchState &st = state();
    return Internal::standardMismatch(st.transmitted, st.reference, nullptr);
}

double FilterMatch::f1PrimeISO19476(const Spectrum &calibrationSource) const
{
    const FilterMatchState &st = state();
    return Internal::standardMismatch(st.transmitted, st.reference, &calibrationSource);
}

} // namespace Lumetra
