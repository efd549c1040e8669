#ifndef LUMETRA_LINALG_MATRIX_H
#define LUMETRA_LINALG_MATRIX_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Vector.h>

/// A square matrix of R x C doubles (R == C), stored row-major: element
/// (i, j) lives at e[C * i + j]. m(i, j), operator()(i, j) and M[i][j] all
/// address element (i, j), and the products of Matrix2x2 and Matrix3x3 treat
/// the first index as the row.
///
/// row(k) and column(k) keep the library's own convention, which is the
/// transpose of the mathematical one: row(k) gathers (0, k), (1, k), ... (the
/// k-th mathematical column) and column(k) gathers (k, 0), (k, 1), ... (the
/// contiguous k-th mathematical row). setRow/setColumn write exactly what
/// row/column read.
///
/// A default-constructed matrix is the identity. Comparison is exact.
/// Indices are not validated. The template is defined in Matrix.cpp and
/// instantiated there, exported from Lumetra1, for 2 x 2 and 3 x 3 only.
template <int R, int C>
class LUMETRA_EXPORT Matrix
{
    static_assert(R == C && R > 0, "only square matrices are provided");

public:
    Matrix();                  ///< the identity
    explicit Matrix(double v); ///< every element v
    ///@{
    /// Value semantics: copies are independent values.
    Matrix(const Matrix &other);
    Matrix &operator=(const Matrix &other); ///< copies every element
    virtual ~Matrix();
    ///@}

    /// Element (i, j), row i and column j; not range-checked.
    double m(unsigned i, unsigned j) const;
    double &operator()(unsigned i, unsigned j);             ///< element (i, j), writable
    const double &operator()(unsigned i, unsigned j) const; ///< element (i, j)
    double *operator[](unsigned i);                         ///< points at e[C * i]
    const double *operator[](unsigned i) const;             ///< points at e[C * i]

    /// Rows, columns and the diagonal, in the library's convention described above.
    Vector<R> row(int k) const;
    Vector<C> column(int k) const;                  ///< elements (k, 0), (k, 1), ...
    void setRow(int k, const Vector<R> &values);    ///< writes what row(k) reads
    void setColumn(int k, const Vector<C> &values); ///< writes what column(k) reads
    Vector<R> diagonal() const;                     ///< elements (0, 0), (1, 1), ...
    void setDiagonal(const Vector<R> &values);      ///< writes the diagonal

    void fill(double v);            ///< every element v
    void fill(const Matrix &other); ///< the elements of other
    void setToIdentity();           ///< 1 on the diagonal, 0 elsewhere
    Matrix transpose() const;       ///< element (i, j) of the result is (j, i) of this matrix

    ///@{
    /// Exact element-wise comparison (a NaN element makes matrices unequal).
    bool operator==(const Matrix &other) const;
    bool operator!=(const Matrix &other) const; ///< not operator==
    ///@}
    /// Exactly 1.0 on the diagonal and exactly 0.0 elsewhere.
    bool isIdentity() const;

    /// In-place arithmetic; division does not check for zero.
    ///@{
    Matrix &operator*=(double s);
    Matrix &operator/=(double s);            ///< every element divided by s
    Matrix &operator+=(const Matrix &other); ///< element-wise sum
    Matrix &operator-=(const Matrix &other); ///< element-wise difference
    ///@}

    /// Writes one debug message per row (e[C * i] ... e[C * i + C - 1]), then an empty one.
    void print() const;

protected:
    double e[R * C]; ///< the elements, row-major
};

extern template class Matrix<2, 2>;
extern template class Matrix<3, 3>;

#endif // LUMETRA_LINALG_MATRIX_H
