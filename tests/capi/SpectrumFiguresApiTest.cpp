// The figures of the 1.1 C functions against the classes they wrap, on a
// table of spectra: the CIE illuminants of the bundled sample files, a
// Planckian and a daylight spectrum, a narrow LED, and a black, a NaN and an
// out-of-range spectrum. Every figure must be the class's own, bit for bit,
// and every failure must arrive as a code with a text.

#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/capi/MeasureStatusCodes_p.h>
#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Lumetra;

namespace {

using SpectrumHandle = std::unique_ptr<lm_spectrum_t, void (*)(lm_spectrum_t *)>;

// Builds the C twin of a C++ spectrum. A refused create records a failure and leaves h null, which
// SetUp then stops on. The returned pointer owns the handle and frees it with lm_spectrum_free.
SpectrumHandle handleOf(const Spectrum &s)
{
    // Cut to length() so that the count handed to C is the spectrum's own, and held in a local so
    // that constData() stays valid during the call.
    const QVector<double> values = s.data().mid(0, s.length());
    lm_spectrum_t *h = nullptr;
    EXPECT_EQ(lm_spectrum_create(&h, s.start(), s.delta(), static_cast<uint32_t>(values.size()), values.constData()),
              0);
    return SpectrumHandle(h, lm_spectrum_free);
}

// The directory is a string literal from the build, joined to the path at compile time. If the
// read fails, value(0) yields a default-constructed Spectrum instead of indexing an empty list, so
// the test fails without a crash.
Spectrum sampleFile(const char *name)
{
    SpectrumReader reader;
    EXPECT_TRUE(reader.read(QStringLiteral(LUMETRA_SOURCE_DIR "/data/samples/") + QString::fromLatin1(name)));
    return reader.spectra().value(0);
}

// A bell curve of height 1 whose width is the standard deviation in nm. gaussian(530, 12) is 1 at
// i = 150 (530 nm) and exp(-0.5), about 0.61, at 542 nm.
Spectrum gaussian(double peak, double width)
{
    QVector<double> v;
    // The bound is inclusive: 380 to 780 nm in steps of 1 nm takes 401 values, not 400.
    for (int i = 0; i <= 400; ++i)
        v << std::exp(-0.5 * std::pow((380 + i - peak) / width, 2));
    return Spectrum(380, 780, 1, v);
}

// One row of the table. The spectrum is held as a function, so it is built in SetUp of the running
// test and a file that cannot be read fails that test, not the registration of the suite.
struct Case {
    const char *name;
    std::function<Spectrum()> make;
    // The CCT and dominant wavelength tests use it too: a nonzero code here is the one they must
    // return as well.
    int32_t colorimetry; // code of lm_spectrum_colorimetry (CIE 1931)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// The code a figure function returned has a text of its own.
void expectText(int32_t code)
{
    // Copied into a std::string so that the comparison below is by content, not by pointer.
    // Success may be passed too, since 0 has the text "Success".
    const std::string text = lm_strerror(code);
    EXPECT_NE(text, "Unknown error") << code;
    EXPECT_FALSE(text.empty());
}

// Runs each TEST_P once per Case. spectrum goes to the C++ classes and handle, made from the same
// values, to the C functions, so a difference between the two results comes from the wrapper.
class SpectrumFiguresApi : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        spectrum = GetParam().make();
        handle = handleOf(spectrum);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // handle without checking it.
        ASSERT_NE(handle.get(), nullptr);
    }
    Spectrum spectrum;
    // A function pointer as deleter has no usable default, so it must be given here even for an
    // empty handle; unique_ptr does not call it on null.
    SpectrumHandle handle{nullptr, lm_spectrum_free};
};

