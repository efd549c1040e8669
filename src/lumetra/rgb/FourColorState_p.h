#ifndef LUMETRA_RGB_FOURCOLORSTATE_P_H
#define LUMETRA_RGB_FOURCOLORSTATE_P_H

// Private to Lumetra1: not installed. The record of FourColorMatrix, with
// its data sets and the four-colour computation (FourColorState.cpp).

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>

#include <QPointF>

namespace Lumetra {

namespace FourColor {

// A value rounded to single precision. Through a volatile float: at -O2
// the SLP vectorizer of gcc 12.2 merges two adjacent
// static_cast<double>(static_cast<float>(v)) stores (x and y here) into one
// vector move and drops both conversions.
inline double toSingle(double v)
{
    volatile float rounded = static_cast<float>(v);
    return rounded;
}

// The numbers of one display as one instrument sees it: the white
// luminance and the chromaticity triples (x, y, z) of white, red, green and
// blue.
struct DataSet {
    enum Colour { White = 0, Red = 1, Green = 2, Blue = 3 };
    double L = 0.0;
    double xyz[4][3] = {};

    static DataSet initial()
    {
        DataSet set;
        set.L = 100.0;
        for (auto &triple : set.xyz)
            triple[0] = triple[1] = triple[2] = 1.0;
        return set;
    }

    // Kept in single precision: L, x and y rounded to float, z from the
    // rounded x and y.
    void setLuminance(double luminance) { L = toSingle(luminance); }
    void set(Colour colour, double x, double y)
    {
        const double xf = toSingle(x);
        const double yf = toSingle(y);
        xyz[colour][0] = xf;
        xyz[colour][1] = yf;
        xyz[colour][2] = 1.0 - xf - yf;
    }
    void fill(const ColorProfile &profile)
    {
        const Tristimulus white = profile.white();
        setLuminance(white.Y());
        const Tristimulus colours[4] = {white, profile.red(), profile.green(), profile.blue()};
        for (int c = 0; c < 4; ++c) {
            const QPointF xy = colours[c].CIExy();
            set(static_cast<Colour>(c), xy.x(), xy.y());
        }
    }
};

// A line of the computation's trace (category lumetra.fourcolor).
void message(const char *text);

} // namespace FourColor

class FourColorState
{
public:
    ColorProfile reference;
    ColorProfile measurement;
    double correction[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    FourColor::DataSet referenceSet = FourColor::DataSet::initial();
    FourColor::DataSet measurementSet = FourColor::DataSet::initial();
    FourColor::DataSet correctedSet;

    static const FourColorState &initial()
    {
        static const FourColorState record;
        return record;
    }

    // Whether the last computation on this record gave a usable matrix.
    bool succeeded = false;

    // The four-colour computation on the data sets; result starts as the
    // identity. Records in succeeded whether it gave a usable matrix.
    bool compute(float (&result)[3][3]);

private:
    bool computeOnce(float (&result)[3][3]);
};

} // namespace Lumetra

#endif // LUMETRA_RGB_FOURCOLORSTATE_P_H
