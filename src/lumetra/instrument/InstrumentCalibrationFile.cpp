// The calibration file of InstrumentCalibration: a versioned JSON object,
// written by toJson()/save() and read, field by field, by fromJson()/load().
#include <lumetra/instrument/InstrumentCalibration.h>

#include "InstrumentCalibration_p.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <new>
#include <vector>

namespace Lumetra {

using InstrumentCalibrationDetail::ascendingPixels;

namespace {

// Written by toJson() and compared character for character by fromJson(), so changing this text
// makes existing files unreadable.
const QString kFormat = QStringLiteral("lumetra-instrument-calibration");
// fromJson() accepts this number only, neither lower nor higher. Raising it without teaching the
// reader the earlier layout refuses every file already saved as version 1.
constexpr int kVersion = 1;

} // namespace

namespace {

// JSON has no NaN or infinity, so a non-finite value is written as null and keeps its place: 1.5,
// NaN, 2 becomes [1.5, null, 2]. Of the arrays fromJson() reads, only the responsivity may contain
// null, and there it comes back as NaN.
QJsonArray numbers(const QVector<double> &values)
{
    QJsonArray a;
    for (double v : values)
        a.append(std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null));
    return a;
}

QJsonArray integers(const QVector<int> &values)
{
    QJsonArray a;
    for (int v : values)
        a.append(v);
    return a;
}

// Reads the JSON file's pieces, remembering the first field that failed.
class FieldReader
{
public:
    // Doubles as the success flag: empty means that nothing has failed so far. fromJson() tests it
    // before each step that relies on earlier fields.
    QString failed;
    MeasureStatus status = MeasureOk;

    // Only the first failure is kept, so later errors that merely follow from it cannot hide the
    // cause. The field name must not be empty, or the failure would not count. The result is
    // always false.
    bool fail(const QString &field, MeasureStatus s = MeasureInvalidCalibration)
    {
        if (failed.isEmpty()) {
            failed = field;
            status = s;
        }
        return false;
    }
    // A missing optional key gives the fallback, but a key that is present with another type, null
    // included, is a failure even when optional. After a failure the fallback is still returned
    // and reading goes on, so the caller must look at failed before relying on the number.
    double number(const QJsonObject &o, const QString &key, double fallback, bool required = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() && !required)
            return fallback;
        // A missing required key arrives here as an undefined value, which is not a number either,
        // so one test covers both cases.
        if (!v.isDouble()) {
            fail(key);
            return fallback;
        }
        return v.toDouble();
    }
    // All or nothing: one bad element empties the result. With nullIsNaN, [1, null, 2] gives 1,
    // NaN, 2; without it the result is empty and key is recorded. A missing key fails because an
    // undefined value is no array, while an empty array is accepted, so any length rule is the
    // caller's to check.
    QVector<double> numberArray(const QJsonValue &value, const QString &key, bool nullIsNaN)
    {
        QVector<double> out;
        if (!value.isArray()) {
            fail(key);
            return out;
        }
        for (const QJsonValue &v : value.toArray()) {
            if (v.isDouble())
                out.append(v.toDouble());
            else if (nullIsNaN && v.isNull())
                out.append(NAN);
            else {
                fail(key);
                return QVector<double>();
            }
        }
        return out;
    }
};

// The key names must stay the same as those in gratingFrom(), which reads this object back.
QJsonObject gratingObject(const Grating &g)
{
    QJsonObject o;
    o.insert(QStringLiteral("gratingDistance"), g.gratingDistance());
    o.insert(QStringLiteral("angleNormalToDetector"), g.angleNormalToDetector());
    o.insert(QStringLiteral("angleToZeroOrderReflection"), g.angleToZeroOrderReflection());
    o.insert(QStringLiteral("gratingConstant"), g.gratingConstant());
    o.insert(QStringLiteral("nominalStartWavelength"), g.nominalStartWavelength());
    o.insert(QStringLiteral("nominalEndWavelength"), g.nominalEndWavelength());
    o.insert(QStringLiteral("pixelWidth"), g.pixelWidth());
    o.insert(QStringLiteral("alignmentWavelength"), g.alignmentWavelength());
    o.insert(QStringLiteral("alignmentPixel"), g.alignmentWavelengthCenterPixelIndex());
    // The enumerator's number goes into the file, so renumbering GratingConfiguration would change
    // the meaning of saved files.
    o.insert(QStringLiteral("configuration"), int(g.gratingConfiguration()));
    return o;
}

