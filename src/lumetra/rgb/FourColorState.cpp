#include "FourColorState_p.h"

#include <QLoggingCategory>

#include <cmath>
#include <limits>

namespace Lumetra {

namespace FourColor {

namespace {

Q_LOGGING_CATEGORY(lcFourColor, "lumetra.fourcolor")

// Replaces a zero pivot so that the decomposition goes on (DBL_MIN).
constexpr double kTinyPivot = 2.2250738585072014e-308;

struct Matrix {
    double a[3][3] = {};
};

// Crout's LU decomposition with implicit partial pivoting, in place: each
// candidate pivot is weighed by the reciprocal of the largest magnitude in
// its row of the input, and among equally good rows the later one is
// taken. A zero pivot is replaced by kTinyPivot. False when a row is all
// zeros.
bool decompose(Matrix &m, int (&index)[3], double &sign)
{
    double weight[3];
    sign = 1.0;
    for (int i = 0; i < 3; ++i) {
        double largest = 0.0;
        for (int j = 0; j < 3; ++j)
            largest = std::fmax(largest, std::fabs(m.a[i][j]));
        if (largest == 0.0)
            return false;
        weight[i] = 1.0 / largest;
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = m.a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= m.a[i][k] * m.a[k][j];
            m.a[i][j] = sum;
        }
        double best = 0.0;
        int pivot = j;
        for (int i = j; i < 3; ++i) {
            double sum = m.a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= m.a[i][k] * m.a[k][j];
            m.a[i][j] = sum;
            const double merit = weight[i] * std::fabs(sum);
            if (merit >= best) {
                best = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 3; ++k)
                std::swap(m.a[pivot][k], m.a[j][k]);
            sign = -sign;
            weight[pivot] = weight[j];
        }
        index[j] = pivot;
        if (m.a[j][j] == 0.0)
            m.a[j][j] = kTinyPivot;
        if (j < 2) {
            const double reciprocal = 1.0 / m.a[j][j];
            for (int i = j + 1; i < 3; ++i)
                m.a[i][j] *= reciprocal;
        }
    }
    return true;
}

double determinant(const Matrix &lu, double sign)
{
    return sign * lu.a[0][0] * lu.a[1][1] * lu.a[2][2];
}

// Solves (LU) x = b in place by forward and back substitution.
void substitute(const Matrix &lu, const int (&index)[3], double (&b)[3])
{
    for (int i = 0; i < 3; ++i) {
        const int p = index[i];
        double sum = b[p];
        b[p] = b[i];
        for (int k = 0; k < i; ++k)
            sum -= lu.a[i][k] * b[k];
        b[i] = sum;
    }
    for (int i = 2; i >= 0; --i) {
        double sum = b[i];
        for (int k = i + 1; k < 3; ++k)
            sum -= lu.a[i][k] * b[k];
        b[i] = sum / lu.a[i][i];
    }
}

// The inverse of m, or false when the decomposition fails, the
// determinant is exactly 0 or an element of the inverse is not finite.
bool invert(const Matrix &m, Matrix &inverse)
{
    Matrix lu = m;
    int index[3] = {0, 1, 2};
    double sign = 1.0;
    if (!decompose(lu, index, sign) || determinant(lu, sign) == 0.0)
        return false;
    for (int j = 0; j < 3; ++j) {
        double column[3] = {0.0, 0.0, 0.0};
        column[j] = 1.0;
        substitute(lu, index, column);
        for (int i = 0; i < 3; ++i)
            inverse.a[i][j] = column[i];
    }
    return true;
}

bool isFinite(const Matrix &m)
{
    for (const auto &row : m.a)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

Matrix product(const Matrix &a, const Matrix &b)
{
    Matrix c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c.a[i][j] += a.a[i][k] * b.a[k][j];
    return c;
}

void multiply(const Matrix &m, const double (&v)[3], double (&r)[3])
{
    for (int i = 0; i < 3; ++i)
        r[i] = m.a[i][0] * v[0] + m.a[i][1] * v[1] + m.a[i][2] * v[2];
}

// Columns red, green, blue of a data set.
Matrix primaries(const DataSet &set)
{
    Matrix m;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            m.a[i][j] = set.xyz[DataSet::Red + j][i];
    return m;
}

Matrix diagonal(const double (&k)[3])
{
    Matrix m;
    for (int i = 0; i < 3; ++i)
        m.a[i][i] = k[i];
    return m;
}

// The luminance the matrix c gives to the colour of chromaticity (x, y)
// with Y = 1.
double luminanceOf(const Matrix &c, double x, double y)
{
    return c.a[1][0] * x / y + c.a[1][1] + c.a[1][2] * (1.0 - x - y) / y;
}

} // namespace

void message(const char *text)
{
    qCDebug(lcFourColor, "%s", text);
}

namespace {

void print(const Matrix &m)
{
    for (const auto &row : m.a)
        qCDebug(lcFourColor, "%+10.6e %+10.6e %+10.6e ", row[0], row[1], row[2]);
}

void printSet(const DataSet &set, const char *whiteFormat)
{
    const auto &w = set.xyz[DataSet::White];
    qCDebug(lcFourColor, whiteFormat, w[0], w[1], w[2], set.L);
    const char *formats[3] = {"R: x = %.5f, y = %.5f, z = %.5f", "G: x = %.5f, y = %.5f, z = %.5f",
                              "B: x = %.5f, y = %.5f, z = %.5f"};
    for (int c = 0; c < 3; ++c) {
        const auto &v = set.xyz[DataSet::Red + c];
        qCDebug(lcFourColor, formats[c], v[0], v[1], v[2]);
    }
}

void setIdentity(float (&result)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[i][j] = i == j ? 1.0f : 0.0f;
}

} // namespace

} // namespace FourColor

using namespace FourColor;

bool FourColorState::compute(float (&result)[3][3])
{
    succeeded = computeOnce(result);
    return succeeded;
}

bool FourColorState::computeOnce(float (&result)[3][3])
{
    setIdentity(result);
    const DataSet &r = referenceSet;
    const DataSet &m = measurementSet;
    const auto &wr = r.xyz[DataSet::White];
    const auto &wm = m.xyz[DataSet::White];

    // 1-2: the primaries matrices and the whites.
    const Matrix N = primaries(r);
    message("Nrgb Matrix:");
    print(N);
    qCDebug(lcFourColor, "Wrx %.5f Wry %.5f Wrz %.5f", wr[0], wr[1], wr[2]);
    const Matrix M = primaries(m);
    message("Mrgb Matrix:");
    print(M);
    qCDebug(lcFourColor, "Wmx %.5f Wmy %.5f Wmz %.5f", wm[0], wm[1], wm[2]);

    // 3-6: their inverses.
    Matrix Ni;
    if (!invert(N, Ni)) {
        message("Reference Matrix:");
        print(N);
        message("Can not be Inverted");
        return false;
    }
    message("Nrgb Inverted Matrix:");
    print(Ni);
    Matrix Mi;
    if (!invert(M, Mi)) {
        message("Measurement Matrix:");
        print(M);
        message("Can not be Inverted");
        return false;
    }
    message("Mrgb Inverted Matrix:");
    print(Mi);

    // 7-8: the weights of the primaries that add up to each white.
    double kr[3];
    double km[3];
    multiply(Ni, wr, kr);
    multiply(Mi, wm, km);
    qCDebug(lcFourColor, "krR %.5f krG %.5f krB %.5f = %.5f", kr[0], kr[1], kr[2], kr[0] + kr[1] + kr[2]);
    qCDebug(lcFourColor, "kmR %.5f kmG %.5f kmB %.5f = %.5f", km[0], km[1], km[2], km[0] + km[1] + km[2]);

    // 9-11: the scaled primaries, and the inverse of the measured ones.
    message("krrgb Matrix:");
    print(diagonal(kr));
    const Matrix Ns = product(N, diagonal(kr));
    message("Nrgb * krrgb Matrix:");
    print(Ns);
    message("kmrgb Matrix:");
    print(diagonal(km));
    const Matrix Ms = product(M, diagonal(km));
    message("Mrgb * kmrgb Matrix:");
    print(Ms);
    Matrix Msi;
    // A zero weight (the measured white on a side of the primaries'
    // triangle) makes the scaled matrix singular: no correction then. Its
    // replaced pivot may leave a determinant that is not quite 0 and an
    // inverse that overflows, which is the same failure. A matrix holding
    // numbers that are not finite (from a NaN chromaticity) is not singular
    // but has no inverse in numbers: NaN goes on into the elements (the
    // decomposition's row test, through fmax, would read its rows as 0).
    if (!isFinite(Ms)) {
        for (auto &row : Msi.a)
            for (double &v : row)
                v = std::numeric_limits<double>::quiet_NaN();
    } else if (!invert(Ms, Msi) || !isFinite(Msi)) {
        message("Measurement Matrix:");
        print(Ms);
        message("Can not be Inverted");
        return false;
    }
    message("Mrgb Inverted Matrix:");
    print(Msi);

    // 12-15: the correction and its luminance factor.
    Matrix C = product(Ns, Msi);
    const double Kl = r.L / (m.L * luminanceOf(C, wm[0], wm[1]));
    message("");
    message("");
    qCDebug(lcFourColor, "Luminance correction factor = %.5f\n", Kl);
    message("");
    for (auto &row : C.a)
        for (double &v : row)
            v *= Kl;
    message("Correction Matrix corrected for luminance = Kl * Nrgb * MrgbI:");
    print(C);
    // Nothing checks the chromaticity divisions: a measured white luminance
    // of 0 or a white with y = 0 makes Kl infinite, zero or NaN, and the
    // elements follow it, so that a caller sees the failure in them (an
    // identity would pass readings through uncorrected without a sign). The
    // trace goes on to its end; the computation reports that it failed, and
    // the record keeps the correction of the last run that succeeded.
    const bool usable = std::isfinite(Kl) && Kl != 0.0 && isFinite(C);
    if (usable)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                correction[3 * i + j] = C.a[i][j];

    // 16: the result, narrowed once to the single precision of the data.
    Matrix Cf;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            result[i][j] = static_cast<float>(C.a[i][j]);
            Cf.a[i][j] = static_cast<double>(result[i][j]);
        }

    // 17: the trace of the data.
    message("");
    message("=============================================");
    message("Theory Corrected:");
    printSet(r, "W: x = %.5f, y = %.5f, z = %.5f, L= %.3e");
    message("Current Measured Data:");
    printSet(m, "W: x = %.5f, y = %.5f, z = %.5f, L= %.3e");

    // 18: the measurement after correction.
    DataSet corrected;
    for (int c = 0; c < 4; ++c) {
        double v[3];
        multiply(Cf, m.xyz[c], v);
        const double sum = v[0] + v[1] + v[2];
        for (int k = 0; k < 3; ++k)
            corrected.xyz[c][k] = v[k] / sum;
    }
    const auto &cw = corrected.xyz[DataSet::White];
    corrected.L = luminanceOf(Cf, cw[0], cw[1]) * m.L;
    correctedSet = corrected;
    printSet(corrected, "W: x = %.5f, y = %.5f, z = %.5f, L= %.6e");
    return usable;
}

} // namespace Lumetra
