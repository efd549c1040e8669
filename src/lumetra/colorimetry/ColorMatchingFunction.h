#ifndef LUMETRA_COLORIMETRY_COLORMATCHINGFUNCTION_H
#define LUMETRA_COLORIMETRY_COLORMATCHINGFUNCTION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/Spectrum.h>

#include <QChar>
#include <QString>

class QIODevice;

namespace Lumetra {

class ColorMatchingFunctionPrivate;

/// A user-supplied set of colour-matching functions x̄, ȳ, z̄ with a name, for
/// observers other than the built-in CIE ones.
///
/// Files are plain UTF-8 text, one row per line and no header: wavelength in
/// nm, x̄, ȳ, z̄, split at a separator character (runs of it count as one).
/// Numbers are read in single precision with the C locale's decimal point.
/// Wavelengths start above 0 and rise in the constant step set by the first
/// two rows. Reading stops at the first row that breaks these rules; the
/// rows before it are kept. It also stops after Spectrum::maximumSampleCount
/// rows, the most a spectrum of the library holds: the rest of a longer file
/// is left unread, as after a bad row. A line over 64 KiB, or holding a NUL
/// byte, is no row either. Reading goes on until no more data comes, so
/// pipes, FIFOs, standard input and sockets read like files.
///
/// Copies are deep; a moved-from object is a default (empty) one.
/// \ingroup colorimetry
class LUMETRA_EXPORT ColorMatchingFunction
{
public:
    ColorMatchingFunction(); ///< empty name, three empty spectra
    /// A named set of the three functions x̄, ȳ, z̄
    ColorMatchingFunction(const QString &name, const Spectrum &X, const Spectrum &Y, const Spectrum &Z);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    ColorMatchingFunction(const ColorMatchingFunction &other);
    ColorMatchingFunction(ColorMatchingFunction &&other) noexcept;
    ColorMatchingFunction &operator=(const ColorMatchingFunction &other);
    ColorMatchingFunction &operator=(ColorMatchingFunction &&other) noexcept;
    ~ColorMatchingFunction();
    ///@}

    ///@{
    /// The name of the set (the first line of its file).
    QString name() const;
    void setName(const QString &name);
    ///@}
    ///@{
    /// Copies of x̄, ȳ and z̄.
    Spectrum X() const;
    Spectrum Y() const;
    Spectrum Z() const;
    ///@}

    /// Name empty and all three spectra empty.
    bool isEmpty() const;
    /// False only when all three spectra are empty.
    bool isValid() const;

    /// Equal names and equal spectra (Spectrum equality).
    ///@{
    bool operator==(const ColorMatchingFunction &other) const;
    bool operator!=(const ColorMatchingFunction &other) const;
    ///@}

    /// Reads the named file; the result is named after the file's base name
    /// (QFileInfo::baseName). *ok (when not null) tells whether at least one
    /// row was read; without one the result is empty.
    static ColorMatchingFunction fromFile(const QString &fileName, QChar separator, bool *ok);
    /// Reads from a device, opening it read-only when it is not open, and
    /// closes it afterwards in every case. A null device gives an empty
    /// result and leaves *ok untouched.
    static ColorMatchingFunction fromFile(QIODevice *device, const QString &name, QChar separator, bool *ok);

private:
    ValueRecord<ColorMatchingFunctionPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_COLORMATCHINGFUNCTION_H
