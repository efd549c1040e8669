// Response time of a display: one white pulse measured with a photodiode,
// rising and falling exponentially (time constant 2 ms), sampled at 10 kHz.
#include <lumetra/Lumetra.h>

#include <QLoggingCategory>
#include <QSharedPointer>
#include <QVector>
#include <cmath>
#include <cstdio>

int main()
{
    using namespace Lumetra;
    // The step marking reports its noise passes as debug messages; not
    // wanted here (QT_LOGGING_RULES="lumetra.*.debug=true" shows them).
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nlumetra.*.debug=false"));
    const double rate = 10000.0;
    const double tau = 0.002; // s
    QVector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        const double t = i / rate;
        double level = 0.05;
        if (t >= 0.05 && t < 0.12)
            level = 0.05 + 0.9 * (1.0 - std::exp(-(t - 0.05) / tau));
        else if (t >= 0.12)
            level = 0.05 + 0.9 * (1.0 - std::exp(-0.07 / tau)) * std::exp(-(t - 0.12) / tau);
        samples.append(level);
    }

    // The editor marks peaks and valleys and measures each step between the
    // 10 % and 90 % thresholds (the defaults).
    ResponseTimeEditor editor;
    editor.setTemporal(QSharedPointer<Temporal>::create(1.0 / rate, samples, 0.0, 0.0));
    std::printf("steps %d\n", editor.peaks());
    for (int peak = 1; peak <= editor.peaks(); ++peak) {
        double rise = 0, fall = 0;
        editor.responseTime(TransitionFromValley, peak, rise, fall, nullptr);
        std::printf("step %d: rise %.1f ms, fall %.1f ms, response %.1f ms\n", peak, rise * 1e3, fall * 1e3,
                    (rise + fall) * 1e3);
    }
    return 0;
}