// Reads every key even after a failure and always returns a Grating. The result counts only if r
// has recorded nothing, since a failed field leaves 0 in its place.
Grating gratingFrom(const QJsonObject &o, FieldReader &r)
{
    Grating g;
    g.setGratingDistance(r.number(o, QStringLiteral("gratingDistance"), 0, true));
    g.setAngleNormalToDetector(r.number(o, QStringLiteral("angleNormalToDetector"), 0, true));
    g.setAngleToZeroOrderReflection(r.number(o, QStringLiteral("angleToZeroOrderReflection"), 0, true));
    g.setGratingConstant(r.number(o, QStringLiteral("gratingConstant"), 0, true));
    // The two nominal wavelengths and the configuration are optional and fall back to 0; the other
    // keys are required.
    g.setNominalStartWavelength(r.number(o, QStringLiteral("nominalStartWavelength"), 0));
    g.setNominalEndWavelength(r.number(o, QStringLiteral("nominalEndWavelength"), 0));
    g.setPixelWidth(r.number(o, QStringLiteral("pixelWidth"), 0, true));
    g.setAlignmentWavelengthCenterPixelIndex(r.number(o, QStringLiteral("alignmentPixel"), 0, true));
    const double configuration = r.number(o, QStringLiteral("configuration"), 0);
    // Compared before the conversion to int, so that 1.5 is refused and not cut down to 1.
    if (configuration != 0 && configuration != 1 && configuration != 2)
        r.fail(QStringLiteral("configuration"));
    g.setGratingConfiguration(Grating::GratingConfiguration(int(configuration)));
    // The alignment position is taken with the geometry in force: set it last.
    g.setAlignmentWavelength(r.number(o, QStringLiteral("alignmentWavelength"), 0, true));
    return g;
}

} // namespace

QByteArray InstrumentCalibration::toJson() const
{
    const InstrumentCalibrationPrivate &p = *d;
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), kVersion);
    QJsonObject instrument;
    instrument.insert(QStringLiteral("model"), p.model);
    instrument.insert(QStringLiteral("serialNumber"), p.serial);
    root.insert(QStringLiteral("instrument"), instrument);
    root.insert(QStringLiteral("pixelCount"), p.pixelCount);
    // JSON cannot hold infinity, so an infinite level is expressed by leaving the key out;
    // fromJson() turns a missing key back into infinity.
    if (std::isfinite(p.saturationLevel))
        root.insert(QStringLiteral("saturationLevel"), p.saturationLevel);
    root.insert(QStringLiteral("darkPixels"), integers(p.darkPixels));

    QJsonObject wavelength;
    if (p.wavelength.model() == WavelengthCalibration::GratingModel) {
        wavelength.insert(QStringLiteral("model"), QStringLiteral("grating"));
        wavelength.insert(QStringLiteral("grating"), gratingObject(p.wavelength.gratingModel()));
    } else {
        wavelength.insert(QStringLiteral("model"), QStringLiteral("polynomial"));
        wavelength.insert(QStringLiteral("centre"), p.wavelength.centre());
        wavelength.insert(QStringLiteral("scale"), p.wavelength.scale());
        wavelength.insert(QStringLiteral("coefficients"), numbers(p.wavelength.coefficients()));
    }
    root.insert(QStringLiteral("wavelength"), wavelength);

    QJsonObject linearity;
    switch (p.linearity.form()) {
    case LinearityCorrection::None:
        linearity.insert(QStringLiteral("form"), QStringLiteral("none"));
        break;
    case LinearityCorrection::Polynomial:
        linearity.insert(QStringLiteral("form"), QStringLiteral("polynomial"));
        linearity.insert(QStringLiteral("coefficients"), numbers(p.linearity.coefficients()));
        break;
    case LinearityCorrection::Table:
        linearity.insert(QStringLiteral("form"), QStringLiteral("table"));
        linearity.insert(QStringLiteral("counts"), numbers(p.linearity.tableCounts()));
        linearity.insert(QStringLiteral("response"), numbers(p.linearity.tableResponse()));
        break;
    }
    root.insert(QStringLiteral("linearity"), linearity);

    // Only the inputs of the correction are stored, not the matrix, which fromJson() computes
    // again. Without a correction the key is absent, and the reader then skips the whole block.
    if (!p.strayLight.isEmpty()) {
        QJsonObject stray;
        stray.insert(QStringLiteral("inBandHalfWidth"), p.strayLight.inBandHalfWidth());
        QJsonArray functions;
        for (const LineSpreadFunction &f : p.strayLight.lineSpreadFunctions()) {
            QJsonObject o;
            o.insert(QStringLiteral("centre"), f.centre);
            o.insert(QStringLiteral("values"), numbers(f.values));
            functions.append(o);
        }
        stray.insert(QStringLiteral("lineSpreadFunctions"), functions);
        root.insert(QStringLiteral("strayLight"), stray);
    }
    // One entry per pixel, with null for the uncalibrated ones, because fromJson() compares the
    // length with pixelCount.
    root.insert(QStringLiteral("responsivity"), numbers(p.responsivity));
    root.insert(QStringLiteral("responsivityUnit"), p.responsivityUnit);
    QJsonObject output;
    output.insert(QStringLiteral("start"), p.outputStart);
    output.insert(QStringLiteral("end"), p.outputEnd);
    output.insert(QStringLiteral("delta"), p.outputDelta);
    output.insert(QStringLiteral("bandpassCorrection"),
                  p.bandpass == StearnsBandpassCorrection ? QStringLiteral("stearns") : QStringLiteral("none"));
    root.insert(QStringLiteral("output"), output);
    // QJsonObject keeps its keys sorted, so the order of the insert() calls does not show in the
    // file and carries no meaning.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fields are read straight into c while r collects the first failure. A wrong JSON text, format or