// What is compared depends on the code: after a non-finite value only the zeroed X, after another
// failure X, Y, Z and a zero x, and after success the chromaticities as well.
TEST_P(SpectrumFiguresApi, ColorimetryIsTheClassesUnderEachObserver)
{
    for (const auto &[observer, type] :
         {std::pair{LM_OBSERVER_CIE1931, CIE1931}, std::pair{LM_OBSERVER_CIE1964, CIE1964},
          std::pair{LM_OBSERVER_JUDD_VOS, JuddVos}}) {
        lm_colorimetry_t c;
        const int32_t code = lm_spectrum_colorimetry(handle.get(), observer, &c);
        expectText(code);
        // The table holds the expected code for CIE 1931 only. For the other observers the code
        // must have a text and selects the branch below.
        if (observer == LM_OBSERVER_CIE1931) {
            EXPECT_EQ(code, GetParam().colorimetry);
        }
        // Leaves before the comparison with the class, because a NaN never compares equal, not
        // even to the same NaN.
        if (code == LM_ERR_NON_FINITE_VALUE) {
            EXPECT_EQ(c.X, 0.0);
            continue;
        }
        const Tristimulus t = spectrum.toTristimulus(type);
        EXPECT_EQ(c.X, t.X());
        EXPECT_EQ(c.Y, t.Y());
        EXPECT_EQ(c.Z, t.Z());
        // Without light the sums X, Y and Z still exist and were compared above, but x = X / (X +
        // Y + Z) has no value, so the record must hold 0.
        if (code != 0) {
            EXPECT_EQ(c.x, 0.0);
            continue;
        }
        EXPECT_EQ(c.x, t.CIExy().x());
        EXPECT_EQ(c.y, t.CIExy().y());
        EXPECT_EQ(c.u, t.CIEuv().x());
        EXPECT_EQ(c.v, t.CIEuv().y());
        EXPECT_EQ(c.up, t.CIEupvp().x());
        EXPECT_EQ(c.vp, t.CIEupvp().y());
    }
}

TEST_P(SpectrumFiguresApi, CctIsTheClassesByEachMethod)
{
    // Taken before the code is known, but read only for cases whose colorimetry succeeds; the
    // others leave the loop body at the continue.
    const QPointF uv = spectrum.toTristimulus(CIE1931).CIEuv();
    for (int32_t method : {LM_CCT_TABLE, LM_CCT_OHNO2014, LM_CCT_ROBERTSON_ACCURATE}) {
        lm_cct_t c;
        const int32_t code = lm_spectrum_cct(handle.get(), method, &c);
        expectText(code);
        if (GetParam().colorimetry != 0) {
            EXPECT_EQ(code, GetParam().colorimetry);
            EXPECT_EQ(c.cct, 0.0);
            continue;
        }
        double cct = 0, mired = 0, duv = 0;
        CCT::WarningFlag flag;
        if (method == LM_CCT_TABLE) {
            flag = CCT::uv_to_CCT(uv.x(), uv.y(), cct, mired, duv);
        } else {
            // This overload gives no mired value, so the expected one is derived from the
            // temperature: 2000 K gives 500. A temperature of 0 gives 0 instead of a division by
            // zero.
            flag = AccurateCCT::uv_to_CCT(
                uv.x(), uv.y(), method == LM_CCT_OHNO2014 ? AccurateCCT::Ohno2014 : AccurateCCT::Robertson, cct, duv);
            mired = cct > 0 ? 1e6 / cct : 0;
        }
        // A flag other than these two must arrive as 0. The figures below are compared whatever
        // the flag, so a result with a warning code must still be filled in as the class returned
        // it.
        EXPECT_EQ(code,
                  flag == CCT::OutOfRange         ? LM_ERR_CCT_OUT_OF_RANGE
                      : flag == CCT::FarFromLocus ? LM_ERR_FAR_FROM_LOCUS
                                                  : 0);
        EXPECT_EQ(c.cct, cct);
        EXPECT_EQ(c.mired, mired);
        EXPECT_EQ(c.duv, duv);
        // The plain chromaticity entry point agrees.
        lm_cct_t direct;
        EXPECT_EQ(lm_cct(uv.x(), uv.y(), method, &direct), code);
        // Compares the whole record, so a field added to lm_cct_t is covered here even if nobody
        // adds a line for it above.
        EXPECT_EQ(std::memcmp(&direct, &c, sizeof c), 0);
    }
}

