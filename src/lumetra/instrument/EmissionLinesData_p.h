#ifndef LUMETRA_INSTRUMENT_EMISSIONLINESDATA_P_H
#define LUMETRA_INSTRUMENT_EMISSIONLINESDATA_P_H

// The embedded line table (EmissionLinesData.cpp is generated). Not installed.

#include <lumetra/instrument/EmissionLines.h>

namespace Lumetra {
namespace EmissionLinesData {

struct Row {
    EmissionLines::Element element;
    double airWavelength; // nm
};

extern const Row rows[];
extern const int rowCount;

} // namespace EmissionLinesData
} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_EMISSIONLINESDATA_P_H
