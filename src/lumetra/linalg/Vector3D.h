#ifndef LUMETRA_LINALG_VECTOR3D_H
#define LUMETRA_LINALG_VECTOR3D_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Vector.h>

/// A three-element vector: elements 0, 1, 2 are x, y, z.
///
/// The base of the colour-space value classes (XYZ, Lab, Luv, RGB, ...),
/// which keep their three values in these elements and add no fields.
/// \ingroup linalg
class LUMETRA_EXPORT Vector3D : public Vector<3>
{
public:
    Vector3D();                             ///< zeros
    explicit Vector3D(double v);            ///< all three v
    Vector3D(double x, double y, double z); ///< elements 0, 1, 2
    /// Value semantics: copies are independent values.
    Vector3D(const Vector3D &other);
    Vector3D(const Vector<3> &other); ///< takes the elements of a plain vector
    ///@{
    /// Value semantics: copies are independent values.
    Vector3D &operator=(const Vector3D &other);
    ~Vector3D() override;
    ///@}

    /// Elements 0, 1 and 2.
    ///@{
    double x() const;
    double y() const;
    double z() const;
    void set_x(double x);
    void set_y(double y);
    void set_z(double z);
    ///@}

    using Vector<3>::fill;
    void fill(double x, double y, double z); ///< sets the three elements
};

#endif // LUMETRA_LINALG_VECTOR3D_H
