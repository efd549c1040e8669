// Correcting a colorimeter with a four-colour matrix: the chromaticities of a
// display's red, green, blue and white as a reference spectroradiometer and
// the colorimeter read them give a 3x3 matrix that maps the colorimeter's
// readings onto the reference's.
#include <lumetra/Lumetra.h>

#include <QLoggingCategory>
#include <cstdio>

int main()
{
    using namespace Lumetra;
    // The computation writes a trace at debug level; not wanted here
    // (QT_LOGGING_RULES="default.debug=true" or "lumetra.*.debug=true" shows it).
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nlumetra.*.debug=false"));
    // Reference instrument: red, green, blue, white chromaticities (x, y)
    // and luminances Y in cd/m².
    const ColorProfile reference(QStringLiteral("reference"), 0.6400, 0.3300, 21.3, 0.3000, 0.6000, 71.5, 0.1500,
                                 0.0600, 7.2, 0.3127, 0.3290, 100.0);
    // The colorimeter on the same four colours.
    const ColorProfile colorimeter(QStringLiteral("colorimeter"), 0.6350, 0.3380, 20.9, 0.3080, 0.5890, 73.0, 0.1520,
                                   0.0680, 7.5, 0.3150, 0.3350, 101.5);
    const FourColorMatrix matrix(reference, colorimeter);
    for (int i = 0; i < 3; ++i)
        std::printf("%9.5f %9.5f %9.5f\n", matrix.m(i, 0), matrix.m(i, 1), matrix.m(i, 2));

    // A later reading of the colorimeter, corrected.
    const Tristimulus reading = Tristimulus::fromYxy(50.0, 0.3150, 0.3350);
    const Tristimulus corrected = matrix.correct(reading);
    const QPointF xy = corrected.CIExy();
    std::printf("corrected: Y %.3f  x %.4f  y %.4f\n", corrected.Y(), xy.x(), xy.y());
    return 0;
}