TEST_P(SpectrumFiguresApi, DominantWavelengthIsTheClasses)
{
    // The record is both input and output: the first two fields carry the white point in, the same
    // 0.3127, 0.3290 that DominantWavelength gets below, and the other five are for the call to
    // fill.
    lm_dominantwavelength_t dw{0.3127, 0.3290, 0, 0, 0, 0, 0};
    const int32_t code = lm_spectrum_dominant_wavelength(handle.get(), LM_OBSERVER_CIE1931, &dw);
    expectText(code);
    if (GetParam().colorimetry != 0) {
        EXPECT_EQ(code, GetParam().colorimetry);
        return;
    }
    const QPointF xy = spectrum.toTristimulus(CIE1931).CIExy();
    const DominantWavelength expected(CIE1931, 0.3127, 0.3290, xy.x(), xy.y());
    EXPECT_EQ(dw.x, xy.x());
    EXPECT_EQ(dw.dominant_wavelength, expected.dominantWavelength());
    EXPECT_EQ(dw.purity, expected.purity());
    EXPECT_EQ(dw.complementary, expected.isComplimentary() ? 1 : 0);
}

TEST_P(SpectrumFiguresApi, AlphaOpicIsTheClassesWithItsFlagAsACode)
{
    for (int32_t quantity : {LM_QUANTITY_IRRADIANCE, LM_QUANTITY_RADIANCE, LM_QUANTITY_RELATIVE}) {
        lm_alpha_opic_t a;
        const int32_t code = lm_spectrum_alpha_opic(handle.get(), quantity, &a);
        expectText(code);
        // The cast needs the LM_QUANTITY_ constants to keep the numbers of RadiometricType. The
        // observers above are paired by hand instead.
        const AlphaOpic expected(spectrum, static_cast<RadiometricType>(quantity));
        // The C record's flags keep the failure bits beside the coverage flags.
        const int failure = expected.status() == MeasureNonFiniteValue ? LM_ALPHA_OPIC_NOT_FINITE
            : expected.status() == MeasureInvalidSpectrum              ? LM_ALPHA_OPIC_EMPTY_SPECTRUM
                                                                       : 0;
        EXPECT_EQ(a.flags, expected.flags() | failure);
        // A valid result that lacks part of the coverage must also return a nonzero code. Which
        // code is checked only for invalid results, just below; the figures are compared in either
        // case.
        EXPECT_EQ(code == 0, expected.isValid() && expected.flags() == AlphaOpic::Complete);
        if (!expected.isValid()) {
            EXPECT_EQ(code, Lumetra::capi::measureStatusCode(expected.status()));
        }
        EXPECT_EQ(a.illuminance, expected.illuminance());
        for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
            const auto which = static_cast<AlphaOpic::Quantity>(q);
            EXPECT_EQ(a.irradiance[q], expected.irradiance(which));
            EXPECT_EQ(a.efficacy[q], expected.efficacy(which));
            // A relative spectrum has no absolute scale, so the C record must hold 0 here whatever
            // the class returns. The ratio on the next line is compared for every quantity.
            EXPECT_EQ(a.edi[q], quantity == LM_QUANTITY_RELATIVE ? 0.0 : expected.equivalentDaylightIlluminance(which));
            EXPECT_EQ(a.der[q], expected.daylightEfficacyRatio(which));
        }
    }
}

// After a non-finite value only the zero average is checked. After any other failure the average
// and the single indices must still equal the class's, while the temperature and the distance
// count only on success.
TEST_P(SpectrumFiguresApi, CriIsTheClassesOrACode)
{
    lm_cri_t c;
    const int32_t code = lm_spectrum_cri(handle.get(), nullptr, &c);
    expectText(code);
    if (code == LM_ERR_NON_FINITE_VALUE) {
        EXPECT_EQ(c.ra, 0.0);
        return;
    }
    // The default-constructed Spectrum is the counterpart of the null pointer passed to
    // lm_spectrum_cri above; both sides must take the same default.
    const CRI expected(spectrum, Spectrum());
    EXPECT_EQ(code == 0, expected.errorFlag() == CRI::Success);
    EXPECT_EQ(c.ra, expected.average());
    for (int i = 0; i < expected.length(); ++i)
        EXPECT_EQ(c.r[i], expected.at(i)) << "R" << i + 1;
    if (code == 0) {
        EXPECT_EQ(c.cct, spectrum.tristimulus(CIE1931).CCT());
        EXPECT_EQ(c.dc, expected.chromaticityDistance());
        EXPECT_EQ(c.dc_valid, expected.isWithinChromaticityLimit() ? 1 : 0);
    }
}

