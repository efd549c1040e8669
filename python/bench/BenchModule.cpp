// Timing loops of the plain C++ calls, for python/bench/bench_lumetra.py to
// set the Python call's time beside: the _lumetra_bench extension, built only
// with the benchmarks (LUMETRA_BUILD_BENCHMARKS) and never installed. They run
// the same library call n times with the GIL released and return seconds per
// call. The spectrum comes in as its grid and amplitudes, since this module
// shares no types with the package's own extension.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <chrono>

namespace {

namespace py = pybind11;
using namespace Lumetra;

template <typename F>
double secondsPerCall(long n, F &&f)
{
    py::gil_scoped_release release;
    volatile double sink = 0.0;
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        sink = sink + f(i);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    return n > 0 ? elapsed.count() / static_cast<double>(n) : 0.0;
}

} // namespace

PYBIND11_MODULE(_lumetra_bench, m)
{
    m.doc() = "C++ timing loops beside the Python calls of the lumetra package (python/bench).";
    m.def("cct_from_uv", [](double u, double v, long n) {
        return secondsPerCall(n, [&](long i) {
            double cct = 0.0;
            double mired = 0.0;
            double duv = 0.0;
            // Alternate the input so that the call is not hoisted out of the loop.
            CCT::uv_to_CCT(u + static_cast<double>(i & 1) * 1e-9, v, cct, mired, duv);
            return cct + duv;
        });
    });
    m.def("xy_to_uv", [](double x, double y, long n) {
        return secondsPerCall(
            n, [&](long i) { return CIE::xy_to_uv(QPointF(x + static_cast<double>(i & 1) * 1e-9, y)).x(); });
    });
    m.def("tristimulus",
          [](double start, double end, double delta,
             const py::array_t<double, py::array::c_style | py::array::forcecast> &amplitudes, long n) {
              const Spectrum s(start, end, delta,
                               QVector<double>(amplitudes.data(), amplitudes.data() + amplitudes.size()));
              return secondsPerCall(n, [&](long) { return s.toTristimulus(CIE1931).Y(); });
          });
}