// version ends the reading at once; a bad field after that does not, and finish() decides at the
// end whether c is handed out.
InstrumentCalibration InstrumentCalibration::fromJson(const QByteArray &json, MeasureStatus *status, QString *reason)
{
    FieldReader r;
    InstrumentCalibration c;
    // Captures by reference, so it sees r and c as they are when called. Both outputs are also
    // written on success, as MeasureOk and an empty reason, and a partly filled c is replaced by a
    // default calibration on failure.
    auto finish = [&]() {
        if (status)
            *status = r.status;
        if (reason)
            *reason = r.failed;
        return r.failed.isEmpty() ? c : InstrumentCalibration();
    };
    try {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // A text whose top level is an array parses without error, hence the separate test for an
        // object.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            r.fail(QStringLiteral("JSON: ") + error.errorString());
            return finish();
        }
        const QJsonObject root = document.object();
        if (root.value(QStringLiteral("format")).toString() != kFormat) {
            r.fail(QStringLiteral("format"));
            return finish();
        }
        const QJsonValue version = root.value(QStringLiteral("version"));
        // Compared as a double, so 1.5 is refused, as is the string "1". The separate status lets
        // a caller tell a file of another version from a damaged one.
        if (!version.isDouble() || version.toDouble() != kVersion) {
            r.fail(QStringLiteral("version"), MeasureUnsupportedVersion);
            return finish();
        }
        InstrumentCalibrationPrivate &p = *c.d;
        const QJsonObject instrument = root.value(QStringLiteral("instrument")).toObject();
        // Model and serial number are free text: a missing or non-text value becomes an empty
        // string and is no failure.
        p.model = instrument.value(QStringLiteral("model")).toString();
        p.serial = instrument.value(QStringLiteral("serialNumber")).toString();
        const double pixels = r.number(root, QStringLiteral("pixelCount"), 0, true);
        // Written as a negated range so that NaN would fail as well. 2048 passes; 1 and 2047.5 do
        // not.
        if (!(pixels >= 2 && pixels <= Spectrum::maximumSampleCount && pixels == std::floor(pixels)))
            r.fail(QStringLiteral("pixelCount"));
        // The conversion to int happens only for a count that passed the check. After a failure
        // the count is 0, which makes every dark pixel index out of range below.
        p.pixelCount = r.failed.isEmpty() ? int(pixels) : 0;
        p.saturationLevel = r.number(root, QStringLiteral("saturationLevel"), INFINITY);
        if (std::isnan(p.saturationLevel))
            r.fail(QStringLiteral("saturationLevel"));
        // The key is optional, but numberArray() would report a missing one as a failure, so its
        // presence is tested first.
        if (root.contains(QStringLiteral("darkPixels"))) {
            for (double v :
                 r.numberArray(root.value(QStringLiteral("darkPixels")), QStringLiteral("darkPixels"), false)) {
                // Indices count from 0: with 2048 pixels, 2047 is accepted while 2048, -1 and 3.5
                // are refused. Duplicates are kept as they are.
                if (!(v >= 0 && v < p.pixelCount && v == std::floor(v)))
                    r.fail(QStringLiteral("darkPixels"));
                else
                    p.darkPixels.append(int(v));
            }
        }

        // Unlike linearity and stray light, this object is required: if it is missing, the model
        // is empty and fails as wavelength.model.
        const QJsonObject wavelength = root.value(QStringLiteral("wavelength")).toObject();
        const QString model = wavelength.value(QStringLiteral("model")).toString();
        if (model == QLatin1String("polynomial")) {
            const QVector<double> coefficients = r.numberArray(wavelength.value(QStringLiteral("coefficients")),
                                                               QStringLiteral("wavelength.coefficients"), false);
            p.wavelength = WavelengthCalibration::polynomial(coefficients,
                                                             r.number(wavelength, QStringLiteral("centre"), 0.0),
                                                             r.number(wavelength, QStringLiteral("scale"), 1.0));
        } else if (model == QLatin1String("grating")) {
            p.wavelength = WavelengthCalibration::grating(
                gratingFrom(wavelength.value(QStringLiteral("grating")).toObject(), r));
        } else {
            r.fail(QStringLiteral("wavelength.model"));
        }
        // Skipped after any failure, because the pixel count or the coefficients may then be mere
        // fallbacks.
        if (r.failed.isEmpty()) {
            // The scale must give every pixel a finite wavelength, in order.
            const QVector<double> w = p.wavelength.wavelengths(p.pixelCount);
            // Only the verdict of ascendingPixels() matters here: zeros take the place of pixel
            // values, and x and y are not used afterwards.
            std::vector<double> x, y;
            if (!p.wavelength.isValid() || !ascendingPixels(w, QVector<double>(w.size(), 0.0), x, y))
                r.fail(QStringLiteral("wavelength"));
        }

        const QJsonObject linearity = root.value(QStringLiteral("linearity")).toObject();
        // A missing linearity object or form means none, so both may be left out of a file.
        const QString form = linearity.value(QStringLiteral("form")).toString(QStringLiteral("none"));
        if (form == QLatin1String("polynomial"))
            p.linearity = LinearityCorrection::polynomial(r.numberArray(
                linearity.value(QStringLiteral("coefficients")), QStringLiteral("linearity.coefficients"), false));
        else if (form == QLatin1String("table"))
            p.linearity = LinearityCorrection::table(
                r.numberArray(linearity.value(QStringLiteral("counts")), QStringLiteral("linearity.counts"), false),
                r.numberArray(linearity.value(QStringLiteral("response")), QStringLiteral("linearity.response"),
                              false));
        else if (form != QLatin1String("none"))
            r.fail(QStringLiteral("linearity.form"));
        // If an array above was already refused, its more exact name, such as linearity.counts,
        // stays as the reason, since fail() keeps the first.
        if (!p.linearity.isValid())
            r.fail(QStringLiteral("linearity"));

        // Building the correction needs a checked pixelCount and is wasted work for a file already
        // refused.
        if (root.contains(QStringLiteral("strayLight")) && r.failed.isEmpty()) {
            const QJsonObject stray = root.value(QStringLiteral("strayLight")).toObject();
            const double halfWidth = r.number(stray, QStringLiteral("inBandHalfWidth"), 0, true);
            QVector<LineSpreadFunction> functions;
            const QJsonValue list = stray.value(QStringLiteral("lineSpreadFunctions"));
            if (!list.isArray())
                r.fail(QStringLiteral("strayLight.lineSpreadFunctions"));
            for (const QJsonValue &item : list.toArray()) {
                LineSpreadFunction f;
                // An item that is not an object turns into an empty one and so fails here for its
                // missing centre.
                f.centre = r.number(item.toObject(), QStringLiteral("centre"), NAN, true);
                f.values = r.numberArray(item.toObject().value(QStringLiteral("values")),
                                         QStringLiteral("strayLight.values"), false);
                functions.append(f);
            }
            if (r.failed.isEmpty()) {
                MeasureStatus built = MeasureOk;
                // A whole number of pixels from 0 to pixelCount - 1; 2.5 is refused before the
                // conversion to int could shorten it.
                if (!(halfWidth >= 0 && halfWidth == std::floor(halfWidth) && halfWidth < p.pixelCount))
                    r.fail(QStringLiteral("strayLight.inBandHalfWidth"));
                else
                    p.strayLight = StrayLightCorrection::fromLineSpreadFunctions(p.pixelCount, functions,
                                                                                 int(halfWidth), &built);
                // Running out of memory keeps its own status, since the file itself may be good;
                // any other reason is reported as an invalid calibration.
                if (r.failed.isEmpty() && built != MeasureOk)
                    r.fail(QStringLiteral("strayLight"),
                           built == MeasureNoMemory ? MeasureNoMemory : MeasureInvalidCalibration);
            }
        }

        p.responsivity = r.numberArray(root.value(QStringLiteral("responsivity")), QStringLiteral("responsivity"),
                                       true);
        // With a pixelCount of 2048, an array of 2047 entries is refused. The size is compared
        // only if nothing failed before, as a refused array comes back empty.
        if (r.failed.isEmpty() && p.responsivity.size() != p.pixelCount)
            r.fail(QStringLiteral("responsivity"), MeasureSizeMismatch);
        p.responsivityUnit = root.value(QStringLiteral("responsivityUnit")).toString();
        const QJsonObject output = root.value(QStringLiteral("output")).toObject();
        // Each bound has its own default: an output object holding only a start of 400 gives 400
        // to 780 in steps of 1.
        p.outputStart = r.number(output, QStringLiteral("start"), 380.0);
        p.outputEnd = r.number(output, QStringLiteral("end"), 780.0);
        p.outputDelta = r.number(output, QStringLiteral("delta"), 1.0);
        // Equal or reversed bounds are refused, as is a step of zero or less; the negated
        // comparisons catch NaN too.
        if (!(p.outputDelta > 0.0) || !(p.outputStart < p.outputEnd) || !std::isfinite(p.outputEnd)
            || !std::isfinite(p.outputStart))
            r.fail(QStringLiteral("output"));
        // An unknown name is a failure and not read as none, so that a file asking for another
        // correction is not processed without it.
        const QString bandpass = output.value(QStringLiteral("bandpassCorrection")).toString(QStringLiteral("none"));
        if (bandpass == QLatin1String("stearns"))
            p.bandpass = StearnsBandpassCorrection;
        else if (bandpass != QLatin1String("none"))
            r.fail(QStringLiteral("output.bandpassCorrection"));
        return finish();
    } catch (const std::bad_alloc &) {
        // If a field had already failed before memory ran out, that field and its status are what
        // the caller gets.
        r.fail(QStringLiteral("memory"), MeasureNoMemory);
        return finish();
    }
}

// QSaveFile writes to a temporary file and replaces the target only in commit(). Each early return
// leaves an existing calibration file as it was.
bool InstrumentCalibration::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray json = toJson();
    if (file.write(json) != json.size())
        return false;
    return file.commit();
}

InstrumentCalibration InstrumentCalibration::load(const QString &path, MeasureStatus *status, QString *reason)
{
    QFile file(path);
    // Calibration files are small (a 2048-pixel file with stray-light data
    // is a few megabytes); refuse anything absurdly larger before reading.
    constexpr qint64 kMaximumFileSize = qint64(1) << 30;
    // The limit is 2 to the power 30, or 1073741824 bytes, and a file of exactly that size is
    // still read. The size is asked only once the file is open.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumFileSize) {
        if (status)
            *status = MeasureFileError;
        if (reason)
            *reason = file.errorString();
        return InstrumentCalibration();
    }
    // From here on the status describes the contents; MeasureFileError is set only above, before
    // any parsing.
    return fromJson(file.readAll(), status, reason);
}

} // namespace Lumetra
