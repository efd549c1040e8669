#ifndef LUMETRA_LINALG_VECTOR2D_H
#define LUMETRA_LINALG_VECTOR2D_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Vector.h>

/// A two-element vector: element 0 is x, element 1 is y.
/// \ingroup linalg
class LUMETRA_EXPORT Vector2D : public Vector<2>
{
public:
    Vector2D();                   ///< zeros
    Vector2D(double x, double y); ///< elements 0 and 1
    /// Value semantics: copies are independent values.
    Vector2D(const Vector2D &other);
    Vector2D(const Vector<2> &other); ///< takes the elements of a plain vector
    ///@{
    /// Value semantics: copies are independent values.
    Vector2D &operator=(const Vector2D &other);
    ~Vector2D() override;
    ///@}

    /// Elements 0 and 1.
    ///@{
    double x() const;
    double y() const;
    void setX(double x);
    void setY(double y);
    ///@}
};

#endif // LUMETRA_LINALG_VECTOR2D_H
