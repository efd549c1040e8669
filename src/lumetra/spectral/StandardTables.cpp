#include <lumetra/spectral/StandardTables.h>

#include <lumetra/spectral/StandardTablesData_p.h>

#include <QVector>

#include <algorithm>

namespace Lumetra {

namespace {

namespace data = StandardTablesData;

// Grids and stored lengths of the tables as the library hands them out.
//
// The observer tables of CIE 1931 and CIE 1964 sit on 360-1100 nm at 1 nm
// (741 points) but store more values than that, all from 360 nm: the
// published 1 nm rows up to 830 nm, then zeros. Callers that read the whole
// stored array (the data accessors) see these lengths.
namespace observer {
constexpr double kStart = 360.0;
constexpr double kEnd = 1100.0;
constexpr double kStep = 1.0;
constexpr int kCie1931XStored = 781;
constexpr int kCie1931YStored = 771;
constexpr int kCie1931ZStored = 881;
constexpr int kCie1964XStored = 771;
constexpr int kCie1964YStored = 771;
constexpr int kCie1964ZStored = 841;
} // namespace observer

// Judd-Vos modified 2 degree observer (Vos 1978), 380-825 nm at 5 nm.
namespace juddvos {
constexpr double kStart = 380.0;
constexpr double kEnd = 825.0;
constexpr double kStep = 5.0;
constexpr int kStored = 90;
} // namespace juddvos

// CIE 1951 scotopic V'(lambda), 380-780 nm at 1 nm.
namespace scotopic {
constexpr double kStart = 380.0;
constexpr double kEnd = 780.0;
constexpr double kStep = 1.0;
constexpr int kStored = 401;
} // namespace scotopic

// CIE daylight components S0, S1, S2, 300-830 nm at 10 nm (CIE 15:2004 Table T.2).
namespace daylight {
constexpr double kStart = 300.0;
constexpr double kEnd = 830.0;
constexpr double kStep = 10.0;
constexpr int kStored = 54;
constexpr int kCount = 3;
} // namespace daylight

// CIE 13.3 test colour samples, 360-830 nm at 5 nm.
namespace tcs {
constexpr double kStart = 360.0;
constexpr double kEnd = 830.0;
constexpr double kStep = 5.0;
constexpr int kStored = 95;
} // namespace tcs

// CIE 224:2017 colour evaluation samples, 380-780 nm at 1 nm.
namespace ces {
constexpr double kStart = 380.0;
constexpr double kEnd = 780.0;
constexpr double kStep = 1.0;
constexpr int kStored = 401;
} // namespace ces

// CIE standard illuminant D65, 300-830 nm at 1 nm.
namespace d65 {
constexpr double kStart = 300.0;
constexpr double kEnd = 830.0;
constexpr double kStep = 1.0;
constexpr int kStored = 531;
} // namespace d65

// CIE S 026 alpha-opic action spectra, 380-780 nm at 1 nm.
namespace alphaopic {
constexpr double kStart = 380.0;
constexpr double kEnd = 780.0;
constexpr double kStep = 1.0;
constexpr int kStored = 401;
} // namespace alphaopic

// The CSV rows must start where the library's grids start, on the same step,
// and fit into the stored lengths; a regenerated table that breaks this
// fails to build instead of shifting every wavelength.
static_assert(data::cie1931FirstWavelength == observer::kStart && data::cie1931Step == observer::kStep,
              "CIE 1931 rows must start at 360 nm in 1 nm steps");
static_assert(data::cie1964FirstWavelength == observer::kStart && data::cie1964Step == observer::kStep,
              "CIE 1964 rows must start at 360 nm in 1 nm steps");
static_assert(data::cie1931Rows <= observer::kCie1931XStored && data::cie1931Rows <= observer::kCie1931YStored
                  && data::cie1931Rows <= observer::kCie1931ZStored,
              "CIE 1931 rows exceed the stored lengths");
static_assert(data::cie1964Rows <= observer::kCie1964XStored && data::cie1964Rows <= observer::kCie1964YStored
                  && data::cie1964Rows <= observer::kCie1964ZStored,
              "CIE 1964 rows exceed the stored lengths");
static_assert(data::juddVosFirstWavelength == juddvos::kStart && data::juddVosLastWavelength == juddvos::kEnd
                  && data::juddVosStep == juddvos::kStep && data::juddVosRows == juddvos::kStored,
              "Judd-Vos table must cover 380-825 nm at 5 nm");
static_assert(data::scotopicFirstWavelength == scotopic::kStart && data::scotopicLastWavelength == scotopic::kEnd
                  && data::scotopicStep == scotopic::kStep && data::scotopicRows == scotopic::kStored,
              "V'(lambda) table must cover 380-780 nm at 1 nm");
static_assert(data::daylightFirstWavelength == daylight::kStart && data::daylightLastWavelength == daylight::kEnd
                  && data::daylightStep == daylight::kStep && data::daylightRows == daylight::kStored
                  && data::daylightComponentsCount == daylight::kCount,
              "daylight components must cover 300-830 nm at 10 nm");
static_assert(data::testColorSampleFirstWavelength == tcs::kStart && data::testColorSampleLastWavelength == tcs::kEnd
                  && data::testColorSampleStep == tcs::kStep && data::testColorSampleRows == tcs::kStored
                  && data::testColorSamplesCount == StandardTables::testColorSampleCount,
              "test colour samples must be fourteen tables on 360-830 nm at 5 nm");
static_assert(data::colorEvaluationSampleFirstWavelength == ces::kStart
                  && data::colorEvaluationSampleLastWavelength == ces::kEnd
                  && data::colorEvaluationSampleStep == ces::kStep && data::colorEvaluationSampleRows == ces::kStored
                  && data::colorEvaluationSamplesCount == StandardTables::colorEvaluationSampleCount,
              "colour evaluation samples must be 99 tables on 380-780 nm at 1 nm");
static_assert(data::illuminantD65FirstWavelength == d65::kStart && data::illuminantD65LastWavelength == d65::kEnd
                  && data::illuminantD65Step == d65::kStep && data::illuminantD65Rows == d65::kStored,
              "illuminant D65 must cover 300-830 nm at 1 nm");
static_assert(data::alphaOpicFirstWavelength == alphaopic::kStart && data::alphaOpicLastWavelength == alphaopic::kEnd
                  && data::alphaOpicStep == alphaopic::kStep && data::alphaOpicRows == alphaopic::kStored
                  && data::alphaOpicActionSpectraCount == StandardTables::alphaOpicActionSpectrumCount,
              "alpha-opic action spectra must be five tables on 380-780 nm at 1 nm");

// The rows of a table followed by zeros up to the stored length.
QVector<double> storedValues(const double *rows, int rowCount, int storedCount)
{
    QVector<double> values(storedCount, 0.0);
    std::copy(rows, rows + std::min(rowCount, storedCount), values.begin());
    return values;
}

// The CIE 1964 publication lists y10(360) = 1.3398e-8 and z10(360) =
// 5.35027e-7; the library's 10 degree tables carry exactly 0 there for these
// two functions (x10 keeps its published value). The change is below 1e-8 of
// any 10 degree integral.
QVector<double> withZeroFirstValue(QVector<double> values)
{
    if (!values.isEmpty())
        values[0] = 0.0;
    return values;
}

Spectrum observerTable(const double *rows, int rowCount, int storedCount)
{
    return Spectrum(observer::kStart, observer::kEnd, observer::kStep, storedValues(rows, rowCount, storedCount));
}

struct Tables {
    Tables()
        : cie1931{observerTable(data::cie1931XBar, data::cie1931Rows, observer::kCie1931XStored),
                  observerTable(data::cie1931YBar, data::cie1931Rows, observer::kCie1931YStored),
                  observerTable(data::cie1931ZBar, data::cie1931Rows, observer::kCie1931ZStored)}
        , cie1964{observerTable(data::cie1964XBar, data::cie1964Rows, observer::kCie1964XStored),
                  Spectrum(observer::kStart, observer::kEnd, observer::kStep,
                           withZeroFirstValue(
                               storedValues(data::cie1964YBar, data::cie1964Rows, observer::kCie1964YStored))),
                  Spectrum(observer::kStart, observer::kEnd, observer::kStep,
                           withZeroFirstValue(
                               storedValues(data::cie1964ZBar, data::cie1964Rows, observer::kCie1964ZStored)))}
        , juddVos{Spectrum(juddvos::kStart, juddvos::kEnd, juddvos::kStep,
                           storedValues(data::juddVosXBar, data::juddVosRows, juddvos::kStored)),
                  Spectrum(juddvos::kStart, juddvos::kEnd, juddvos::kStep,
                           storedValues(data::juddVosYBar, data::juddVosRows, juddvos::kStored)),
                  Spectrum(juddvos::kStart, juddvos::kEnd, juddvos::kStep,
                           storedValues(data::juddVosZBar, data::juddVosRows, juddvos::kStored))}
        , scotopicV(scotopic::kStart, scotopic::kEnd, scotopic::kStep,
                    storedValues(data::scotopicV, data::scotopicRows, scotopic::kStored))
        , illuminantD65(d65::kStart, d65::kEnd, d65::kStep,
                        storedValues(data::illuminantD65, data::illuminantD65Rows, d65::kStored))
    {
        for (int i = 0; i < StandardTables::alphaOpicActionSpectrumCount; ++i)
            alphaOpic[i] = Spectrum(
                alphaopic::kStart, alphaopic::kEnd, alphaopic::kStep,
                storedValues(data::alphaOpicActionSpectra[i], data::alphaOpicRows, alphaopic::kStored));
        for (int i = 0; i < daylight::kCount; ++i)
            daylightComponents[i] = Spectrum(
                daylight::kStart, daylight::kEnd, daylight::kStep,
                storedValues(data::daylightComponents[i], data::daylightRows, daylight::kStored));
        for (int i = 0; i < StandardTables::testColorSampleCount; ++i)
            testColorSamples[i] = Spectrum(
                tcs::kStart, tcs::kEnd, tcs::kStep,
                storedValues(data::testColorSamples[i], data::testColorSampleRows, tcs::kStored));
        for (int i = 0; i < StandardTables::colorEvaluationSampleCount; ++i)
            colorEvaluationSamples[i] = Spectrum(
                ces::kStart, ces::kEnd, ces::kStep,
                storedValues(data::colorEvaluationSamples[i], data::colorEvaluationSampleRows, ces::kStored));
        // A spectrum computes its cached statistics when they are first read;
        // read them now, so that reading the shared tables from several
        // threads never writes to them.
        for (const Spectrum *group : {cie1931, cie1964, juddVos, daylightComponents})
            for (int i = 0; i < 3; ++i)
                group[i].minimum();
        scotopicV.minimum();
        illuminantD65.minimum();
        for (const Spectrum &action : alphaOpic)
            action.minimum();
        for (const Spectrum &sample : testColorSamples)
            sample.minimum();
        for (const Spectrum &sample : colorEvaluationSamples)
            sample.minimum();
        empty.minimum();
    }

