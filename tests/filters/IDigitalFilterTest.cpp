#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include <gtest/gtest.h>

#include <typeinfo>

using Lumetra::DSPFilter;
using Lumetra::IDigitalFilter;
using Lumetra::LimitFilter;
using Lumetra::MovingAverageFilter;

namespace {

// Overrides only what the interface leaves abstract.
class BareFilter : public IDigitalFilter
{
public:
    QSharedPointer<IDigitalFilter> clone() override { return QSharedPointer<IDigitalFilter>(new BareFilter(*this)); }
};

// A caller's own filter, written against the interface as documented:
// every operation overridden, in the interface's order, with its exact
// signature. If any of them stopped overriding, this file would not compile.
class ScaleFilter : public IDigitalFilter
{
public:
    explicit ScaleFilter(double factor)
        : m_factor(factor)
    {
    }
    ~ScaleFilter() override = default;

    QSharedPointer<IDigitalFilter> clone() override { return QSharedPointer<IDigitalFilter>(new ScaleFilter(*this)); }
    bool isSimilar(QSharedPointer<IDigitalFilter> other) override { return isSimilar(other.data()); }
    bool isSimilar(const IDigitalFilter *other) override
    {
        return other && typeid(*other) == typeid(*this)
            && static_cast<const ScaleFilter *>(other)->m_factor == m_factor;
    }
    QString name() override { return QStringLiteral("Scale"); }
    bool isValid() const override { return m_factor != 0.0; }
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    QVector<double> filter(double, QVector<double> data) override
    {
        if (m_enabled) {
            for (double &x : data)
                x *= m_factor;
        }
        return data;
    }
    double correction(double, double) const override { return 1.0 / m_factor; }

private:
    double m_factor;
    bool m_enabled = true;
};

// The operations with their exact types: each initialisation compiles only
// when the interface (or a filter) declares that very signature.
[[maybe_unused]] constexpr QSharedPointer<IDigitalFilter> (IDigitalFilter::*kClone)() = &IDigitalFilter::clone;
[[maybe_unused]] constexpr bool (IDigitalFilter::*kIsSimilarShared)(
    QSharedPointer<IDigitalFilter>) = &IDigitalFilter::isSimilar;
[[maybe_unused]] constexpr bool (IDigitalFilter::*kIsSimilarPointer)(
    const IDigitalFilter *) = &IDigitalFilter::isSimilar;
[[maybe_unused]] constexpr QString (IDigitalFilter::*kName)() = &IDigitalFilter::name;
[[maybe_unused]] constexpr bool (IDigitalFilter::*kIsValid)() const = &IDigitalFilter::isValid;
[[maybe_unused]] constexpr bool (IDigitalFilter::*kIsEnabled)() const = &IDigitalFilter::isEnabled;
[[maybe_unused]] constexpr void (IDigitalFilter::*kSetEnabled)(bool) = &IDigitalFilter::setEnabled;
[[maybe_unused]] constexpr QVector<double> (IDigitalFilter::*kFilter)(double,
                                                                      QVector<double>) = &IDigitalFilter::filter;
[[maybe_unused]] constexpr double (IDigitalFilter::*kCorrection)(double, double) const = &IDigitalFilter::correction;

static_assert(std::has_virtual_destructor<IDigitalFilter>::value, "filters are destroyed through the interface");
static_assert(std::is_abstract<IDigitalFilter>::value, "clone() is left to each filter");

template <typename F>
constexpr bool declaresTheInterface()
{
    using Clone = QSharedPointer<IDigitalFilter> (F::*)();
    using SimilarShared = bool (F::*)(QSharedPointer<IDigitalFilter>);
    using SimilarPointer = bool (F::*)(const IDigitalFilter *);
    using Name = QString (F::*)();
    using Filter = QVector<double> (F::*)(double, QVector<double>);
    return Clone(&F::clone) && SimilarShared(&F::isSimilar) && SimilarPointer(&F::isSimilar) && Name(&F::name)
        && Filter(&F::filter);
}
static_assert(declaresTheInterface<MovingAverageFilter>(), "MovingAverageFilter");
static_assert(declaresTheInterface<LimitFilter>(), "LimitFilter");
static_assert(declaresTheInterface<DSPFilter>(), "DSPFilter");
static_assert(declaresTheInterface<ScaleFilter>(), "ScaleFilter");

} // namespace

TEST(IDigitalFilter, DefaultsOfTheInterface)
{
    BareFilter filter;
    const QSharedPointer<IDigitalFilter> clone = filter.clone();
    EXPECT_FALSE(filter.isSimilar(clone));
    EXPECT_FALSE(filter.isSimilar(&filter));
    EXPECT_TRUE(filter.name().isEmpty());
    EXPECT_FALSE(filter.isValid());
    EXPECT_TRUE(filter.isEnabled());
    filter.setEnabled(false);
    EXPECT_TRUE(filter.isEnabled());
    const QVector<double> data{1.0, -2.0, 3.5};
    EXPECT_EQ(filter.filter(1000.0, data), data);
    EXPECT_EQ(filter.correction(1000.0, 0.01), 1.0);
}

// A caller's own filter is used through the interface like the library's.
TEST(IDigitalFilter, CallersOwnFilterRunsThroughTheInterface)
{
    ScaleFilter scale(2.0);
    IDigitalFilter &filter = scale;
    const QSharedPointer<IDigitalFilter> clone = filter.clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(filter.isSimilar(clone));
    EXPECT_FALSE(filter.isSimilar(QSharedPointer<IDigitalFilter>()));
    EXPECT_FALSE(filter.isSimilar(QSharedPointer<IDigitalFilter>(new ScaleFilter(3.0))));
    EXPECT_FALSE(filter.isSimilar(MovingAverageFilter().clone()));
    EXPECT_EQ(filter.name(), "Scale");
    EXPECT_TRUE(filter.isValid());
    EXPECT_EQ(filter.filter(10.0, {1.0, -2.0}), QVector<double>({2.0, -4.0}));
    filter.setEnabled(false);
    EXPECT_FALSE(filter.isEnabled());
    EXPECT_EQ(filter.filter(10.0, {1.0, -2.0}), QVector<double>({1.0, -2.0}));
    EXPECT_EQ(filter.correction(10.0, 1.0), 0.5);

    // The library's filters tell it apart from themselves.
    MovingAverageFilter average;
    EXPECT_FALSE(average.isSimilar(clone));
    EXPECT_FALSE(average.isSimilar(&filter));
}
