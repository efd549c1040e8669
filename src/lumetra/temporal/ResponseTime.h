#ifndef LUMETRA_TEMPORAL_RESPONSETIME_H
#define LUMETRA_TEMPORAL_RESPONSETIME_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>

namespace Lumetra {

class ResponseTimePrivate;
class Temporal;

/// A self-contained response-time result, reserved for a later analysis: it
/// keeps a copy of the series it was built from, and its result accessors
/// return 0 for now. Measure steps with ResponseTimeEditor.
///
/// Copies own their own copy of the series. A moved-from ResponseTime is
/// valid and behaves like a default-constructed one.
/// \ingroup temporal
class LUMETRA_EXPORT ResponseTime
{
public:
    /// No series.
    ResponseTime();
    explicit ResponseTime(const Temporal &temporal); ///< keeps a copy of the series
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    ResponseTime(const ResponseTime &other);
    ResponseTime(ResponseTime &&other) noexcept;
    ResponseTime &operator=(const ResponseTime &other);
    ResponseTime &operator=(ResponseTime &&other) noexcept;
    virtual ~ResponseTime();
    ///@}

    ///@{
    /// Reserved figures of the series (on and off time, extremes, contrast,
    /// step response); each returns 0 for now.
    double onTime() const;
    double offTime() const;
    double minimum() const;
    double maximum() const;
    double contrast() const;
    double stepResponseFunction() const;
    ///@}

private:
    void calculateExtremes();

    ValueRecord<ResponseTimePrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_RESPONSETIME_H