    const Spectrum *observer(ColorMatchingFunctionType type) const
    {
        switch (type) {
        case CIE1931:
            return cie1931;
        case CIE1964:
            return cie1964;
        case JuddVos:
            return juddVos;
        case NoStandardObserver:
            break;
        }
        return nullptr;
    }

    const Spectrum &component(ColorMatchingFunctionType type, int index) const
    {
        const Spectrum *functions = observer(type);
        return functions ? functions[index] : empty;
    }

    Spectrum cie1931[3];
    Spectrum cie1964[3];
    Spectrum juddVos[3];
    Spectrum scotopicV;
    Spectrum daylightComponents[daylight::kCount];
    Spectrum testColorSamples[StandardTables::testColorSampleCount];
    Spectrum colorEvaluationSamples[StandardTables::colorEvaluationSampleCount];
    Spectrum illuminantD65;
    Spectrum alphaOpic[StandardTables::alphaOpicActionSpectrumCount];
    Spectrum empty;
};

// Built on first use, which is thread-safe, and so also correct when another
// translation unit's static initialiser reads a table before this file's
// statics have run.
const Tables &tables()
{
    static const Tables instance;
    return instance;
}

// Builds the tables while the library is loaded, so no caller pays for it
// on its first colorimetric call.
[[maybe_unused]] const Tables &loadedTables = tables();

} // namespace

const Spectrum &StandardTables::xBar(ColorMatchingFunctionType type)
{
    return tables().component(type, 0);
}

const Spectrum &StandardTables::yBar(ColorMatchingFunctionType type)
{
    return tables().component(type, 1);
}

const Spectrum &StandardTables::zBar(ColorMatchingFunctionType type)
{
    return tables().component(type, 2);
}

const Spectrum &StandardTables::scotopicV()
{
    return tables().scotopicV;
}

const Spectrum &StandardTables::daylightComponent(int index)
{
    if (index < 0 || index >= daylight::kCount)
        return tables().empty;
    return tables().daylightComponents[index];
}

const Spectrum &StandardTables::colorEvaluationSample(int index)
{
    if (index < 0 || index >= colorEvaluationSampleCount)
        return tables().empty;
    return tables().colorEvaluationSamples[index];
}

const Spectrum &StandardTables::testColorSample(int index)
{
    if (index < 0 || index >= testColorSampleCount)
        return tables().empty;
    return tables().testColorSamples[index];
}

const Spectrum &StandardTables::illuminantD65()
{
    return tables().illuminantD65;
}

const Spectrum &StandardTables::alphaOpicActionSpectrum(int index)
{
    if (index < 0 || index >= alphaOpicActionSpectrumCount)
        return tables().empty;
    return tables().alphaOpic[index];
}

} // namespace Lumetra