// There is no early exit for failures here: the record of a refused spectrum must equal the values
// of the invalid ColorFidelity object too, so neither side may leave a NaN in them.
TEST_P(SpectrumFiguresApi, FidelityIsTheClassesOrACode)
{
    lm_fidelity_t f;
    const int32_t code = lm_spectrum_fidelity(handle.get(), &f);
    expectText(code);
    const ColorFidelity expected(spectrum);
    EXPECT_EQ(code == 0, expected.isValid());
    EXPECT_EQ(f.rf, expected.Rf());
    EXPECT_EQ(f.rg, expected.Rg());
    EXPECT_EQ(f.cct, expected.cct());
    // The class's own sizes bound the loops, so where it returns an empty list nothing is
    // compared.
    for (int j = 0; j < expected.binFidelity().size(); ++j) {
        EXPECT_EQ(f.bin_fidelity[j], expected.binFidelity().at(j));
        EXPECT_EQ(f.bin_chroma_shift[j], expected.binChromaShift().at(j));
        EXPECT_EQ(f.bin_hue_shift[j], expected.binHueShift().at(j));
        EXPECT_EQ(f.bin_test_a[j], expected.binTestAverage().at(j).x());
    }
    for (int i = 0; i < expected.sampleFidelity().size(); ++i)
        EXPECT_EQ(f.sample_fidelity[i], expected.sampleFidelity().at(i));
}

