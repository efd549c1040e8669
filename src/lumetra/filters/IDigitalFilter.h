#ifndef LUMETRA_FILTERS_IDIGITALFILTER_H
#define LUMETRA_FILTERS_IDIGITALFILTER_H

#include <lumetra/LumetraExport.h>

#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace Lumetra {

/// The interface of every filter that turns one sampled series into another of
/// the same length.
///
/// Filters are small value objects without state between calls: each call of
/// filter() starts from its input alone. They are handed around as concrete
/// objects or as the QSharedPointer that clone() returns, which the caller owns.
///
/// The base class holds no data. Apart from clone() every operation has a
/// default: not similar to anything, an empty name, not valid, always enabled
/// (setEnabled is ignored), filter() returns its input, correction() is 1.
///
/// clone(), isSimilar(), name() and filter() are not const, so that a filter
/// of the caller's own may build its design or working buffers in them; the
/// filters of this library change nothing there. isValid(), isEnabled() and
/// correction() only read settings and are const.
/// \ingroup filters
class LUMETRA_EXPORT IDigitalFilter
{
public:
    /// Destroys the object.
    virtual ~IDigitalFilter();

    /// A new copy of this filter, owned by the returned pointer.
    virtual QSharedPointer<IDigitalFilter> clone() = 0;
    /// True when other is a filter of the same concrete class with the same
    /// compared settings; false for a null pointer.
    ///@{
    virtual bool isSimilar(QSharedPointer<IDigitalFilter> other);
    virtual bool isSimilar(const IDigitalFilter *other);
    ///@}
    /// Display name of the filter kind.
    virtual QString name();
    virtual bool isValid() const;          ///< whether the settings describe a filter that can run; the default: false
    virtual bool isEnabled() const;        ///< whether filter() filters; the default: always true
    virtual void setEnabled(bool enabled); ///< switches the filter on or off; the default ignores it
    /// The filtered series, of the same length as data. samplingRate is in
    /// samples per second; filters that do not need it ignore it.
    virtual QVector<double> filter(double samplingRate, QVector<double> data);
    /// Factor that corrects a quantity measured on a filtered series.
    virtual double correction(double samplingRate, double value) const;

protected:
    IDigitalFilter() = default;
    ///@{
    /// Value semantics: copies are independent values.
    IDigitalFilter(const IDigitalFilter &) = default;
    IDigitalFilter &operator=(const IDigitalFilter &) = default;
    ///@}
};

} // namespace Lumetra

#endif
