#ifndef LUMETRA_LINALG_VECTOR_H
#define LUMETRA_LINALG_VECTOR_H

#include <lumetra/LumetraExport.h>

/// A fixed-size vector of N doubles, element 0 to N - 1.
///
/// A plain value type: copies are element-wise, comparison is exact (no
/// tolerance; a NaN element makes two vectors unequal). Indices are not
/// validated; keeping them below N is the caller's duty.
///
/// The template is defined in Vector.cpp and instantiated there, exported
/// from Lumetra1, for N = 2 and N = 3 only. Vector2D and Vector3D add named
/// accessors; colour-space classes derive from Vector3D without adding fields.
template <int N>
class LUMETRA_EXPORT Vector
{
    static_assert(N > 0, "a vector needs at least one element");

public:
    Vector();                  ///< all elements 0.0
    explicit Vector(double v); ///< all elements v
    ///@{
    /// Value semantics: copies are independent values.
    Vector(const Vector &other);
    Vector &operator=(const Vector &other); ///< copies every element
    virtual ~Vector();
    ///@}

    /// True when every element is zero (+0.0 or -0.0).
    virtual bool isEmpty() const;

    /// Element i; not range-checked.
    double m(unsigned i) const;
    double &operator[](unsigned i);             ///< element i, writable
    const double &operator[](unsigned i) const; ///< element i

    ///@{
    /// Exact element-wise comparison (a NaN element makes vectors unequal).
    bool operator==(const Vector &other) const;
    bool operator!=(const Vector &other) const; ///< not operator==
    ///@}

    void fill(double v);            ///< every element v
    void fill(const Vector &other); ///< the elements of other

    /// In-place arithmetic; division does not check for zero.
    Vector &operator*=(double s);
    Vector &operator/=(double s);            ///< division by s, unchecked
    Vector &operator+=(const Vector &other); ///< element-wise sum
    Vector &operator-=(const Vector &other); ///< element-wise difference
    Vector &operator*=(const Vector &other); ///< element-wise product

    /// Writes the elements as one debug message, then an empty one.
    void print() const;

protected:
    double e[N]; ///< the elements
};

extern template class Vector<2>;
extern template class Vector<3>;

#endif // LUMETRA_LINALG_VECTOR_H
