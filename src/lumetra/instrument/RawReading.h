#ifndef LUMETRA_INSTRUMENT_RAWREADING_H
#define LUMETRA_INSTRUMENT_RAWREADING_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>

#include <QVector>

namespace Lumetra {

class RawReadingPrivate;

/// One reading of an array detector as the instrument delivers it: counts
/// per pixel, the integration time, and what the dark signal is taken from.
///
/// The dark signal is either a dark reading (counts per pixel taken with the
/// shutter closed at the same integration time) or a set of optically masked
/// dark pixels whose mean is subtracted from every pixel; a dark reading takes
/// precedence. Counts at or above the saturation level mark their pixel
/// saturated. A default RawReading has no counts, integration time 0 and no
/// saturation level (infinity). Copies are independent. \ingroup instrument
class LUMETRA_EXPORT RawReading
{
public:
    RawReading();
    /// counts per pixel, integration time in seconds.
    RawReading(const QVector<double> &counts, double integrationTime);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    RawReading(const RawReading &other);
    RawReading(RawReading &&other) noexcept;
    RawReading &operator=(const RawReading &other);
    RawReading &operator=(RawReading &&other) noexcept;
    ~RawReading();
    ///@}

    int pixelCount() const; ///< the number of counts
    ///@{
    /// Counts per pixel as read from the detector (dark signal included).
    QVector<double> counts() const;
    void setCounts(const QVector<double> &counts);
    ///@}
    ///@{
    /// Integration time, seconds.
    double integrationTime() const;
    void setIntegrationTime(double seconds);
    ///@}
    ///@{
    /// A dark reading of the same pixel count and integration time; empty for none.
    QVector<double> darkCounts() const;
    void setDarkCounts(const QVector<double> &counts);
    ///@}
    ///@{
    /// Indices of optically masked pixels whose mean is the dark signal when no dark reading is set.
    QVector<int> darkPixels() const;
    void setDarkPixels(const QVector<int> &pixels);
    ///@}
    ///@{
    /// Raw counts at or above this level mark a pixel saturated (infinity: never).
    double saturationLevel() const;
    void setSaturationLevel(double counts);
    ///@}

    ///@{
    /// Equal counts, times, dark signals and saturation levels.
    bool operator==(const RawReading &other) const;
    bool operator!=(const RawReading &other) const { return !(*this == other); }
    ///@}

private:
    ValueRecord<RawReadingPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_RAWREADING_H
