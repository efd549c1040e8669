/*
 * Reads an XML spectral file in three stages: the lines are joined into one document, a stream
 * parser collects the wavelength and value pairs of each distribution, and each collected set is
 * sorted, checked and handed to build, which appends one spectrum. No spectrum is built until the
 * whole document has parsed without error. Names and units are gathered alongside and stored last,
 * so that they match spectra entry by entry.
 */
#include "SpectrumReader_p.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

// An XML document is read whole; spectral data files are some kilobytes.
constexpr int kMaximumXmlBytes = 64 * 1024 * 1024;

// Collects one SpectralDistribution while parsing. quantity ends up as the spectrum's unit, and
// line is where the element starts, for errors found only after parsing.
struct Distribution {
    QString quantity;
    std::vector<std::pair<double, double>> data; // wavelength, value
    int line = 0;
};

} // namespace

// IES TM-27-14 and TM-27-20 spectral data: an IESTM2714 root holding a
// Header (Description, CatalogNumber, ...) and one or more
// SpectralDistribution elements, each with its SpectralQuantity and its
// SpectralData values at their wavelength attributes.
bool SpectrumReaderPrivate::readXml(TextLineSource &lines, const char *b, const char *e)
{
    QByteArray document(b, static_cast<int>(e - b));
    bool lineEnds = true;
    for (;;) {
        // The newline of a finished line is added on the next pass. After a Part none is added, so
        // the pieces of a long line join up again: a break there could split a tag or a number.
        // Long lines are therefore accepted here, as XML may be written on a single line.
        if (lineEnds)
            document += '\n';
        const TextLineSource::Result r = lines.next(b, e);
        if (r == TextLineSource::End)
            break;
        lineEnds = r == TextLineSource::Line;
        // Tested before appending, so the document does not grow by a piece that would pass the
        // limit.
        if (document.size() + (e - b) > kMaximumXmlBytes)
            return fail(MeasureTooManySamples, lines.line(),
                        QStringLiteral("an XML file longer than %1 bytes").arg(kMaximumXmlBytes));
        document.append(b, static_cast<int>(e - b));
    }
    // UTF-16 text comes from the line source as UTF-8, while its declaration
    // still names UTF-16: read it as text. Other bytes are read by their
    // declaration, as XML asks.
    QXmlStreamReader xml;
    if (lines.decodedUtf16())
        xml.addData(QString::fromUtf8(document));
    else
        xml.addData(document);
    if (!xml.readNextStartElement()) {
        return fail(MeasureMalformed, static_cast<int>(xml.lineNumber()),
                    QStringLiteral("XML: %1").arg(xml.errorString()));
    }
    if (xml.name() != QLatin1String("IESTM2714"))
        return fail(MeasureMalformed, static_cast<int>(xml.lineNumber()),
                    QStringLiteral("XML spectral file: only IES TM-27 is read (the root element is <%1>)")
                        .arg(xml.name().toString()));
    detectedFormat = SpectrumReader::Format::Tm27;
    detectedDecimalMark = SpectrumReader::DecimalMark::Point;
    QString description;
    QString catalogNumber;
    std::vector<Distribution> distributions;
    // The open elements, outermost first, starting with the root already consumed above.
    // readElementText also consumes the end tag, so elements read with it must not be pushed;
    // otherwise later end tags would pop the wrong names and parent would be wrong.
    QStringList path;
    path << xml.name().toString();
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const QString parent = path.isEmpty() ? QString() : path.last();
        const int line = static_cast<int>(xml.lineNumber());
        if (name == QStringLiteral("SpectralDistribution")) {
            distributions.push_back(Distribution{QString(), {}, line});
            path << name;
        } else if (parent == QStringLiteral("Header") && name == QStringLiteral("Description")) {
            description = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (parent == QStringLiteral("Header") && name == QStringLiteral("CatalogNumber")) {
            catalogNumber = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QStringLiteral("SpectralQuantity") && !distributions.empty()) {
            // The quantity goes to the distribution started last; one that comes before any
            // distribution is only tracked in path.
            distributions.back().quantity = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QStringLiteral("SpectralData")) {
            if (distributions.empty())
                return fail(MeasureMalformed, line, QStringLiteral("SpectralData outside a SpectralDistribution"));
            // The attributes must be taken before readElementText moves the parser past the start
            // tag. w and v are kept as variables because the Field objects below point into their
            // bytes.
            const QByteArray w = xml.attributes().value(QStringLiteral("wavelength")).toString().trimmed().toUtf8();
            const QByteArray v = xml.readElementText().trimmed().toUtf8();
            double wavelength = 0.0;
            double value = 0.0;
            MarkSeen seen;
            if (!parseNumber(Field{w.constData(), w.constData() + w.size()}, Mark::Point, wavelength, seen))
                return fail(MeasureBadWavelengths, line,
                            QStringLiteral("SpectralData without a wavelength number (\"%1\")")
                                .arg(QString::fromUtf8(w.left(40))));
            if (!parseNumber(Field{v.constData(), v.constData() + v.size()}, Mark::Point, value, seen))
                return fail(MeasureMalformed, line,
                            QStringLiteral("SpectralData at %1 nm is not a number (\"%2\")")
                                .arg(wavelength)
                                .arg(QString::fromUtf8(v.left(40))));
            // The limit applies to all distributions of the file together, not to each one.
            size_t total = 0;
            for (const Distribution &d : distributions)
                total += d.data.size();
            if (total >= static_cast<size_t>(Spectrum::maximumSampleCount))
                return fail(MeasureTooManySamples, line,
                            QStringLiteral("more than %1 samples").arg(Spectrum::maximumSampleCount));
            distributions.back().data.emplace_back(wavelength, value);
        } else {
            path << name;
        }
    }
    // atEnd is also true after a parse error, so a truncated or malformed document leaves the loop
    // normally and is caught here.
    if (xml.hasError())
        return fail(MeasureMalformed, static_cast<int>(xml.lineNumber()),
                    QStringLiteral("XML: %1").arg(xml.errorString()));
    // All spectra of the file share this one name.
    const QString name = description.isEmpty() ? catalogNumber : description;
    QStringList setNames;
    QStringList setUnits;
    for (Distribution &d : distributions) {
        // An empty distribution adds no name or unit either, which keeps the lists aligned with
        // spectra.
        if (d.data.empty())
            continue;
        if (d.data.size() < 2)
            return fail(MeasureNoSamples, d.line,
                        QStringLiteral("a SpectralDistribution with one value: a spectrum needs two"));
        // Sorting lets the file list its values in any order and brings equal wavelengths
        // together, so comparing with the previous one is enough to find duplicates. It also means
        // build gets an ascending scale.
        std::stable_sort(
            d.data.begin(), d.data.end(),
            [](const std::pair<double, double> &x, const std::pair<double, double> &y) { return x.first < y.first; });
        std::vector<double> wavelengths;
        std::vector<std::vector<double>> values(1);
        for (const auto &p : d.data) {
            if (!std::isfinite(p.first))
                return fail(MeasureBadWavelengths, d.line, QStringLiteral("a wavelength that is not a finite number"));
            if (!wavelengths.empty() && p.first == wavelengths.back())
                return fail(MeasureBadWavelengths, d.line, QStringLiteral("two SpectralData for %1 nm").arg(p.first));
            wavelengths.push_back(p.first);
            values[0].push_back(p.second);
        }
        rows += static_cast<int>(wavelengths.size());
        const bool wasResampled = resampled;
        // build has already recorded the error, and its fail has dropped the spectra of earlier
        // distributions, so one bad set rejects the whole file.
        if (!build(wavelengths, values, d.line))
            return false;
        // One resampled distribution is enough to mark the whole file as resampled.
        resampled = resampled || wasResampled;
        setNames << name;
        setUnits << d.quantity;
    }
    if (spectra.isEmpty())
        return fail(MeasureNoSamples, 0, QStringLiteral("no SpectralData in the IES TM-27 file"));
    names = setNames;
    units = setUnits;
    return true;
}

} // namespace Lumetra
