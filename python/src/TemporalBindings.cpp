// Flicker analysis of a light waveform and the display response-time editor.
#include "Bindings.h"

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>
#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>

#include <cmath>
#include <memory>

namespace LumetraPython {

using namespace Lumetra;

namespace {

// FlickerStandards and LightFlickermeter with the waveform they were computed
// from: they pickle as that waveform and are computed again when unpickled
// (the analyses are deterministic, so the copy is bit-identical).
struct StandardsRecord : FlickerStandards {
    QVector<double> samples;
    double rate = 0.0;
    double fundamental = 0.0;
};

struct MeterRecord : LightFlickermeter {
    QVector<double> samples;
    double rate = 0.0;
    double settling = LightFlickermeter::defaultSettlingTime;
};

StandardsRecord analyseStandards(QVector<double> samples, double samplingRate, double fundamental)
{
    StandardsRecord r;
    {
        py::gil_scoped_release release;
        static_cast<FlickerStandards &>(r) = FlickerStandards(samplingRate, samples, fundamental);
    }
    r.samples = std::move(samples);
    r.rate = samplingRate;
    r.fundamental = fundamental;
    return r;
}

MeterRecord analyseMeter(QVector<double> samples, double samplingRate, double settlingTime)
{
    if (samples.size() < 2)
        raise(Error::InvalidInput, "a waveform needs at least two samples");
    MeterRecord r;
    {
        py::gil_scoped_release release;
        static_cast<LightFlickermeter &>(r) = LightFlickermeter(samplingRate, samples, settlingTime);
    }
    r.samples = std::move(samples);
    r.rate = samplingRate;
    r.settling = settlingTime;
    return r;
}

Flicker flickerOf(QVector<double> samples, double samplingInterval, double maximumSearchFrequency)
{
    if (samples.size() < 2)
        raise(Error::InvalidInput, "a waveform needs at least two samples");
    if (!allFinite(samples.constData(), samples.size()))
        raise(Error::InvalidInput, "the waveform holds a sample that is not a finite number (NaN or infinity)");
    py::gil_scoped_release release;
    return Flicker(samplingInterval, std::move(samples), 0.0, 0.0, maximumSearchFrequency);
}

} // namespace

// The flicker record of a waveform; also used by the batch functions.
Flicker analyseFlicker(QVector<double> samples, double samplingInterval, double maximumSearchFrequency)
{
    return Flicker(samplingInterval, std::move(samples), 0.0, 0.0, maximumSearchFrequency);
}

void declareTemporal(py::module_ &m)
{
    py::enum_<Flicker::FlickerStatus>(m, "FlickerStatus")
        .value("OK", Flicker::FlickerStatusOk, "cycle metrics computed")
        .value("NO_CYCLES", Flicker::FlickerStatusNoCycles,
               "no whole cycle fits, or steady light: the cycle metrics are 0")
        .value("NON_FINITE_SAMPLE", kFlickerNonFiniteSample,
               "a sample is NaN or infinite: no figures (batch rows only; Flicker raises)");

    py::class_<Flicker>(m, "Flicker", R"doc(
Flicker metrics of a photodetector waveform (IES RP-16 percent flicker and flicker
index, modulation amplitude, flicker frequency, the weighted flicker level in dB).

Flicker(samples, sampling_rate, max_search_frequency=120.0). The record carries its
status (FlickerStatus.NO_CYCLES: fewer than one whole cycle or steady light, metrics 0);
it raises only for input the analysis refuses (InvalidInputError: a sampling rate that
is not above 0 or whose interval is not finite, fewer than two samples, a NaN or
infinite sample).
)doc");

    py::class_<StandardsRecord> standards(m, "FlickerStandards", R"doc(
Flicker metrics of the lighting standards from one waveform:
IES percent flicker and flicker index over whole cycles of the fundamental (IES RP-16),
IEEE 1789-2015 modulation of the fundamental and its harmonics with the risk region and
margins, and the stroboscopic visibility measure SVM of CIE TN 006:2016.

FlickerStandards(samples, sampling_rate, fundamental=0.0) (0: found in the spectrum).
Each metric carries its own status (lumetra.MeasureStatus, also FlickerStandards.Status;
SAMPLING_RATE_TOO_LOW and RECORD_TOO_SHORT come with the SVM computed); a missing figure is 0 with
the reason in its status, never an exception (InvalidInputError only for a sampling rate
that is not above 0).
)doc");
    // The one status of the added measures, under the class's own name too.
    standards.attr("Status") = m.attr("MeasureStatus");
    py::enum_<FlickerStandards::Ieee1789Region>(standards, "Ieee1789Region")
        .value("NOT_ASSESSED", FlickerStandards::Ieee1789NotAssessed)
        .value("NO_OBSERVABLE_EFFECT", FlickerStandards::Ieee1789NoObservableEffect)
        .value("LOW_RISK", FlickerStandards::Ieee1789LowRisk)
        .value("ABOVE_LOW_RISK", FlickerStandards::Ieee1789AboveLowRisk);

    py::class_<MeterRecord> meter(m, "LightFlickermeter", R"doc(
Short-term flicker severity PstLM of a light waveform: the IEC 61000-4-15 perceptual chain
on relative illuminance (IEC TR 61547-1), with the percentiles of the instantaneous
flicker sensation.

LightFlickermeter(samples, sampling_rate, settling_time=20.0): the first
settling_time seconds of Pinst are left out (20 s, as the reference implementation
published with IEC TR 61547-1). The record carries its status
(lumetra.MeasureStatus, also LightFlickermeter.Status; RECORD_TOO_SHORT: computed
over a record shorter than 600 s, or no figure when it is not longer than the
settling time); it raises InvalidInputError only for a sampling rate that is not
above 0 or fewer than two samples.
)doc");
    meter.attr("Status") = m.attr("MeasureStatus");

    py::enum_<TemporalSimulationType> simulation(m, "TemporalSimulation");
    simulation.value("PULSE", SimulationPulse)
        .value("SINE", SimulationSine)
        .value("COSINE", SimulationCosine)
        .value("SQUARE", SimulationSquare)
        .value("TRIANGLE", SimulationTriangle);
    spellEnum<TemporalSimulationType>(simulation, "kind");

    py::enum_<ResponseTimeMode> mode(m, "ResponseTimeMode");
    mode.value("AUTOMATIC", ResponseTimeAutomatic, "raw samples; noise threshold half the range")
        .value("MANUAL", ResponseTimeManual,
               "the selected filter and the limit filter; noise threshold noise_level × range");
    spellEnum<ResponseTimeMode>(mode, "mode", {{"auto", "AUTOMATIC"}});
    py::enum_<ResponseTimeFilter> filter(m, "ResponseTimeFilter");
    filter.value("NONE", ResponseTimeFilterNone).value("MOVING_AVERAGE", ResponseTimeFilterMovingAverage);
    spellEnum<ResponseTimeFilter>(filter, "filter");
    py::enum_<TemporalTransitionMode> transition(m, "TransitionMode");
    transition.value("FROM_VALLEY", TransitionFromValley, "the crossings nearest the valleys")
        .value("FROM_PEAK", TransitionFromPeak, "the crossings nearest the peak");
    spellEnum<TemporalTransitionMode>(transition, "mode", {{"valley", "FROM_VALLEY"}, {"peak", "FROM_PEAK"}});

    py::class_<ResponseTimeEditor>(m, "ResponseTimeEditor", R"doc(
Display response time: marks the steps of a luminance waveform and measures rise and
fall times between the step-response zone limits (10 % and 90 % by default).

editor = ResponseTimeEditor(); editor.set_samples(samples, sampling_rate) (which runs the
pipeline; update() runs it again after a change of settings);
then editor.peaks and editor.response_time(peak) for peak 1 ... peaks. One object is used by one thread at a time.
)doc");
}

void registerTemporal(py::module_ &m)
{
    classOf<Flicker>(m, "Flicker")
        .def(py::init([](const DoubleArray &samples, double samplingRate, double maximumSearchFrequency) {
                 const double interval = requireRate(samplingRate);
                 requireSearchFrequency(maximumSearchFrequency);
                 return flickerOf(toVector(samples, "samples"), interval, maximumSearchFrequency);
             }),
             py::arg("samples"), py::arg("sampling_rate"),
             py::arg("max_search_frequency") = Flicker::defaultMaximumFlickerSearchFrequency)
        .def(py::pickle(
            [](const Flicker &f) {
                return py::make_tuple(f.samplingInterval(), toArray(f.timeAmplitudes()),
                                      f.maximumflickerSearchFrequency());
            },
            [](const py::tuple &t) {
                if (t.size() != 3)
                    raise(Error::InvalidInput, "not a pickled Flicker");
                return flickerOf(toVector(t[1].cast<DoubleArray>(), "samples"), t[0].cast<double>(),
                                 t[2].cast<double>());
            }))
        .def("__repr__",
             [](const Flicker &f) {
                 return "Flicker(percent_flicker=" + shortNumber(f.percentFlicker()) + ", flicker_index="
                     + shortNumber(f.flickerIndex()) + ", flicker_frequency=" + shortNumber(f.flickerFrequency())
                     + ", flicker_level=" + shortNumber(f.flickerLevel())
                     + ", status=" + py::str(py::cast(f.status())).cast<std::string>() + ")";
             })
        .def_property_readonly("sampling_rate", &Flicker::samplingRate, "Hz.")
        .def_property_readonly("samples", [](const Flicker &f) { return toArray(f.timeAmplitudes()); })
        .def_property_readonly("status", &Flicker::status)
        .def_property_readonly("flicker_frequency", &Flicker::flickerFrequency, "Hz (half-area estimate).")
        .def_property_readonly("percent_flicker", py::overload_cast<>(&Flicker::percentFlicker, py::const_), "%.")
        .def_property_readonly("flicker_index", py::overload_cast<>(&Flicker::flickerIndex, py::const_))
        .def_property_readonly("modulation_amplitude",
                               py::overload_cast<>(&Flicker::flickerModulationAmplitude, py::const_))
        .def_property_readonly("flicker_level", &Flicker::flickerLevel, "Weighted flicker level, dB.")
        .def_property_readonly("dc_level", &Flicker::flickerDCLevel)
        .def_property_readonly("max_search_frequency", &Flicker::maximumflickerSearchFrequency)
        .def_property_readonly(
            "frequencies", [](const Flicker &f) { return toArray(f.frequencies()); },
            "Frequencies of the amplitude spectrum, Hz.")
        .def_property_readonly(
            "frequency_amplitudes", [](const Flicker &f) { return toArray(f.frequencyAmplitudes()); },
            "The amplitude spectrum.")
        .def("cycle_count", &Flicker::cycleCount, py::arg("frequency"), "Whole cycles of the frequency in the record.")
        .def(
            "percent_flicker_of_cycle",
            [](const Flicker &f, double frequency, int cycle) { return f.percentFlicker(frequency, cycle); },
            py::arg("frequency"), py::arg("cycle"), "Percent flicker of one cycle (0 outside the record).")
        .def(
            "flicker_index_of_cycle",
            [](const Flicker &f, double frequency, int cycle) { return f.flickerIndex(frequency, cycle); },
            py::arg("frequency"), py::arg("cycle"))
        .def_static("simulate", &Flicker::simulate, py::arg("kind"),
                    "A built-in test waveform (TemporalSimulation) analysed.");

    classOf<StandardsRecord>(m, "FlickerStandards")
        .def(py::init([](const DoubleArray &samples, double samplingRate, double fundamental) {
                 QVector<double> values = toVector(samples, "samples");
                 requireRate(samplingRate);
                 return analyseStandards(std::move(values), samplingRate, fundamental);
             }),
             py::arg("samples"), py::arg("sampling_rate"), py::arg("fundamental") = 0.0)
        .def(py::pickle(
            [](const StandardsRecord &r) { return py::make_tuple(toArray(r.samples), r.rate, r.fundamental); },
            [](const py::tuple &t) {
                if (t.size() != 3)
                    raise(Error::InvalidInput, "not a pickled FlickerStandards");
                return analyseStandards(toVector(t[0].cast<DoubleArray>(), "samples"), t[1].cast<double>(),
                                        t[2].cast<double>());
            }))
        .def("__repr__",
             [](const StandardsRecord &f) {
                 return "FlickerStandards(fundamental_frequency=" + shortNumber(f.fundamentalFrequency())
                     + ", percent_flicker=" + shortNumber(f.percentFlicker())
                     + ", flicker_index=" + shortNumber(f.flickerIndex()) + ", svm=" + shortNumber(f.svm())
                     + ", ieee1789_region=" + py::str(py::cast(f.ieee1789Region())).cast<std::string>() + ")";
             })
        .def_property_readonly("sampling_rate", &FlickerStandards::samplingRate)
        .def_property_readonly("fundamental_frequency", &FlickerStandards::fundamentalFrequency, "Hz (0: none).")
        .def_property_readonly("cycle_count", &FlickerStandards::cycleCount)
        .def_property_readonly("mean_level", &FlickerStandards::meanLevel)
        .def_property_readonly("percent_flicker", &FlickerStandards::percentFlicker, "IES percent flicker, 0 ... 100.")
        .def_property_readonly("flicker_index", &FlickerStandards::flickerIndex, "IES flicker index, 0 ... 1.")
        .def_property_readonly("ies_status", &FlickerStandards::iesStatus)
        .def_property_readonly("ieee1789_frequencies",
                               [](const StandardsRecord &f) { return toArray(f.ieee1789Frequencies()); })
        .def_property_readonly(
            "ieee1789_modulations", [](const StandardsRecord &f) { return toArray(f.ieee1789Modulations()); }, "%.")
        .def_property_readonly("ieee1789_region", &FlickerStandards::ieee1789Region)
        .def_property_readonly("ieee1789_low_risk_margin", &FlickerStandards::ieee1789LowRiskMargin)
        .def_property_readonly("ieee1789_no_effect_margin", &FlickerStandards::ieee1789NoEffectMargin)
        .def_property_readonly("ieee1789_status", &FlickerStandards::ieee1789Status)
        .def_property_readonly("svm", &FlickerStandards::svm, "Stroboscopic visibility measure (1: threshold).")
        .def_property_readonly("svm_band_limit", &FlickerStandards::svmBandLimit, "Hz.")
        .def_property_readonly("svm_status", &FlickerStandards::svmStatus)
        .def_static("ieee1789_low_risk_limit", &FlickerStandards::ieee1789LowRiskLimit, py::arg("frequency"))
        .def_static("ieee1789_no_effect_limit", &FlickerStandards::ieee1789NoEffectLimit, py::arg("frequency"))
        .def_static("ieee1789_assess", &FlickerStandards::ieee1789Assess, py::arg("frequency"),
                    py::arg("modulation_percent"))
        .def_static("svm_threshold", &FlickerStandards::svmThreshold, py::arg("frequency"));

    classOf<MeterRecord>(m, "LightFlickermeter")
        .def(py::init([](const DoubleArray &samples, double samplingRate, double settlingTime) {
                 QVector<double> values = toVector(samples, "samples");
                 requireRate(samplingRate);
                 return analyseMeter(std::move(values), samplingRate, settlingTime);
             }),
             py::arg("samples"), py::arg("sampling_rate"),
             py::arg("settling_time") = LightFlickermeter::defaultSettlingTime)
        .def(py::pickle([](const MeterRecord &r) { return py::make_tuple(toArray(r.samples), r.rate, r.settling); },
                        [](const py::tuple &t) {
                            if (t.size() != 3)
                                raise(Error::InvalidInput, "not a pickled LightFlickermeter");
                            return analyseMeter(toVector(t[0].cast<DoubleArray>(), "samples"), t[1].cast<double>(),
                                                t[2].cast<double>());
                        }))
        .def("__repr__",
             [](const MeterRecord &f) {
                 return "LightFlickermeter(pst=" + shortNumber(f.pst())
                     + ", status=" + py::str(py::cast(f.status())).cast<std::string>() + ")";
             })
        .def_property_readonly("status", &LightFlickermeter::status)
        .def_property_readonly("computed", &LightFlickermeter::isComputed)
        .def_property_readonly("sampling_rate", &LightFlickermeter::samplingRate)
        .def_property_readonly("mean_level", &LightFlickermeter::meanLevel)
        .def_property_readonly("settling_time", &LightFlickermeter::settlingTime, "s.")
        .def_property_readonly("evaluated_duration", &LightFlickermeter::evaluatedDuration, "s.")
        .def_property_readonly("pst", &LightFlickermeter::pst, "PstLM (1: the visibility threshold).")
        .def_property_readonly("p0_1", &LightFlickermeter::p0_1)
        .def_property_readonly("p1s", &LightFlickermeter::p1s)
        .def_property_readonly("p3s", &LightFlickermeter::p3s)
        .def_property_readonly("p10s", &LightFlickermeter::p10s)
        .def_property_readonly("p50s", &LightFlickermeter::p50s)
        .def_property_readonly("maximum_pinst", &LightFlickermeter::maximumPinst)
        .def_property_readonly("mean_pinst", &LightFlickermeter::meanPinst)
        .def_static("weighting_response", &LightFlickermeter::weightingResponse, py::arg("frequency"),
                    "Gain of the eye-brain weighting filter at a frequency (Hz).")
        .def_static("unit_pinst_amplitude", &LightFlickermeter::unitPinstAmplitude, py::arg("frequency"),
                    "Relative amplitude of a sine at a frequency (Hz) whose maximum Pinst is 1.");

    classOf<ResponseTimeEditor>(m, "ResponseTimeEditor")
        .def(py::init([] { return std::make_unique<ResponseTimeEditor>(); }))
        .def(
            "set_samples",
            [](ResponseTimeEditor &e, const DoubleArray &samples, double samplingRate) {
                QVector<double> values = toVector(samples, "samples");
                const double interval = requireRate(samplingRate);
                e.setTemporal(QSharedPointer<Temporal>::create(interval, std::move(values), 0.0, 0.0));
            },
            py::arg("samples"), py::arg("sampling_rate"), "Holds a waveform sampled at sampling_rate (Hz).")
        .def("update", &ResponseTimeEditor::update, py::call_guard<py::gil_scoped_release>(),
             "Runs the pipeline: filtering, marking of peaks and valleys.")
        .def("reset", &ResponseTimeEditor::reset, "Back to the default settings.")
        .def_property_readonly("filtered_data", [](const ResponseTimeEditor &e) { return toArray(e.filteredData()); })
        .def_property_readonly(
            "transitions",
            [](const ResponseTimeEditor &e) {
                const QVector<TemporalTransitions> t = e.transitions();
                py::array_t<int> a(t.size());
                for (int i = 0; i < t.size(); ++i)
                    a.mutable_at(i) = t.at(i);
                return a;
            },
            "Per sample: -1 valley, 0 none, 1 peak.")
        .def_property_readonly("peaks", &ResponseTimeEditor::peaks)
        .def_property_readonly("valleys", &ResponseTimeEditor::valleys)
        .def_property_readonly("minimum", &ResponseTimeEditor::minimum)
        .def_property_readonly("maximum", &ResponseTimeEditor::maximum)
        .def_property_readonly("contrast", &ResponseTimeEditor::contrast)
        .def_property("mode", &ResponseTimeEditor::mode, &ResponseTimeEditor::setMode)
        .def_property("filter", &ResponseTimeEditor::currentFilter, &ResponseTimeEditor::setCurrentFilter)
        .def_property("noise_level", &ResponseTimeEditor::noiseLevel, &ResponseTimeEditor::setNoiseLevel)
        .def_property("slide", &ResponseTimeEditor::slide, &ResponseTimeEditor::setSlide)
        .def_property("level_lower_limit", &ResponseTimeEditor::levelLowerLimit,
                      &ResponseTimeEditor::setLevelLowerLimit)
        .def_property("level_upper_limit", &ResponseTimeEditor::levelUpperLimit,
                      &ResponseTimeEditor::setLevelUpperLimit)
        .def_property("limits_enabled", &ResponseTimeEditor::isLimitsEnabled, &ResponseTimeEditor::setLimitsEnabled)
        .def_property("step_response_zone_enabled", &ResponseTimeEditor::isStepResponseZoneEnabled,
                      &ResponseTimeEditor::setStepResponseZoneEnabled)
        .def("set_step_response_zone", &ResponseTimeEditor::setStepResponseZoneLimits, py::arg("lower"),
             py::arg("upper"), "Zone limits as fractions of the step (0.1, 0.9 by default).")
        .def_property_readonly("step_response_zone",
                               [](const ResponseTimeEditor &e) {
                                   return py::make_tuple(e.stepResponseZoneLowerLimit(),
                                                         e.stepResponseZoneUpperLimit());
                               })
        .def(
            "response_time",
            [](const ResponseTimeEditor &e, int peak, TemporalTransitionMode mode) {
                if (peak < 1 || peak > e.peaks())
                    throw py::index_error("no such peak (they count from 1 to peaks)");
                double rise = 0.0;
                double fall = 0.0;
                e.responseTime(mode, peak, rise, fall, nullptr);
                return py::make_tuple(rise, fall);
            },
            py::arg("peak"), py::arg("mode") = TransitionFromValley,
            "Rise and fall time (s) of the marked step (counted from 1), as (rise, fall).")
        .def(
            "manual_response_time",
            [](const ResponseTimeEditor &e, double t1, double t2) {
                double response = 0.0;
                double low = 0.0;
                double high = 0.0;
                e.manualResponseTime(t1, t2, response, low, high);
                return py::make_tuple(response, low, high);
            },
            py::arg("time1"), py::arg("time2"),
            "Response time (s) between two times of the record, with the low and high times.")
        .def(
            "peak_valleys",
            [](const ResponseTimeEditor &e, int peak) {
                int previous = -1;
                int next = -1;
                const int index = e.findPeakValleyIndices(peak, previous, next);
                return py::make_tuple(index, previous, next);
            },
            py::arg("peak"),
            "Sample indices of a peak (counted from 1) and its valleys before and after, as (peak, previous, "
            "next); -1 where the record ends first.");
}

} // namespace LumetraPython
