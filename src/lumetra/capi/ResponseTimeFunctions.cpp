// The response-time functions of the C interface: a context over one
// ResponseTimeEditor and the series it holds.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/LumetraAPI.h"

#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>
#include <QVector>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// The record behind a response-time context, taken from the C allocator.
// The editor holds the series through its shared pointer and so owns it.
struct ResponseTimeContext {
    ResponseTimeEditor editor{nullptr};
};

ResponseTimeContext *context(void *ctx)
{
    return static_cast<ResponseTimeContext *>(ctx);
}

constexpr double kNotAvailable = -1.0;
constexpr double kMillisecondsPerSecond = 1000.0;

// Every field from minimum on.
void fillNotAvailable(lm_responsetime_data_t *data)
{
    data->minimum = data->maximum = data->contrast = kNotAvailable;
    data->previous_valley_level = data->peak_level = data->next_valley_level = kNotAvailable;
    data->rise_time = data->fall_time = data->response_time = kNotAvailable;
}

// The level of a filtered sample, or -1 for an index that has none.
double levelAt(const QVector<double> &filtered, int index)
{
    return index >= 0 && index < filtered.size() ? filtered[index] : kNotAvailable;
}

// An edge is measured when the editor stored both of its crossing times;
// the zone starts with NaN there, which no measured crossing gives.
bool measured(double lowTime, double highTime)
{
    return !std::isnan(lowTime) && !std::isnan(highTime);
}

void fill(ResponseTimeEditor &editor, unsigned char peak, lm_responsetime_data_t *data)
{
    double rise = kNotAvailable;
    double fall = kNotAvailable;
    ResponseTimeZone zone;
    if (peak != 0 && peak <= editor.peaks()) {
        const double unset = std::numeric_limits<double>::quiet_NaN();
        zone.riseLowTime = zone.riseHighTime = zone.fallHighTime = zone.fallLowTime = unset;
        editor.responseTime(TransitionFromValley, peak, rise, fall, &zone);
        // Seconds to milliseconds, each corrected by the active filter's
        // factor; an edge not measured (no valley on its side) is -1, not the
        // 0 that would read as an instant response.
        rise = measured(zone.riseLowTime, zone.riseHighTime) ? editor.correction(rise) * rise * kMillisecondsPerSecond
                                                             : kNotAvailable;
        fall = measured(zone.fallLowTime, zone.fallHighTime) ? editor.correction(fall) * fall * kMillisecondsPerSecond
                                                             : kNotAvailable;
        // The lower of the two valley levels, a negative (unmeasured) one ignored.
        double minimum = zone.fallEndLevel;
        if (zone.riseStartLevel >= 0 && (zone.fallEndLevel < 0 || zone.riseStartLevel < zone.fallEndLevel))
            minimum = zone.riseStartLevel;
        const double maximum = std::max(zone.fallPeakLevel, zone.risePeakLevel);
        data->minimum = minimum;
        data->maximum = maximum;
        data->contrast = maximum > 0 && minimum > 0 ? maximum / minimum : 0.0;
    } else {
        data->minimum = editor.minimum();
        data->maximum = editor.maximum();
        data->contrast = editor.contrast();
    }

    int previous = -1;
    int next = -1;
    const int p = editor.findPeakValleyIndices(peak, previous, next);
    data->rise_time = rise >= 0 ? rise : kNotAvailable;
    data->fall_time = fall >= 0 ? fall : kNotAvailable;
    data->response_time = rise >= 0 && fall > 0 ? rise + fall : kNotAvailable;

    const QVector<double> filtered = editor.filteredData();
    data->peak_level = levelAt(filtered, p);
    data->previous_valley_level = p >= 0 ? levelAt(filtered, previous) : kNotAvailable;
    data->next_valley_level = p >= 0 ? levelAt(filtered, next) : kNotAvailable;
}

} // namespace

void *lm_responsetime_create(double sampling_rate, double *data, uint32_t count)
{
    return guarded<void *>(nullptr, [&]() -> void * {
        if (!positiveRate(sampling_rate) || !readableSamples(data, count))
            return nullptr;
        const QSharedPointer<Temporal> series = QSharedPointer<Temporal>::create(1.0 / sampling_rate,
                                                                                 copySamples(data, count), 0.0, 0.0);
        if (series->size() != static_cast<int>(count))
            return nullptr; // the series could not keep its samples
        void *memory = std::malloc(sizeof(ResponseTimeContext));
        if (memory == nullptr)
            return nullptr;
        ResponseTimeContext *ctx = nullptr;
        try {
            ctx = new (memory) ResponseTimeContext();
        } catch (...) {
            std::free(memory);
            throw;
        }
        try {
            // Nothing is calculated until the first lm_responsetime_update.
            ctx->editor.setAutoUpdate(false);
            ctx->editor.setTemporal(series);
        } catch (...) {
            ctx->~ResponseTimeContext();
            std::free(memory);
            throw;
        }
        return ctx;
    });
}

int32_t lm_responsetime_update(void *ctx, lm_responsetime_settings_t *settings)
{
    return guarded<int32_t>(0, [&] {
        if (ctx == nullptr || settings == nullptr)
            return 0;
        ResponseTimeEditor &editor = context(ctx)->editor;
        editor.setMode(settings->mode == 0 ? ResponseTimeAutomatic : ResponseTimeManual);
        editor.setLimitsEnabled(settings->limits_enabled != 0);
        editor.setLevelLowerLimit(settings->level_lower_limit);
        editor.setLevelUpperLimit(settings->level_upper_limit);
        editor.setNoiseLevel(settings->noise_level);
        editor.setStepResponseZoneEnabled(true);
        editor.setStepResponseZoneLimits(settings->zone_lower_limit, settings->zone_upper_limit);
        editor.update();
        return 0;
    });
}

int32_t lm_responsetime_peaks(void *ctx, unsigned char *peaks)
{
    return guarded<int32_t>(0, [&] {
        if (ctx != nullptr && peaks != nullptr)
            *peaks = static_cast<unsigned char>(context(ctx)->editor.peaks() & 0xFF);
        return 0;
    });
}

int32_t lm_responsetime_data(void *ctx, unsigned char peak, lm_responsetime_data_t *data)
{
    return guarded<int32_t>(0, [&] {
        if (data == nullptr)
            return 0;
        if (ctx == nullptr) {
            fillNotAvailable(data);
            return 0;
        }
        ResponseTimeEditor &editor = context(ctx)->editor;
        try {
            fill(editor, peak, data);
        } catch (...) {
            fillNotAvailable(data);
            throw;
        }
        return 0;
    });
}

const char *lm_responsetime_strerror(int32_t)
{
    return nullptr;
}

void lm_responsetime_free(void *ctx)
{
    guardedVoid([&] {
        if (ctx == nullptr)
            return;
        context(ctx)->~ResponseTimeContext();
        std::free(ctx);
    });
}
