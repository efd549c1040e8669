#ifndef LUMETRA_FILTERS_DSPFILTER_H
#define LUMETRA_FILTERS_DSPFILTER_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/filters/IDigitalFilter.h>

class QDataStream;
class QTextStream;
class QVariant;

namespace Lumetra {

class DSPFilterPrivate;

/// Design family of a DSPFilter. Only Butterworth filters; the Chebyshev
/// families are named but pass data through. Value 1 is unassigned. Any int
/// may be stored.
/// \ingroup filters
enum FilterFamily : int { FilterFamilyNone = 0, Butterworth = 2, ChebyshevI = 3, ChebyshevII = 4 };

/// Response of a DSPFilter. BandPass2 is the same band-pass as BandPass;
/// HighShelf and BandShelf are named but pass data through. Any int may be
/// stored.
/// \ingroup filters
enum FilterType : int {
    FilterTypeNone = 0,
    LowPass = 1,
    HighPass = 2,
    BandPass = 3,
    BandPass2 = 4,
    BandStop = 5,
    LowShelf = 6,
    HighShelf = 7,
    BandShelf = 8
};

/// Recursive (IIR) Butterworth filter of a chosen response and order.
///
/// Low- and high-pass filters cut off at cutoffFrequency; band-pass and
/// band-stop filters are centred there with their edges at cutoffFrequency -+
/// bandwidth / 2, so they have twice the order in poles; the low shelf has its
/// half-gain point at cutoffFrequency and takes bandwidth as its gain in
/// decibels at 0 Hz (unity at the Nyquist frequency). All frequencies are in
/// Hz. The design is a cascade of second-order sections in direct form II,
/// made anew for every call of filter(): every call starts from a zero state,
/// so each series has its own start-up transient.
///
/// The filter holds settings only; setters store any value. Copies are deep;
/// a moved-from filter has the default settings.
/// \ingroup filters
class LUMETRA_EXPORT DSPFilter : public IDigitalFilter
{
public:
    static constexpr int kMinimumOrder = 1;  ///< lowest order filter() runs
    static constexpr int kMaximumOrder = 50; ///< highest order filter() runs

    DSPFilter(); ///< no family or type (filters nothing), order 4, cutoff 4000 Hz, bandwidth 880 Hz, enabled
    DSPFilter(FilterFamily family, FilterType type); ///< the design with the default order, cutoff and bandwidth
    /// The design with every setting given (frequencies in Hz); any values are stored.
    DSPFilter(FilterFamily family, FilterType type, int order, double cutoffFrequency, double bandwidth);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    DSPFilter(const DSPFilter &other);
    DSPFilter(DSPFilter &&other) noexcept;
    DSPFilter &operator=(const DSPFilter &other);
    DSPFilter &operator=(DSPFilter &&other) noexcept;
    ~DSPFilter() override;
    ///@}

    /// Compare every setting exactly.
    ///@{
    bool operator==(const DSPFilter &other) const;
    bool operator!=(const DSPFilter &other) const;
    ///@}

    QSharedPointer<IDigitalFilter> clone() override;
    bool isSimilar(QSharedPointer<IDigitalFilter> other) override;
    bool isSimilar(const IDigitalFilter *other) override;
    /// "Butterworth Low Pass", "Chebyshev I Band Stop", ...; "Unknown" for a
    /// family or type without a name.
    QString name() override;
    /// True for a Butterworth low-pass, high-pass, band-pass or band-stop
    /// filter. The low shelf is not counted valid although filter() runs it.
    bool isValid() const override;
    bool isEnabled() const override;        ///< the enabled flag (on by default)
    void setEnabled(bool enabled) override; ///< stores the enabled flag

    /// The series filtered at samplingRate samples per second, processed in
    /// place from the first sample to the last. The data comes back unchanged
    /// when the filter is disabled, when cutoffFrequency lies above the
    /// Nyquist frequency (exactly at it is filtered), for a family other than
    /// Butterworth, for the types that are not realised, and for an order
    /// outside 1 ... 50. A band edge at or beyond 0 Hz or the Nyquist
    /// frequency takes the limit of the band design (a band-pass without its
    /// upper edge is a high-pass at its lower edge, and so on). When no stable
    /// design exists for the settings (a sampling rate that is not a finite
    /// positive number, a non-positive cutoff or bandwidth, a band entirely
    /// below 0 Hz, a non-finite gain) or
    /// the design fails in any other way, one debug message "An exception
    /// occurred while processing filter" is sent and the data comes back as far
    /// as it was processed, here unchanged.
    QVector<double> filter(double samplingRate, QVector<double> data) override;

    /// What the last call of filter() did.
    enum Outcome : int {
        NotRun = 0,      ///< filter() has not been called (a default, copied-from-default or moved-from filter)
        Filtered = 1,    ///< the design succeeded and the data was processed
        Unchanged = 2,   ///< the data came back as given: disabled, no data, or settings that are not
                         ///< realised (see filter())
        DesignFailed = 3 ///< no stable design for the settings, or processing failed: the debug
                         ///< message was sent
    };
    /// Outcome of the last filter() call on this object (copied with it).
    Outcome lastOutcome() const;

    FilterFamily family() const;         ///< the design family
    void setFamily(FilterFamily family); ///< stores the family, any value
    FilterType type() const;             ///< the response type
    void setType(FilterType type);       ///< stores the type, any value

    /// Cutoff or band centre, in Hz.
    ///@{
    virtual double cutoffFrequency() const;
    virtual void setCutoffFrequency(double cutoffFrequency);
    ///@}
    ///@{
    /// Bandwidth of the band types in Hz; gain in decibels of the low shelf.
    virtual double bandwidth() const;
    virtual void setBandwidth(double bandwidth);
    ///@}
    virtual int order() const;        ///< the filter order (number of poles)
    virtual void setOrder(int order); ///< stores the order; filter() runs 1 ... 50

private:
    ValueRecord<DSPFilterPrivate> d;
};

/// The filter has no persistent form: these carry no settings. Writing to a
/// data stream writes one invalid QVariant; reading reads one QVariant and
/// leaves the filter as it is. The text-stream forms read and write nothing.
/// Writing into a QVariant makes it an empty QVariantMap; reading from one
/// ignores it.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const DSPFilter &filter);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, DSPFilter &filter);
LUMETRA_EXPORT QTextStream &operator<<(QTextStream &stream, const DSPFilter &filter);
LUMETRA_EXPORT QTextStream &operator>>(QTextStream &stream, DSPFilter &filter);
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const DSPFilter &filter);
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, DSPFilter &filter);
///@}

} // namespace Lumetra

#endif
