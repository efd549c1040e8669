#ifndef LUMETRA_SPECTRAL_SPECTRUMREADER_H
#define LUMETRA_SPECTRAL_SPECTRUMREADER_H

#include <lumetra/LumetraExport.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/Spectrum.h>

#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

namespace Lumetra {

class SpectrumReaderPrivate;

/// Reads the spectrum files that instruments and programs write: delimited
/// text (comma, tab, semicolon or white space) with a wavelength column and
/// one or more value columns, CGATS.17 files with SPECTRAL_* fields (and the
/// exact grid of ArgyllCMS's SPECTRAL_START_NM, SPECTRAL_END_NM and
/// SPECTRAL_BANDS), IES TM-27-14/-20 XML spectral data, and the
/// library's own spectrum text file (Spectrum::toFile, and the name /
/// start,end,delta / amplitudes layout that Spectrum::fromFile reads).
///
/// The library's own format is read to the grid Spectrum::fromFile gives:
/// when (end - start) / delta + 1 falls a rounding error short of a whole
/// number n (no more than a millionth of itself), the grid has n points and
/// its end is raised to the last one, so that Spectrum::length counts them;
/// the amplitudes must fill that grid.
///
/// Unlike Spectrum::fromFile, which keeps its fixed rules, the reader checks
/// what it reads and says why a file is refused, with the line number; a file
/// that could be read in two ways is refused with both readings named, never
/// read by a guess. Wavelength grids that fall or are uneven are brought onto
/// a uniform rising grid by linear interpolation between the samples (never
/// beyond them), and the report says so.
///
/// Delimited text, in order:
///  - blank lines and lines starting with '#' are skipped anywhere;
///  - lines before the first data row (a header block, a row of column names)
///    are kept as the preamble; the last of them with as many fields as the
///    data rows names the columns;
///  - a data row is a line of at least two fields that are all numbers (a
///    number may carry a unit: "380nm", "12 %", "0.5 W/m2/nm"); every later
///    row must have as many; a line without any digit or starting with a word
///    after the data (">>>>>End Processed Spectral Data<<<<<", a summary
///    block such as "CCT;2700 K") ends it, and a row of numbers after that
///    is refused; a value column may end early in blank cells (a measurement
///    that stopped), its spectrum then covering the rows it has;
///  - text is UTF-8, Windows-1252 where it is not valid UTF-8, or UTF-16 with
///    a byte order mark;
///  - the wide layout: a header row of labels then wavelengths ("Sample;380
///    nm;385 nm"), one row per measurement whose labels (one of them words)
///    name its spectrum, a row's last cells possibly blank; the column
///    settings do not apply to it;
///  - the separator and the decimal mark are found from the first data row
///    unless set; a decimal comma is possible only where commas do not
///    separate (tab, semicolon, white space); fields may be in double quotes.
///    When every comma in the numbers has three digits after it, as in
///    "1,250", the file is refused as ambiguous (a decimal comma or a
///    thousands separator) until the decimal mark is set;
///  - the wavelength column is the one chosen by index or name, else the
///    first whose name says wavelength ("wavelength", "nm", "lambda"), else
///    the first column; the value columns are the ones chosen, else every
///    other column, one spectrum each.
///
/// Memory is bounded: a line longer than maximumLineLength() and more samples
/// than Spectrum::maximumSampleCount in all are refused when they are met,
/// without reading on. Sequential devices (pipes, standard input) are read
/// until they give no more data. The reader is a value type; a moved-from
/// reader behaves as a default-constructed one.
/// \ingroup spectral
class LUMETRA_EXPORT SpectrumReader
{
public:
    /// The file layouts the reader knows.
    enum class Format {
        Automatic,    ///< settings: find it from the content
        Delimited,    ///< columns of numbers
        Cgats,        ///< CGATS.17 with SPECTRAL_* fields, one spectrum per data set
        SpectrumFile, ///< the library's own spectrum text file
        Tm27,         ///< IES TM-27-14 or TM-27-20 XML spectral data, one spectrum per SpectralDistribution
    };
    /// Field separator of delimited text; Automatic finds it from the first data row.
    enum class Separator {
        Automatic,  ///< from the first data row
        Comma,      ///< ','
        Tab,        ///< a tab
        Semicolon,  ///< ';'
        WhiteSpace, ///< runs of spaces and tabs
    };
    /// Decimal mark of the numbers; Automatic finds it from the first data row.
    enum class DecimalMark {
        Automatic, ///< from the first data row
        Point,     ///< 1.5
        Comma,     ///< 1,5 (only where commas do not separate fields)
    };
    /// How the values of an uncertainty column relate to the amplitudes.
    enum class UncertaintyScale {
        Automatic, ///< from the column's name: '%' percent, "rel" a fraction, else absolute
        Absolute,  ///< in the spectrum's unit
        Percent,   ///< percent of the amplitude
        Fraction,  ///< fraction of the amplitude (0.005 for 0.5 %)
    };

