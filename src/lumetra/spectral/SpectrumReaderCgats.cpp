#include "SpectrumReader_p.h"

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

// The wavelength a CGATS field name gives: SPECTRAL_380, SPECTRAL_NM_380,
// SPECTRAL_NM380, SPEC_380, NM380, NM_380 (any case); NaN for another field.
double cgatsWavelength(const QString &field)
{
    QString n = field.toUpper();
    for (const char *prefix : {"SPECTRAL_NM_", "SPECTRAL_NM", "SPECTRAL_", "SPEC_NM_", "SPEC_", "NM_", "NM"}) {
        const QString p = QLatin1String(prefix);
        if (n.startsWith(p)) {
            bool ok = false;
            const double w = n.mid(p.size()).toDouble(&ok);
            return ok && std::isfinite(w) && w > 0.0 ? w : std::nan("");
        }
    }
    return std::nan("");
}

} // namespace

bool SpectrumReaderPrivate::readCgats(TextLineSource &lines, const std::vector<QByteArray> &preamble)
{
    detectedSeparator = SpectrumReader::Separator::WhiteSpace;
    detectedDecimalMark = SpectrumReader::DecimalMark::Point;
    std::vector<Field> tokens;
    QStringList fieldNames;
    int declaredSets = -1;
    // ArgyllCMS .sp and .cmf files give the exact grid beside field names of
    // rounded wavelengths (SPEC_383 for 383.33 nm).
    double gridStart = std::nan("");
    double gridEnd = std::nan("");
    int gridBands = 0;
    enum { Header, DataFormat, Data, Done } state = Header;
    auto keyword = [&](const std::vector<Field> &t) {
        if (t.size() < 2)
            return;
        const QString name = t[0].text();
        bool ok = false;
        if (name == QStringLiteral("NUMBER_OF_SETS")) {
            const int n = t[1].text().toInt(&ok);
            if (ok)
                declaredSets = n;
        } else if (name == QStringLiteral("SPECTRAL_START_NM")) {
            const double v = t[1].text().toDouble(&ok);
            if (ok)
                gridStart = v;
        } else if (name == QStringLiteral("SPECTRAL_END_NM")) {
            const double v = t[1].text().toDouble(&ok);
            if (ok)
                gridEnd = v;
        } else if (name == QStringLiteral("SPECTRAL_BANDS")) {
            const int n = t[1].text().toInt(&ok);
            if (ok)
                gridBands = n;
        }
    };
    for (const QByteArray &line : preamble) {
        split(line.constData(), line.constData() + line.size(), SpectrumReader::Separator::WhiteSpace, tokens);
        keyword(tokens);
        if (tokens.size() == 1 && tokens[0].text() == QStringLiteral("BEGIN_DATA_FORMAT"))
            state = DataFormat;
    }
    std::vector<int> spectralFields;
    std::vector<double> fieldWavelengths;
    int nameField = -1;
    int idField = -1;
    std::vector<std::vector<double>> sets;
    QStringList setNames;
    std::vector<QString> pending;
    std::vector<double> pendingValues;
    const char *b = nullptr;
    const char *e = nullptr;
    int dataLine = 0;
    while (state != Done) {
        const TextLineSource::Result r = lines.next(b, e);
        if (r == TextLineSource::Part)
            return fail(MeasureLineTooLong, lines.line(),
                        QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
        if (r == TextLineSource::End)
            break;
        const int current = lines.line();
        if (isBinary(b, e))
            return fail(MeasureBinaryData, current, QStringLiteral("NUL or control bytes: not a text file"));
        if (isComment(b, e))
            continue;
        split(b, e, SpectrumReader::Separator::WhiteSpace, tokens);
        const QString first = tokens.empty() ? QString() : tokens[0].text();
        switch (state) {
        case Header:
            keyword(tokens);
            if (first == QStringLiteral("BEGIN_DATA_FORMAT")) {
                state = DataFormat;
            } else if (first == QStringLiteral("BEGIN_DATA")) {
                if (fieldNames.isEmpty())
                    return fail(MeasureMalformed, current, QStringLiteral("BEGIN_DATA before the data format"));
                state = Data;
                dataLine = current;
                firstDataLine = current + 1;
            }
            break;
        case DataFormat:
            for (const Field &t : tokens) {
                const QString name = t.text();
                if (name == QStringLiteral("END_DATA_FORMAT")) {
                    state = Header;
                    break;
                }
                fieldNames << name;
            }
            if (state == Header) {
                for (int i = 0; i < fieldNames.size(); ++i) {
                    const double w = cgatsWavelength(fieldNames.at(i));
                    if (std::isfinite(w)) {
                        spectralFields.push_back(i);
                        fieldWavelengths.push_back(w);
                    } else if (fieldNames.at(i) == QStringLiteral("SAMPLE_NAME")) {
                        nameField = i;
                    } else if (fieldNames.at(i) == QStringLiteral("SAMPLE_ID")) {
                        idField = i;
                    }
                }
                if (spectralFields.size() < 2)
                    return fail(MeasureNoSuchColumn, current,
                                QStringLiteral("the data format has %1 SPECTRAL_ fields; a spectrum needs two")
                                    .arg(spectralFields.size()));
            }
            break;
        case Data:
            for (const Field &t : tokens) {
                if (t.end - t.begin == 8 && std::memcmp(t.begin, "END_DATA", 8) == 0) {
                    state = Done;
                    break;
                }
                pending.push_back(t.text());
                if (pending.size() == static_cast<size_t>(fieldNames.size())) {
                    std::vector<double> set;
                    set.reserve(spectralFields.size());
                    for (int i : spectralFields) {
                        const QByteArray bytes = pending[i].toLatin1();
                        double v;
                        MarkSeen seen;
                        if (!parseNumber(Field{bytes.constData(), bytes.constData() + bytes.size()}, Mark::Point, v,
                                         seen))
                            return fail(MeasureMalformed, current,
                                        QStringLiteral("%1 of %2, \"%3\", is not a number")
                                            .arg(fieldNames.at(i))
                                            .arg(sets.size() + 1)
                                            .arg(pending[i].left(40)));
                        set.push_back(v);
                    }
                    if ((sets.size() + 1) * spectralFields.size() > static_cast<size_t>(Spectrum::maximumSampleCount))
                        return fail(MeasureTooManySamples, current,
                                    QStringLiteral("more than %1 samples").arg(Spectrum::maximumSampleCount));
                    sets.push_back(std::move(set));
                    setNames << (nameField >= 0 ? pending[nameField] : idField >= 0 ? pending[idField] : QString());
                    pending.clear();
                }
            }
            break;
        case Done:
            break;
        }
    }
    if (state != Done)
        return fail(MeasureMalformed, lines.line(),
                    fieldNames.isEmpty() ? QStringLiteral("the file ends before its data format")
                                         : QStringLiteral("the file ends before END_DATA"));
    if (!pending.empty())
        return fail(
            MeasureMalformed, lines.line(),
            QStringLiteral("the last data set has %1 of the %2 fields").arg(pending.size()).arg(fieldNames.size()));
    if (declaredSets >= 0 && declaredSets != static_cast<int>(sets.size()))
        return fail(MeasureMalformed, lines.line(),
                    QStringLiteral("NUMBER_OF_SETS is %1, the data hold %2").arg(declaredSets).arg(sets.size()));
    if (sets.empty())
        return fail(MeasureNoSamples, lines.line(), QStringLiteral("no data sets"));
    rows = static_cast<int>(sets.size());

    // Bring the fields into rising wavelength order.
    std::vector<size_t> order(fieldWavelengths.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t c) { return fieldWavelengths[a] < fieldWavelengths[c]; });
    std::vector<double> wavelengths;
    for (size_t i : order)
        wavelengths.push_back(fieldWavelengths[i]);
    if (gridBands > 0 || std::isfinite(gridStart) || std::isfinite(gridEnd)) {
        const size_t bands = wavelengths.size();
        if (gridBands != static_cast<int>(bands) || !(gridStart < gridEnd) || !std::isfinite(gridEnd))
            return fail(MeasureBadWavelengths, dataLine,
                        QStringLiteral("SPECTRAL_START_NM %1, SPECTRAL_END_NM %2 and SPECTRAL_BANDS %3 do not make a "
                                       "grid of the %4 spectral fields")
                            .arg(gridStart)
                            .arg(gridEnd)
                            .arg(gridBands)
                            .arg(bands));
        const double h = (gridEnd - gridStart) / static_cast<double>(bands - 1);
        for (size_t k = 0; k < bands; ++k) {
            const double exact = k + 1 == bands ? gridEnd : gridStart + static_cast<double>(k) * h;
            // The field names round the wavelengths; they must name the same band.
            if (!(std::fabs(wavelengths[k] - exact) <= std::max(1.0, 0.5 * h)))
                return fail(MeasureBadWavelengths, dataLine,
                            QStringLiteral("the field for %1 nm is not band %2 of SPECTRAL_START_NM %3 to "
                                           "SPECTRAL_END_NM %4 (%5 nm)")
                                .arg(wavelengths[k])
                                .arg(k + 1)
                                .arg(gridStart)
                                .arg(gridEnd)
                                .arg(exact));
            wavelengths[k] = exact;
        }
    }
    for (size_t i = 1; i < wavelengths.size(); ++i)
        if (wavelengths[i] == wavelengths[i - 1])
            return fail(MeasureBadWavelengths, dataLine,
                        QStringLiteral("two SPECTRAL_ fields for %1 nm").arg(wavelengths[i]));
    std::vector<std::vector<double>> values(sets.size());
    for (size_t s = 0; s < sets.size(); ++s)
        for (size_t i : order)
            values[s].push_back(sets[s][i]);
    names = setNames;
    return build(wavelengths, values, lines.line());
}

} // namespace Lumetra