TEST_P(SpectrumFiguresApi, BatchRowsEqualTheSingleCalls)
{
    // The spectrum twice, row-major, as one batch.
    const QVector<double> v = spectrum.data().mid(0, spectrum.length());
    std::vector<double> rows(v.begin(), v.end());
    // The second copy starts at index points. Checking row 1 therefore shows that the batch steps
    // by whole rows, which row 0 alone could not.
    rows.insert(rows.end(), v.begin(), v.end());
    const auto points = static_cast<uint32_t>(v.size());
    lm_colorimetry_t c[2], single;
    lm_cct_t t[2], singleCct;
    lm_alpha_opic_t a[2], singleAlpha;
    // -1 is not a code of the interface, so a row whose code was never written cannot pass for
    // one.
    int32_t codes[2] = {-1, -1};
    // The call itself must return 0 even for the black and NaN spectra: a row that fails reports
    // through codes and does not fail the batch.
    ASSERT_EQ(
        lm_batch_colorimetry(spectrum.start(), spectrum.delta(), points, rows.data(), 2, LM_OBSERVER_CIE1964, c, codes),
        0);
    EXPECT_EQ(codes[1], lm_spectrum_colorimetry(handle.get(), LM_OBSERVER_CIE1964, &single));
    // Neither record was initialised, so the batch and the single call must both write all of it,
    // for failing spectra as well.
    EXPECT_EQ(std::memcmp(&c[1], &single, sizeof single), 0);
    ASSERT_EQ(lm_batch_cct(spectrum.start(), spectrum.delta(), points, rows.data(), 2, LM_CCT_OHNO2014, t, codes), 0);
    EXPECT_EQ(codes[0], lm_spectrum_cct(handle.get(), LM_CCT_OHNO2014, &singleCct));
    EXPECT_EQ(std::memcmp(&t[0], &singleCct, sizeof singleCct), 0);
    // The array of codes is optional: with null the rows must still be filled.
    ASSERT_EQ(lm_batch_alpha_opic(spectrum.start(), spectrum.delta(), points, rows.data(), 2, LM_QUANTITY_IRRADIANCE, a,
                                  nullptr),
              0);
    lm_spectrum_alpha_opic(handle.get(), LM_QUANTITY_IRRADIANCE, &singleAlpha);
    EXPECT_EQ(std::memcmp(&a[1], &singleAlpha, sizeof singleAlpha), 0);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The codes are those for CIE 1931. A spectrum wholly outside the visible range ends like the
// black one, while one covering only 500 to 600 nm still has a colorimetry. The names become part
// of the test names, where GoogleTest accepts only letters, digits and underscores, and no
// duplicates.
INSTANTIATE_TEST_SUITE_P(
    Spectra, SpectrumFiguresApi,
    testing::Values(Case{"cie_a", [] { return sampleFile("cie_illuminant_a.spd"); }, 0},
                    Case{"cie_d65", [] { return sampleFile("cie_illuminant_d65.spd"); }, 0},
                    Case{"cie_f2", [] { return sampleFile("cie_illuminant_f2.spd"); }, 0},
                    Case{"cie_f7", [] { return sampleFile("cie_illuminant_f7.spd"); }, 0},
                    Case{"cie_f11", [] { return sampleFile("cie_illuminant_f11.spd"); }, 0},
                    Case{"planck_2000K_5nm", [] { return Spectrum::blackbody(360, 830, 5, 2000); }, 0},
                    Case{"daylight_6500K", [] { return Spectrum::daylight(380, 780, 5, 6500); }, 0},
                    Case{"green_led", [] { return gaussian(530, 12); }, 0},
                    Case{"black", [] { return Spectrum(380, 780, 1, 0.0); }, LM_ERR_NO_LIGHT},
                    Case{"nan",
                         [] {
                             Spectrum s(380, 780, 5, 1.0);
                             // Index 40 is 380 + 40 * 5 = 580 nm. This one sample among ones must
                             // be enough to refuse the whole spectrum.
                             s[40] = kNaN;
                             return s;
                         },
                         LM_ERR_NON_FINITE_VALUE},
                    Case{"out_of_range_900_1000nm", [] { return Spectrum(900, 1000, 1, 1.0); }, LM_ERR_NO_LIGHT},
                    Case{"narrow_500_600nm", [] { return Spectrum(500, 600, 1, 1.0); }, 0}),
    [](const auto &i) { return std::string(i.param.name); });

// Refused arguments: a code, and the output record untouched.
TEST(SpectrumApi, RefusesIllegalArgumentsWithoutWriting)
{
    const double values[3] = {1, 2, 3};
    lm_spectrum_t *h = nullptr;
    EXPECT_EQ(lm_spectrum_create(&h, 380, 0, 3, values), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_spectrum_create(&h, 380, -1, 3, values), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_spectrum_create(&h, kNaN, 1, 3, values), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_spectrum_create(&h, 380, 1, 1, values), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_spectrum_create(&h, 380, 1, 3, nullptr), LM_ERR_ILLEGAL_PARAMETER);
    // Each argument is finite, but the end of the grid is not: 380 + 2 * 1e308 exceeds the largest
    // double, about 1.8e308.
    EXPECT_EQ(lm_spectrum_create(&h, 380, 1e308, 3, values), LM_ERR_ILLEGAL_PARAMETER);
    // Only three values exist, so the count must be refused before any value is read.
    EXPECT_EQ(lm_spectrum_create(&h, 380, 1, 0xFFFFFFFFu, values), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(h, nullptr);
    lm_colorimetry_t c;
    // A recognisable byte pattern: if a refused call wrote to the record, even zeros, the memcmp
    // with before would show it.
    std::memset(&c, 0x5A, sizeof c);
    const lm_colorimetry_t before = c;
    EXPECT_EQ(lm_spectrum_colorimetry(nullptr, LM_OBSERVER_CIE1931, &c), LM_ERR_ILLEGAL_PARAMETER);
    // From here on the handle is valid, so the refusals that follow are due to the observer, the
    // method or the quantity and not to a null handle.
    ASSERT_EQ(lm_spectrum_create(&h, 380, 1, 3, values), 0);
    EXPECT_EQ(lm_spectrum_colorimetry(h, 2, &c), LM_ERR_ILLEGAL_PARAMETER); // no tables
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
    lm_cct_t t;
    EXPECT_EQ(lm_spectrum_cct(h, 7, &t), LM_ERR_ILLEGAL_PARAMETER);
    lm_alpha_opic_t a;
    EXPECT_EQ(lm_spectrum_alpha_opic(h, 9, &a), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_batch_colorimetry(380, 1, 3, nullptr, 1, LM_OBSERVER_CIE1931, &c, nullptr), LM_ERR_ILLEGAL_PARAMETER);
    // With zero rows nothing is read or written, so the null pointers that were refused for one
    // row are accepted.
    EXPECT_EQ(lm_batch_colorimetry(380, 1, 3, nullptr, 0, LM_OBSERVER_CIE1931, nullptr, nullptr), 0);
    lm_spectrum_free(h);
    lm_spectrum_free(nullptr);
    lm_spectra_free(nullptr);
    lm_pst_free(nullptr);
}

// A grid whose end, computed as start + (n - 1) delta, falls an ulp short of
// the library's truncated count still holds all n values.
TEST(SpectrumApi, KeepsEveryValueOnAFractionalStep)
{
    // The last grid, for example, ends at 360 + 1410 / 3 = 830 nm and has 1411 values. A quotient
    // that rounds to just under 1410 would truncate to 1409 and lose the last one.
    for (const auto &[start, delta, count] :
         {std::tuple{380.0, 0.1, 4001u}, std::tuple{0.3, 0.1, 7u}, std::tuple{360.0, 1.0 / 3.0, 1411u}}) {
        std::vector<double> values(count, 1.0);
        // The last value differs from the rest, so a copy that drops it or repeats its neighbour
        // cannot compare equal.
        values.back() = 2.0;
        lm_spectrum_t *h = nullptr;
        ASSERT_EQ(lm_spectrum_create(&h, start, delta, count, values.data()), 0);
        lm_spectrum_info_t info;
        ASSERT_EQ(lm_spectrum_info(h, &info), 0);
        EXPECT_EQ(info.count, count);
        EXPECT_EQ(info.start, start);
        EXPECT_EQ(info.delta, delta);
        std::vector<double> back(count);
        uint32_t n = 0;
        // Room for one value is too little, but the refused call still reports the number needed.
        // A caller can size its buffer from n and call again.
        EXPECT_EQ(lm_spectrum_values(h, back.data(), 1, &n), LM_ERR_ILLEGAL_PARAMETER);
        EXPECT_EQ(n, count);
        ASSERT_EQ(lm_spectrum_values(h, back.data(), count, &n), 0);
        EXPECT_EQ(back, values);
        lm_spectrum_free(h);
    }
}

// Files and buffers go through SpectrumReader: several spectra per file,
// names, and the reader's reason with its line when it refuses.
TEST(SpectrumApi, ReadsSpectraThroughTheReader)
{
    const char text[] = "nm,lamp,led\n380,1,0.5\n385,2,0.25\n390,3,0.125\n";
    lm_spectra_t *spectra = nullptr;
    lm_read_error_t error;
    // The size leaves out the terminating zero of the literal, which is not part of the file's
    // content.
    ASSERT_EQ(lm_spectra_read_buffer(&spectra, text, sizeof text - 1, &error), 0);
    EXPECT_EQ(error.status, 0);
    uint32_t count = 0;
    ASSERT_EQ(lm_spectra_count(spectra, &count), 0);
    ASSERT_EQ(count, 2u);
    lm_spectrum_t *led = nullptr;
    // One character too small on purpose: "led" needs four with its terminator.
    char name[3];
    ASSERT_EQ(lm_spectra_get(spectra, 1, &led, name, sizeof name), 0);
    EXPECT_STREQ(name, "le"); // cut to fit
    // Index 2 is one past the end. The refusal must leave led alone, since the spectrum fetched
    // before is still read and freed below.
    EXPECT_EQ(lm_spectra_get(spectra, 2, &led, name, sizeof name), LM_ERR_ILLEGAL_PARAMETER);
    double values[3];
    uint32_t n = 0;
    ASSERT_EQ(lm_spectrum_values(led, values, 3, &n), 0);
    EXPECT_EQ(values[2], 0.125);
    // A spectrum taken from the list belongs to the caller and is freed separately from the list.
    lm_spectrum_free(led);
    lm_spectra_free(spectra);

    // 385 nm appears twice, which the reader refuses. The same bytes then go to SpectrumReader
    // directly, to compare status, line and message.
    const char bad[] = "380,1\n385,2\n385,3\n";
    EXPECT_EQ(lm_spectra_read_buffer(&spectra, bad, sizeof bad - 1, &error), LM_ERR_FILE_REFUSED);
    SpectrumReader reader;
    QByteArray content(bad);
    QBuffer device(&content);
    EXPECT_FALSE(reader.read(&device));
    EXPECT_EQ(error.status, static_cast<int32_t>(reader.status()));
    EXPECT_EQ(error.line, reader.errorLine());
    EXPECT_EQ(QString::fromUtf8(error.message), reader.errorString());
    EXPECT_GT(error.line, 0);
    expectText(LM_ERR_FILE_REFUSED);

    EXPECT_EQ(lm_spectra_read_file(&spectra, "/nonexistent/file.csv", &error), LM_ERR_FILE_REFUSED);
    EXPECT_EQ(error.status, static_cast<int32_t>(MeasureFileError));
    ASSERT_EQ(lm_spectra_read_file(&spectra, LUMETRA_SOURCE_DIR "/data/samples/cie_illuminant_a.spd", nullptr), 0);
    lm_spectrum_t *a = nullptr;
    // The name is optional: a null buffer of size 0 fetches the spectrum alone.
    ASSERT_EQ(lm_spectra_get(spectra, 0, &a, nullptr, 0), 0);
    lm_colorimetry_t fromFile, fromValues;
    ASSERT_EQ(lm_spectrum_colorimetry(a, LM_OBSERVER_CIE1931, &fromFile), 0);
    // The temporary handle lives until the end of the full expression, so it is still valid while
    // the call reads it.
    ASSERT_EQ(
        lm_spectrum_colorimetry(handleOf(sampleFile("cie_illuminant_a.spd")).get(), LM_OBSERVER_CIE1931, &fromValues),
        0);
    EXPECT_EQ(std::memcmp(&fromFile, &fromValues, sizeof fromFile), 0);
    lm_spectrum_free(a);
    lm_spectra_free(spectra);
}

// Uneven and falling wavelengths are resampled as the reader resamples a
// file holding them.
TEST(SpectrumApi, ResamplesGivenWavelengthsAsTheReader)
{
    // The steps are 1.7, 1.4, 2.1, 1.7 and 2.1 nm, so no uniform grid holds these points and the
    // values must be resampled.
    const double wavelengths[] = {400, 401.7, 403.1, 405.2, 406.9, 409.0};
    const double values[] = {1, 2, 4, 8, 16, 32};
    lm_spectrum_t *h = nullptr;
    // The step is passed as 0.0; the grid that results must be the one the reader chooses for
    // itself, as the checks of start, delta and count below require.
    ASSERT_EQ(lm_spectrum_create_resampled(&h, wavelengths, values, 6, 0.0, nullptr), 0);
    SpectrumReader reader;
    QByteArray content("400,1\n401.7,2\n403.1,4\n405.2,8\n406.9,16\n409,32\n");
    QBuffer device(&content);
    ASSERT_TRUE(reader.read(&device));
    const Spectrum expected = reader.spectra().value(0);
    lm_spectrum_info_t info;
    lm_spectrum_info(h, &info);
    EXPECT_EQ(info.start, expected.start());
    EXPECT_EQ(info.delta, expected.delta());
    EXPECT_EQ(info.count, static_cast<uint32_t>(expected.length()));
    std::vector<double> back(info.count);
    uint32_t n = 0;
    lm_spectrum_values(h, back.data(), info.count, &n);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(back[i], expected.at(static_cast<int>(i)));
    lm_spectrum_free(h);

    const double repeated[] = {400, 401, 401, 402};
    lm_read_error_t error;
    EXPECT_EQ(lm_spectrum_create_resampled(&h, repeated, values, 4, 0.0, &error), LM_ERR_FILE_REFUSED);
    EXPECT_EQ(error.status, static_cast<int32_t>(MeasureBadWavelengths));
    // A NaN wavelength has a code of its own, unlike the repeated one above, which counts as a
    // refused file.
    const double withNaN[] = {400, kNaN, 402};
    EXPECT_EQ(lm_spectrum_create_resampled(&h, withNaN, values, 3, 0.0, &error), LM_ERR_NON_FINITE_VALUE);
}

// Every code of the interface has a text of its own; unknown codes say so.
TEST(SpectrumApi, EveryCodeHasAText)
{
    std::vector<std::string> seen;
    // Relies on the codes being consecutive: a gap would give "Unknown error" here. A code added
    // after LM_ERR_OUT_OF_MEMORY needs this bound moved, and the check of the first unknown code
    // below with it.
    for (int32_t code = LM_ERR_ILLEGAL_FUNCTION; code <= LM_ERR_OUT_OF_MEMORY; ++code) {
        const std::string text = lm_strerror(code);
        EXPECT_NE(text, "Unknown error") << std::hex << code;
        for (const std::string &other : seen)
            EXPECT_NE(text, other);
        seen.push_back(text);
    }
    EXPECT_STREQ(lm_strerror(0), "Success");
    EXPECT_STREQ(lm_strerror(LM_ERR_OUT_OF_MEMORY + 1), "Unknown error");
    EXPECT_STREQ(lm_strerror(-1), "Unknown error");
}

} // namespace
