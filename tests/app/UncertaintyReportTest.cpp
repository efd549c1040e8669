// The --u-* options: the uncertainty section of a spectrum's report, in the
// certificate form "CCT 2856 K ± 38 K (k = 2)", and the values refused.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using LumetraTest::ProgramRun;
using LumetraTest::runProgram;

namespace {

struct UncertaintyCase {
    const char *name;
    std::string arguments;
    int exitCode;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
};

class UncertaintyReport : public testing::TestWithParam<UncertaintyCase> {};

TEST_P(UncertaintyReport, PrintsOrRefuses)
{
#ifndef LUMETRA_APP_PATH
    GTEST_SKIP() << "the lumetra program is not built";
#endif
    const UncertaintyCase &c = GetParam();
    LumetraTest::expectOutput(runProgram(c.arguments), c.exitCode, c.printed, c.notPrinted);
}

const std::string kLampA = "'" LUMETRA_SOURCE_DIR "/data/samples/cie_illuminant_a.spd'";

INSTANTIATE_TEST_SUITE_P(
    App, UncertaintyReport,
    testing::Values(
        UncertaintyCase{"allComponents", "--u-noise 0.5% --u-scale 1% --u-wavelength 0.2nm --u-smooth 1% " + kLampA, 0,
                        {"-- uncertainty:", "CCT                 2856 K ± ", " K (k = 2)", "u(CCT)", "r(x, y)",
                         "xy 95 % ellipse     0.0030562, 0.00142222, 6.43391"}, {}},
        // A common factor moves Y and nothing of the chromaticity.
        UncertaintyCase{"scaleOnly", "--u-scale 1% " + kLampA, 0,
                        {"x                   0.447574 ± 0 (k = 2)", "CCT                 2855.53 K ± 0 K (k = 2)"}, {}},
        UncertaintyCase{"coverageFactor", "--u-noise 1% --u-coverage 3 " + kLampA, 0, {"(k = 3)"}, {"(k = 2)"}},
        UncertaintyCase{"withoutOptions", kLampA, 0, {"CCT"}, {"-- uncertainty:"}},
        UncertaintyCase{"json", "--format json --u-noise 0.5% " + kLampA, 0, {"\"uncertainty\"", "\"u_cct\""}, {}},
        UncertaintyCase{"csv", "--format csv --u-noise 0.5% " + kLampA, 0, {",spectrum,uncertainty,cct,", ",uncertainty,u_cct,"}, {}},
        // Ra of a Planckian source sits at its maximum: the GUM does not hold
        // there (its figure, a derivative at a kink, depends on the step the
        // differences take, so only its first digit is pinned), and the
        // Monte Carlo interval lies below 100.
        UncertaintyCase{"bothMethods", "--u-noise 0.5% --u-method both " + kLampA, 0,
                        {"x 95 %", "Ra                  100.000 ± 0.0",
                         "(k = 2; the GUM does not hold, see the Monte Carlo interval)\n  u(Ra)",
                         "Ra 95 %             99.9",
                         "run until stable to one significant digit"},
                        {"x                   0.44757 ± 0.00014 (k = 2; the GUM"}},
        UncertaintyCase{"monteCarlo", "--u-noise 0.5% --u-method monte-carlo --u-trials 2000 " + kLampA, 0,
                        {"by 2000 Monte Carlo trials", "CCT 95 %"}, {"the GUM does not hold"}},
        UncertaintyCase{"badMethod", "--u-noise 1% --u-method guess " + kLampA, 2, {"--u-method takes"}, {}},
        UncertaintyCase{"tooFewTrials", "--u-noise 1% --u-method monte-carlo --u-trials 5 " + kLampA, 2,
                        {"--u-trials takes"}, {}},
        UncertaintyCase{"badNoise", "--u-noise lots " + kLampA, 2, {"--u-noise takes a percentage"}, {}},
        UncertaintyCase{"scaleNeedsPercent", "--u-scale 0.01 " + kLampA, 2, {"--u-scale takes a percentage"}, {}},
        UncertaintyCase{"negativeWavelength", "--u-wavelength -0.1nm " + kLampA, 2, {"--u-wavelength takes"}, {}},
        UncertaintyCase{"badCoverage", "--u-noise 1% --u-coverage 0 " + kLampA, 2, {"--u-coverage takes"}, {}}),
    LumetraTest::CaseName());

} // namespace
