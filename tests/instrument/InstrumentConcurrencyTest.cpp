#include "InstrumentTestSupport.h"

#include "ConcurrencyTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using lumetra_test::SimulatedInstrument;

// One calibration, several measurements at once: every thread's spectrum is
// bit-identical to the serial one.
TEST(InstrumentConcurrency, OneCalibrationServesConcurrentMeasurements)
{
    const Lumetra::InstrumentCalibration calibration = lumetra_test::simulatedCalibration();
    const auto led = [](double l) { return SimulatedInstrument::whiteLed(l); };
    std::vector<Lumetra::RawReading> readings;
    std::vector<Lumetra::Spectrum> serial;
    for (unsigned seed = 0; seed < 4; ++seed) {
        readings.push_back(lumetra_test::exposed(SimulatedInstrument::signal(led), 30000.0 + 1000.0 * seed, seed));
        serial.push_back(calibration.process(readings.back()));
    }
    std::vector<std::vector<Lumetra::Spectrum>> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (const Lumetra::RawReading &r : readings)
                    results[size_t(t)].push_back(calibration.process(r));
        });
    for (std::thread &t : threads)
        t.join();
    for (const auto &r : results) {
        ASSERT_EQ(r.size(), 12u);
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(r[i], serial[i % 4]);
    }
}
