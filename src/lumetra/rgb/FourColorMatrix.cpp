#include <lumetra/rgb/FourColorMatrix.h>

#include "FourColorState_p.h"

#include <lumetra/colorimetry/Tristimulus.h>

#include <QPointF>

#include <cmath>
#include <utility>

namespace Lumetra {

using namespace FourColor;

// ---------------------------------------------------------------------------
// Construction

FourColorMatrix::FourColorMatrix()
    : s(std::make_shared<FourColorState>())
{
    message("FourColorMatrix::FourColorMatrix()");
}

FourColorMatrix::FourColorMatrix(ColorProfile reference, ColorProfile measurement)
    : s(std::make_shared<FourColorState>())
{
    message("FourColorMatrix::FourColorMatrix(ColorProfile reference, ColorProfile measurement)");
    s->reference = std::move(reference);
    s->measurement = std::move(measurement);
    s->referenceSet.fill(s->reference);
    s->measurementSet.fill(s->measurement);
    ComputeRMatrix();
}

FourColorMatrix::FourColorMatrix(const FourColorMatrix &other) = default;

FourColorMatrix::FourColorMatrix(FourColorMatrix &&other) noexcept
    : RMatrix(std::move(other))
    , s(std::move(other.s))
{
}

FourColorMatrix &FourColorMatrix::operator=(const FourColorMatrix &other) = default;

FourColorMatrix &FourColorMatrix::operator=(FourColorMatrix &&other) noexcept
{
    if (this != &other) {
        RMatrix::operator=(std::move(other));
        s = std::move(other.s);
    }
    return *this;
}

FourColorMatrix::~FourColorMatrix() = default;

RMatrix *FourColorMatrix::clone() const
{
    return new FourColorMatrix(*this);
}

const FourColorState &FourColorMatrix::state() const
{
    return s ? *s : FourColorState::initial();
}

FourColorState &FourColorMatrix::state()
{
    if (!s)
        s = std::make_shared<FourColorState>();
    return *s;
}

void FourColorMatrix::replaceElements(const float (&result)[3][3])
{
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            (*this)(i, j) = static_cast<double>(result[i][j]);
}

// ---------------------------------------------------------------------------
// Profiles and data sets

ColorProfile FourColorMatrix::reference() const
{
    return state().reference;
}

ColorProfile FourColorMatrix::measurement() const
{
    return state().measurement;
}

void FourColorMatrix::setReference(const ColorProfile &reference)
{
    FourColorState &st = state();
    st.reference = reference;
    st.referenceSet.fill(reference);
    ComputeRMatrix();
}

void FourColorMatrix::setMeasurement(const ColorProfile &measurement)
{
    FourColorState &st = state();
    st.measurement = measurement;
    st.measurementSet.fill(measurement);
    ComputeRMatrix();
}

namespace {

void fillDirectly(DataSet &set, ColorProfile &profile, double xr, double yr, double xb, double yb, double xg, double yg,
                  double L, double xw, double yw)
{
    set.setLuminance(L);
    set.set(DataSet::White, xw, yw);
    set.set(DataSet::Red, xr, yr);
    set.set(DataSet::Green, xg, yg);
    set.set(DataSet::Blue, xb, yb);
    profile.setRed(Tristimulus::fromYxy(1.0, xr, yr));
    profile.setGreen(Tristimulus::fromYxy(1.0, xg, yg));
    profile.setBlue(Tristimulus::fromYxy(1.0, xb, yb));
    profile.setWhite(Tristimulus::fromYxy(L, xw, yw));
}

} // namespace

void FourColorMatrix::setReference(double xr, double yr, double xb, double yb, double xg, double yg, double L,
                                   double xw, double yw)
{
    FourColorState &st = state();
    fillDirectly(st.referenceSet, st.reference, xr, yr, xb, yb, xg, yg, L, xw, yw);
    ComputeRMatrix();
}

void FourColorMatrix::setMeasurement(double xr, double yr, double xb, double yb, double xg, double yg, double L,
                                     double xw, double yw)
{
    FourColorState &st = state();
    fillDirectly(st.measurementSet, st.measurement, xr, yr, xb, yb, xg, yg, L, xw, yw);
    ComputeRMatrix();
}

void FourColorMatrix::setReference(const QString &name, double xr, double yr, double xb, double yb, double xg,
                                   double yg, double L, double xw, double yw)
{
    state().reference.setName(name);
    setReference(xr, yr, xb, yb, xg, yg, L, xw, yw);
}

void FourColorMatrix::setMeasurement(const QString &name, double xr, double yr, double xb, double yb, double xg,
                                     double yg, double L, double xw, double yw)
{
    state().measurement.setName(name);
    setMeasurement(xr, yr, xb, yb, xg, yg, L, xw, yw);
}

// ---------------------------------------------------------------------------
// Computation

bool FourColorMatrix::ComputeRMatrix()
{
    float result[3][3];
    const bool ok = state().compute(result);
    replaceElements(result);
    return ok;
}

bool FourColorMatrix::lastComputationSucceeded() const
{
    return state().succeeded;
}

Matrix3x3 FourColorMatrix::ComputeRMatrixDebug() const
{
    const Matrix3x3 N = NMatrix();
    const Matrix3x3 M = MMatrix();
    const Vector3D kr = N.invert() * WrVector();
    const Vector3D km = M.invert() * WmVector();
    Matrix3x3 Ns = N;
    Matrix3x3 Ms = M;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j) {
            Ns(i, j) *= kr[j];
            Ms(i, j) *= km[j];
        }
    Matrix3x3 C = Ns * Ms.invert();
    C *= YAdjustment(C);
    return C;
}

namespace {

Matrix3x3 chromaticityColumns(const ColorProfile &profile)
{
    const QPointF r = profile.red().CIExy();
    const QPointF g = profile.green().CIExy();
    const QPointF b = profile.blue().CIExy();
    return Matrix3x3(Vector3D(r.x(), r.y(), 1.0 - r.x() - r.y()), Vector3D(g.x(), g.y(), 1.0 - g.x() - g.y()),
                     Vector3D(b.x(), b.y(), 1.0 - b.x() - b.y()));
}

Vector3D whiteVector(const ColorProfile &profile)
{
    const QPointF w = profile.white().CIExy();
    return Vector3D(w.x(), w.y(), 1.0 - w.x() - w.y());
}

} // namespace

Matrix3x3 FourColorMatrix::NMatrix() const
{
    return chromaticityColumns(state().reference);
}

Matrix3x3 FourColorMatrix::MMatrix() const
{
    return chromaticityColumns(state().measurement);
}

Vector3D FourColorMatrix::WrVector() const
{
    return whiteVector(state().reference);
}

Vector3D FourColorMatrix::WmVector() const
{
    return whiteVector(state().measurement);
}

Vector3D FourColorMatrix::Mw() const
{
    const FourColorState &st = state();
    const QPointF m = st.measurement.white().CIExy();
    const double scale = st.reference.white().Y() / st.measurement.white().Y();
    return Vector3D(m.x() / m.y() * scale, scale, (1.0 - m.x() - m.y()) / m.y() * scale);
}

double FourColorMatrix::YAdjustment(const Matrix3x3 &c) const
{
    const FourColorState &st = state();
    const QPointF m = st.measurement.white().CIExy();
    const double Yr = st.reference.white().Y();
    const double Ym = st.measurement.white().Y();
    return Yr / ((c(1, 0) * m.x() / m.y() + c(1, 1) + c(1, 2) * (1.0 - m.x() - m.y()) / m.y()) * Ym);
}

} // namespace Lumetra
