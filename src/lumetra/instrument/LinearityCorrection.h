#ifndef LUMETRA_INSTRUMENT_LINEARITYCORRECTION_H
#define LUMETRA_INSTRUMENT_LINEARITYCORRECTION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>

#include <QVector>

namespace Lumetra {

class LinearityCorrectionPrivate;

/// The non-linearity correction of a detector: its relative response r(c)
/// as a function of the dark-corrected counts c, and the corrected counts
/// c / r(c).
///
/// r is either a polynomial, r(c) = a0 + a1 c + a2 c² + ..., or a table of
/// (counts, response) pairs interpolated linearly and held constant beyond
/// its ends. The correction is applied to dark-corrected counts, before the
/// division by the integration time. A default (None) correction leaves counts
/// unchanged. Copies are independent. \ingroup instrument
class LUMETRA_EXPORT LinearityCorrection
{
public:
    /// How the response is given.
    enum Form : int { None = 0, Polynomial = 1, Table = 2 };

    LinearityCorrection();
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    LinearityCorrection(const LinearityCorrection &other);
    LinearityCorrection(LinearityCorrection &&other) noexcept;
    LinearityCorrection &operator=(const LinearityCorrection &other);
    LinearityCorrection &operator=(LinearityCorrection &&other) noexcept;
    ~LinearityCorrection();
    ///@}

    /// r(c) = sum of coefficients[k] c^k.
    static LinearityCorrection polynomial(const QVector<double> &coefficients);
    /// r at strictly ascending counts, linear in between.
    static LinearityCorrection table(const QVector<double> &counts, const QVector<double> &response);

    Form form() const;                     ///< the form of the response
    QVector<double> coefficients() const;  ///< the polynomial's, empty otherwise
    QVector<double> tableCounts() const;   ///< the table's counts, empty otherwise
    QVector<double> tableResponse() const; ///< the table's responses, empty otherwise

    /// True for None, for a polynomial with finite coefficients, and for a
    /// table of at least two finite rows with ascending counts and positive
    /// responses.
    bool isValid() const;
    /// The relative response at dark-corrected counts.
    double response(double counts) const;
    /// counts / response(counts); NaN where the response is not a positive
    /// finite number or the correction is invalid.
    double correct(double counts) const;

    ///@{
    /// Equal forms and coefficients or tables.
    bool operator==(const LinearityCorrection &other) const;
    bool operator!=(const LinearityCorrection &other) const { return !(*this == other); }
    ///@}

private:
    ValueRecord<LinearityCorrectionPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_LINEARITYCORRECTION_H
