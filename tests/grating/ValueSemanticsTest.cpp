// The shared value-semantics test (tests/ValueSemantics.h) for the grating
// model.

#include <lumetra/grating/Grating.h>

#include "ValueSemantics.h"

using Lumetra::Grating;

namespace lumetra_test {

template <>
struct ValueSample<Grating> {
    static Grating sample()
    {
        Grating g;
        g.setGratingConstant(600.0);
        g.setSensorElements(512);
        g.setNominalStartWavelength(350.0);
        g.setNominalEndWavelength(900.0);
        return g;
    }
    static void probe(const Grating &g, Probe &p)
    {
        p << g.isEmpty() << g.isValid() << g.gratingDistance() << g.angleNormalToDetector()
          << g.angleToZeroOrderReflection() << g.gratingConstant() << g.nominalStartWavelength()
          << g.nominalEndWavelength() << g.pixelWidth() << g.alignmentWavelength()
          << g.alignmentWavelengthCenterPixelIndex() << g.sensorElements() << g.pixelCount()
          << g.nominalWavelengthDelta() << g.gratingConfiguration() << g.w_to_s(550.0) << g.s_to_w(1.0) << g.p_to_s(10)
          << g.theory_wl(10) << g.dispersion(1.0) << g.dsp_angle(1.0) << g.center_array()
          << g.theoreticalCenterWavelength();
        Grating copy(g);
        p << copy.calculate_vmap() << copy.vmap().size();
    }
};

// Every value type of the subsystem; a new one is added here.
using GratingValueTypes = testing::Types<Grating>;
INSTANTIATE_TYPED_TEST_SUITE_P(Grating, ValueSemantics, GratingValueTypes);

} // namespace lumetra_test