    SpectrumReader();
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    SpectrumReader(const SpectrumReader &other);
    SpectrumReader(SpectrumReader &&other) noexcept;
    SpectrumReader &operator=(const SpectrumReader &other);
    SpectrumReader &operator=(SpectrumReader &&other) noexcept;
    ~SpectrumReader();
    ///@}

    /// Settings (kept by read()).
    ///@{
    Format format() const;
    void setFormat(Format format);
    Separator separator() const;
    void setSeparator(Separator separator);
    DecimalMark decimalMark() const;
    void setDecimalMark(DecimalMark mark);
    ///@}
    /// The wavelength column by 0-based index (-1: automatic) or by its name
    /// in the header row (compared without case; empty: automatic). A name
    /// wins over an index.
    ///@{
    int wavelengthColumn() const;
    void setWavelengthColumn(int index);
    QString wavelengthColumnName() const;
    void setWavelengthColumnName(const QString &name);
    ///@}
    /// The value columns by 0-based index or by name (empty: every column but
    /// the wavelength's). Names win over indexes.
    ///@{
    QVector<int> valueColumns() const;
    void setValueColumns(const QVector<int> &indexes);
    QStringList valueColumnNames() const;
    void setValueColumnNames(const QStringList &names);
    ///@}
    /// The uncertainty column of delimited text by 0-based index (-1:
    /// automatic, by the column names) or by its name in the header row
    /// (compared without case; empty: automatic). A name wins over an index.
    /// A chosen column belongs to the nearest value column on its left (else
    /// the first value column); it may not be the wavelength column nor a
    /// value column that was chosen.
    ///@{
    int uncertaintyColumn() const;
    void setUncertaintyColumn(int index);
    QString uncertaintyColumnName() const;
    void setUncertaintyColumnName(const QString &name);
    ///@}
    /// The coverage factor k the uncertainty column's values are divided by;
    /// 0 (the default): the k its name gives ("U (k=2)"), else 1. Non-finite
    /// or not positive: 0.
    ///@{
    double uncertaintyCoverageFactor() const;
    void setUncertaintyCoverageFactor(double k);
    ///@}
    /// Whether the uncertainty column is absolute or relative to the
    /// amplitude (default: Automatic, from its name).
    ///@{
    UncertaintyScale uncertaintyScale() const;
    void setUncertaintyScale(UncertaintyScale scale);
    ///@}
    /// Step in nm of the grid an uneven or falling wavelength scale is
    /// resampled onto; 0 (the default) chooses one: the nearest of 1, 2, 2.5
    /// and 5 times a power of ten to the mean spacing. A given step also
    /// resamples an even scale of another step. Non-finite or negative: 0.
    ///@{
    double step() const;
    void setStep(double step);
    ///@}
    /// Longest line accepted, in bytes without the line end (default 65536,
    /// at least 256).
    ///@{
    int maximumLineLength() const;
    void setMaximumLineLength(int bytes);
    ///@}

