// The one status of the added measures: every value has its own text, its
// place among the warnings or the failures, and its C code (the table of
// capi/MeasureStatusCodes_p.h, which the Python table in python/src/Module.cpp
// mirrors; python/tests/test_errors.py checks that one).
#include <lumetra/MeasureStatus.h>
#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/capi/MeasureStatusCodes_p.h>

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <cstring>

using Lumetra::MeasureStatus;
using Lumetra::measureStatusEnd;
using Lumetra::measureStatusIsWarning;
using Lumetra::measureStatusText;
using Lumetra::capi::measureStatusCode;

TEST(MeasureStatus, EveryValueHasItsOwnTextAndACode)
{
    QSet<QString> texts;
    for (int v = 0; v < measureStatusEnd; ++v) {
        const auto status = static_cast<MeasureStatus>(v);
        SCOPED_TRACE(v);
        const QString text = measureStatusText(status);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_NE(text, QStringLiteral("unknown status"));
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts.insert(text);
        // 0 for success only; every other value names a code lm_strerror knows.
        const int32_t code = measureStatusCode(status);
        EXPECT_EQ(code == 0, status == Lumetra::MeasureOk);
        if (code != 0) {
            EXPECT_STRNE(lm_strerror(code), lm_strerror(0x7fffffff)) << "a code lm_strerror does not know";
        }
    }
    EXPECT_EQ(measureStatusText(static_cast<MeasureStatus>(measureStatusEnd)), QStringLiteral("unknown status"));
    EXPECT_EQ(measureStatusText(static_cast<MeasureStatus>(-1)), QStringLiteral("unknown status"));
    EXPECT_EQ(measureStatusCode(static_cast<MeasureStatus>(-1)), LM_ERR_NOT_COMPUTED);
}

// The same condition keeps the code it had in each measure's own C mapping
// before the statuses were one.
TEST(MeasureStatus, KeepsTheCodesOfTheMeasures)
{
    const struct {
        MeasureStatus status;
        int32_t code;
    } rows[] = {
        {Lumetra::MeasureNoSamples, LM_ERR_NO_SAMPLES},
        {Lumetra::MeasureNonFiniteValue, LM_ERR_NON_FINITE_VALUE},
        {Lumetra::MeasureNonPositiveMean, LM_ERR_NON_POSITIVE_MEAN},
        {Lumetra::MeasureNoCycle, LM_ERR_NO_CYCLE},
        {Lumetra::MeasureSamplingRateTooLow, LM_ERR_SAMPLING_RATE_TOO_LOW},
        {Lumetra::MeasureRecordTooShort, LM_ERR_RECORD_TOO_SHORT},
        {Lumetra::MeasureInvalidSettlingTime, LM_ERR_INVALID_SETTLING_TIME},
        {Lumetra::MeasureNotComputed, LM_ERR_NOT_COMPUTED},
        {Lumetra::MeasureInvalidSpectrum, LM_ERR_INVALID_SPECTRUM},
        {Lumetra::MeasureRangeNotCovered, LM_ERR_RANGE_NOT_COVERED},
        {Lumetra::MeasureNegativeValue, LM_ERR_NEGATIVE_VALUE},
        {Lumetra::MeasureNoLight, LM_ERR_NO_LIGHT},
        {Lumetra::MeasureTemperatureOutOfRange, LM_ERR_CCT_OUT_OF_RANGE},
        {Lumetra::MeasureEmptyHueBin, LM_ERR_EMPTY_HUE_BIN},
        {Lumetra::MeasureNoMemory, LM_ERR_OUT_OF_MEMORY},
    };
    for (const auto &row : rows)
        EXPECT_EQ(measureStatusCode(row.status), row.code) << measureStatusText(row.status).toStdString();
}

TEST(MeasureStatus, WarningsAreTheFourThatMayKeepAResult)
{
    for (int v = 0; v < measureStatusEnd; ++v) {
        const auto status = static_cast<MeasureStatus>(v);
        const bool warning = status == Lumetra::MeasureSaturated || status == Lumetra::MeasureRecordTooShort
            || status == Lumetra::MeasureSamplingRateTooLow || status == Lumetra::MeasureNotConverged;
        EXPECT_EQ(measureStatusIsWarning(status), warning) << v;
    }
}
