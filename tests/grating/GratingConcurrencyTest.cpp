// Concurrent const use of a Grating (see ConcurrencyTestSupport.h).

#include "ConcurrencyTestSupport.h"

#include <lumetra/grating/Grating.h>

using concurrency::Fingerprint;
using Lumetra::Grating;

TEST(GratingConcurrency, ConversionsAndMapReadFromManyThreads)
{
    concurrency::expectConcurrentConstUse<Grating>(
        [] {
            Grating grating;
            grating.setGratingConfiguration(Grating::Reversed);
            grating.setGratingDistance(100.0);
            grating.setAngleNormalToDetector(12.5);
            grating.setAngleToZeroOrderReflection(-11.5);
            grating.setGratingConstant(600.0);
            grating.setNominalStartWavelength(350.0);
            grating.setNominalEndWavelength(1050.0);
            grating.setPixelWidth(0.014);
            grating.setSensorElements(2048);
            grating.setAlignmentWavelengthCenterPixelIndex(1024.0);
            grating.setAlignmentWavelength(700.0);
            grating.calculate_vmap();
            return grating;
        },
        [](const Grating &g) {
            const Grating copy(g);
            const QVector<int> map = g.vmap();
            return Fingerprint{g.w_to_s(550.0),
                               g.s_to_w(1.0),
                               g.p_to_s(100),
                               g.theory_wl(1500),
                               g.dispersion(2.0),
                               g.dsp_angle(2.0),
                               g.center_array(),
                               g.theoreticalCenterWavelength(),
                               g.pixelCount(),
                               g.nominalWavelengthDelta(),
                               double(g.isValid()),
                               double(map.size()),
                               double(map.isEmpty() ? -1 : map.last()),
                               copy.w_to_s(550.0)};
        });
}