    /// Reads a file (Format::Automatic by content) or a device (opened
    /// read-only when it is not open). Returns status() == MeasureOk. The
    /// results of an earlier read are replaced.
    ///@{
    bool read(const QString &path);
    bool read(QIODevice *device);
    ///@}

    /// The report of the last read.
    /// MeasureNotComputed (nothing read yet), MeasureOk (spectra() holds the
    /// result), or why the file was refused: MeasureFileError (could not be
    /// opened), MeasureNoSamples (no data rows at all), MeasureLineTooLong
    /// (longer than maximumLineLength()), MeasureBinaryData (a NUL byte or
    /// other control bytes), MeasureTooManySamples (more than
    /// Spectrum::maximumSampleCount), MeasureMalformed (a line that does not
    /// fit the format; see errorLine()), MeasureAmbiguous (readable in two
    /// ways, both named in errorString()), MeasureNoSuchColumn,
    /// MeasureBadWavelengths (not finite, repeated or out of order),
    /// MeasureBadGrid (an own-format grid its samples do not fill),
    /// MeasureNoMemory.
    MeasureStatus status() const;
    /// Why the file was refused, in words, starting with "line N: " where a
    /// line is to blame; empty after a successful read.
    QString errorString() const;
    /// The 1-based line that made the read fail (0: none).
    int errorLine() const;
    Format detectedFormat() const;           ///< the layout found (or forced) by the last read
    Separator detectedSeparator() const;     ///< the separator found (or forced) by the last read
    DecimalMark detectedDecimalMark() const; ///< the decimal mark found (or forced) by the last read
    /// The spectra read, one per value column (delimited text) or data set
    /// (CGATS), with their names: the column names, the CGATS SAMPLE_NAME or
    /// SAMPLE_ID, or the name line of the library's format (else empty).
    ///@{
    QVector<Spectrum> spectra() const;
    QStringList names() const;
    ///@}
    /// The unit of each spectrum as the file names it, empty where it names
    /// none: a column name's unit in brackets or parentheses
    /// ("Irradiance [µW/cm²/nm]"), the SpectralQuantity of IES TM-27.
    QStringList units() const;
    /// The standard uncertainty of each spectrum's samples, from its
    /// uncertainty column: the column's values divided by the coverage
    /// factor, on the spectrum's grid (reversed and resampled with it, by the
    /// same linear interpolation); fractions of the amplitude where
    /// uncertaintiesRelative() says so (percentages divided by 100), else in
    /// the spectrum's unit. Empty for a spectrum without an uncertainty
    /// column (and for every format but delimited text).
    /// SpectralUncertaintyComponent::fromReader turns one into a component
    /// of the uncertainty model.
    ///@{
    QVector<QVector<double>> uncertainties() const;
    QVector<bool> uncertaintiesRelative() const;
    /// The coverage factor each spectrum's uncertainty column was divided by
    /// (0 where it has none).
    QVector<double> uncertaintyCoverageFactors() const;
    /// The name of each spectrum's uncertainty column (empty where it has
    /// none, or where the file has no row of column names).
    QStringList uncertaintyNames() const;
    /// Whether any spectrum has an uncertainty column.
    bool hasUncertainties() const;
    ///@}
    /// The wavelength scale as read: its number of samples, the smallest and
    /// largest spacing, whether it fell, and whether the spectra were
    /// resampled (then step() of the spectra is the step used).
    ///@{
    int sourceSampleCount() const;
    double sourceMinimumStep() const;
    double sourceMaximumStep() const;
    bool sourceDescending() const;
    bool resampled() const;
    ///@}
    /// Number of data rows read and the 1-based line of the first one.
    ///@{
    int rowCount() const;
    int firstDataLine() const;
    ///@}

    static QString formatName(Format format); ///< "automatic", "delimited text", "CGATS", "spectrum file", "IES TM-27"
    static QString separatorName(Separator separator); ///< "automatic", "comma", "tab", "semicolon", "white space"

private:
    ValueRecord<SpectrumReaderPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_SPECTRUMREADER_H
