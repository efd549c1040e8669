// Generated from data/cie/cie1931_2deg_1nm.csv, data/cie/cie1964_10deg_1nm.csv, data/cie/juddvos_2deg_5nm.csv, data/cie/cie1951_scotopic_1nm.csv, data/cie/cie_daylight_components_10nm.csv, data/cie/cie_tcs_5nm.csv, data/cie/cie2017_ces_1nm.csv, data/cie/cie_illuminant_D65_1nm.csv, data/cie/cie_s026_alpha_opic_1nm.csv by scripts/generate_cie_tables.py; do not edit.

#ifndef LUMETRA_SPECTRAL_STANDARDTABLESDATA_P_H
#define LUMETRA_SPECTRAL_STANDARDTABLESDATA_P_H

// The published CIE tables as the CSV files give them: one array per
// column, one value per CSV row, in ascending wavelength.

namespace Lumetra {
namespace StandardTablesData {

// CIE 1931 2 degree standard colorimetric observer (CIE 018:2019 Table 6)
// data/cie/cie1931_2deg_1nm.csv: 360 to 830 nm in steps of 1 nm, 471 rows.
constexpr double cie1931FirstWavelength = 360.0;
constexpr double cie1931LastWavelength = 830.0;
constexpr double cie1931Step = 1.0;
constexpr int cie1931Rows = 471;
extern const double cie1931XBar[cie1931Rows]; // x_bar
extern const double cie1931YBar[cie1931Rows]; // y_bar
extern const double cie1931ZBar[cie1931Rows]; // z_bar

// CIE 1964 10 degree supplementary standard colorimetric observer
// data/cie/cie1964_10deg_1nm.csv: 360 to 830 nm in steps of 1 nm, 471 rows.
constexpr double cie1964FirstWavelength = 360.0;
constexpr double cie1964LastWavelength = 830.0;
constexpr double cie1964Step = 1.0;
constexpr int cie1964Rows = 471;
extern const double cie1964XBar[cie1964Rows]; // x_bar
extern const double cie1964YBar[cie1964Rows]; // y_bar
extern const double cie1964ZBar[cie1964Rows]; // z_bar

// CIE 1931 2 degree observer with the Judd (1951) and Vos (1978) modification
// data/cie/juddvos_2deg_5nm.csv: 380 to 825 nm in steps of 5 nm, 90 rows.
constexpr double juddVosFirstWavelength = 380.0;
constexpr double juddVosLastWavelength = 825.0;
constexpr double juddVosStep = 5.0;
constexpr int juddVosRows = 90;
extern const double juddVosXBar[juddVosRows]; // x_bar
extern const double juddVosYBar[juddVosRows]; // y_bar
extern const double juddVosZBar[juddVosRows]; // z_bar

// CIE 1951 scotopic luminous efficiency V'(lambda) (CIE 018:2019 Table 2)
// data/cie/cie1951_scotopic_1nm.csv: 380 to 780 nm in steps of 1 nm, 401 rows.
constexpr double scotopicFirstWavelength = 380.0;
constexpr double scotopicLastWavelength = 780.0;
constexpr double scotopicStep = 1.0;
constexpr int scotopicRows = 401;
extern const double scotopicV[scotopicRows]; // v_prime

// CIE daylight components S0, S1, S2 (CIE 15:2004 Table T.2)
// data/cie/cie_daylight_components_10nm.csv: 300 to 830 nm in steps of 10 nm, 54 rows.
constexpr double daylightFirstWavelength = 300.0;
constexpr double daylightLastWavelength = 830.0;
constexpr double daylightStep = 10.0;
constexpr int daylightRows = 54;
constexpr int daylightComponentsCount = 3; // S0, S1, S2
extern const double daylightComponents[daylightComponentsCount][daylightRows];

// CIE 13.3 test colour samples TCS01 to TCS14 (spectral radiance factors)
// data/cie/cie_tcs_5nm.csv: 360 to 830 nm in steps of 5 nm, 95 rows.
constexpr double testColorSampleFirstWavelength = 360.0;
constexpr double testColorSampleLastWavelength = 830.0;
constexpr double testColorSampleStep = 5.0;
constexpr int testColorSampleRows = 95;
constexpr int testColorSamplesCount = 14; // TCS01, TCS02, TCS03, TCS04, TCS05, TCS06, TCS07, TCS08, TCS09, TCS10, TCS11, TCS12, TCS13, TCS14
extern const double testColorSamples[testColorSamplesCount][testColorSampleRows];

// CIE 224:2017 colour evaluation samples CES01 to CES99 (spectral reflectance factors)
// data/cie/cie2017_ces_1nm.csv: 380 to 780 nm in steps of 1 nm, 401 rows.
constexpr double colorEvaluationSampleFirstWavelength = 380.0;
constexpr double colorEvaluationSampleLastWavelength = 780.0;
constexpr double colorEvaluationSampleStep = 1.0;
constexpr int colorEvaluationSampleRows = 401;
constexpr int colorEvaluationSamplesCount = 99; // CES01, CES02, CES03, CES04, CES05, CES06, CES07, CES08, CES09, CES10, CES11, CES12, CES13, CES14, CES15, CES16, CES17, CES18, CES19, CES20, CES21, CES22, CES23, CES24, CES25, CES26, CES27, CES28, CES29, CES30, CES31, CES32, CES33, CES34, CES35, CES36, CES37, CES38, CES39, CES40, CES41, CES42, CES43, CES44, CES45, CES46, CES47, CES48, CES49, CES50, CES51, CES52, CES53, CES54, CES55, CES56, CES57, CES58, CES59, CES60, CES61, CES62, CES63, CES64, CES65, CES66, CES67, CES68, CES69, CES70, CES71, CES72, CES73, CES74, CES75, CES76, CES77, CES78, CES79, CES80, CES81, CES82, CES83, CES84, CES85, CES86, CES87, CES88, CES89, CES90, CES91, CES92, CES93, CES94, CES95, CES96, CES97, CES98, CES99
extern const double colorEvaluationSamples[colorEvaluationSamplesCount][colorEvaluationSampleRows];

// CIE standard illuminant D65 (ISO/CIE 11664-2:2022 Table B.1)
// data/cie/cie_illuminant_D65_1nm.csv: 300 to 830 nm in steps of 1 nm, 531 rows.
constexpr double illuminantD65FirstWavelength = 300.0;
constexpr double illuminantD65LastWavelength = 830.0;
constexpr double illuminantD65Step = 1.0;
constexpr int illuminantD65Rows = 531;
extern const double illuminantD65[illuminantD65Rows]; // D65

// CIE S 026/E:2018 alpha-opic action spectra (S 026 Table 2; blank cells written as 0)
// data/cie/cie_s026_alpha_opic_1nm.csv: 380 to 780 nm in steps of 1 nm, 401 rows.
constexpr double alphaOpicFirstWavelength = 380.0;
constexpr double alphaOpicLastWavelength = 780.0;
constexpr double alphaOpicStep = 1.0;
constexpr int alphaOpicRows = 401;
constexpr int alphaOpicActionSpectraCount = 5; // s_sc, s_mc, s_lc, s_rh, s_mel
extern const double alphaOpicActionSpectra[alphaOpicActionSpectraCount][alphaOpicRows];

} // namespace StandardTablesData
} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_STANDARDTABLESDATA_P_H
