#ifndef LUMETRA_TESTS_VALUESEMANTICS_H
#define LUMETRA_TESTS_VALUESEMANTICS_H

// One typed test for every value type of the library: a moved-from object
// stays a valid value that every member accepts and behaves as a
// default-constructed one; moves are noexcept; copies, comparisons and
// assignments to and from moved-from objects work, and giving a moved-from
// object a new value leaves every other moved-from object alone.
//
// To cover a type T, in the test file of its subsystem:
//   1. specialise ValueSample<T> with
//        static T sample();                    // a value that differs from T()
//        static void probe(const T &v, Probe &p); // read every getter into p
//      and, only for a type without a default constructor,
//        static T empty();                     // the value a moved-from T equals
//   2. add T to that file's list (a subsystem without one yet adds the file
//      tests/<subsystem>/ValueSemanticsTest.cpp with these two lines):
//        using SubsystemValueTypes = testing::Types<..., T>;
//        INSTANTIATE_TYPED_TEST_SUITE_P(Subsystem, ValueSemantics, SubsystemValueTypes);
// A type with operator== (and operator!=) is also compared with them.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace lumetra_test {

template <typename T>
struct ValueSample; // specialised per type

// What a probe reads, as text: every double with 17 digits, so that NaN and
// signed zeros compare as well.
class Probe
{
public:
    template <typename N, typename = std::enable_if_t<std::is_arithmetic<N>::value || std::is_enum<N>::value>>
    Probe &operator<<(N value)
    {
        m_items << QString::number(static_cast<double>(value), 'g', 17);
        return *this;
    }
    Probe &operator<<(const QString &text)
    {
        m_items << QLatin1Char('"') + text + QLatin1Char('"');
        return *this;
    }
    Probe &operator<<(const QPointF &point) { return *this << point.x() << point.y(); }
    Probe &operator<<(const QVector<double> &values)
    {
        m_items << QStringLiteral("[%1]").arg(values.size());
        for (const double v : values)
            *this << v;
        return *this;
    }
    std::string text() const { return m_items.join(QLatin1Char(' ')).toStdString(); }

private:
    QStringList m_items;
};

template <typename T>
std::string probe(const T &value)
{
    Probe p;
    ValueSample<T>::probe(value, p);
    return p.text();
}

template <typename T, typename = void>
struct HasEmpty : std::false_type {
};
template <typename T>
struct HasEmpty<T, decltype(void(ValueSample<T>::empty()))> : std::true_type {
};

template <typename T>
T emptyValue()
{
    if constexpr (HasEmpty<T>::value)
        return ValueSample<T>::empty();
    else
        return T();
}

template <typename T, typename = void>
struct HasEquality : std::false_type {
};
template <typename T>
struct HasEquality<T,
                   decltype(void(std::declval<const T &>() == std::declval<const T &>()),
                            void(std::declval<const T &>() != std::declval<const T &>()))> : std::true_type {
};

template <typename T>
void expectEqualValues(const T &a, const T &b)
{
    EXPECT_EQ(probe(a), probe(b));
    if constexpr (HasEquality<T>::value) {
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a != b);
    }
}

template <typename T>
class ValueSemantics : public testing::Test
{
};

TYPED_TEST_SUITE_P(ValueSemantics);

TYPED_TEST_P(ValueSemantics, MovesAreNoexcept)
{
    static_assert(std::is_nothrow_move_constructible<TypeParam>::value, "move construction must not throw");
    static_assert(std::is_nothrow_move_assignable<TypeParam>::value, "move assignment must not throw");
    static_assert(std::is_copy_constructible<TypeParam>::value && std::is_copy_assignable<TypeParam>::value,
                  "value types copy");
}

TYPED_TEST_P(ValueSemantics, MovedFromBehavesAsDefault)
{
    using T = TypeParam;
    const T empty = emptyValue<T>();
    const T sample = ValueSample<T>::sample();
    ASSERT_NE(probe(sample), probe(empty)) << "the sample must differ from the empty value";

    // Move construction: the target has the value, the source is empty.
    T source = sample;
    T target(std::move(source));
    expectEqualValues(target, sample);
    expectEqualValues(source, empty);
    const T copyOfMovedFrom(source); // copy of a moved-from object
    expectEqualValues(copyOfMovedFrom, empty);

    // Move assignment, into a value and into a moved-from object.
    T assigned = sample;
    assigned = std::move(target);
    expectEqualValues(assigned, sample);
    expectEqualValues(target, empty);
    target = std::move(assigned);
    expectEqualValues(target, sample);
    expectEqualValues(assigned, empty);
    T fromMovedFrom = sample;
    fromMovedFrom = std::move(assigned); // moving a moved-from object
    expectEqualValues(fromMovedFrom, empty);
    expectEqualValues(assigned, empty);

    // Copy assignment to and from moved-from objects.
    T other = sample;
    T reused(std::move(other));
    other = sample; // a moved-from object takes a new value
    expectEqualValues(other, sample);
    expectEqualValues(source, empty); // the other moved-from objects are unchanged
    expectEqualValues(assigned, empty);
    reused = source; // and a value takes a moved-from one's
    expectEqualValues(reused, empty);
    const T &alias = source;
    source = alias; // self-assignment of a moved-from object
    expectEqualValues(source, empty);

    // Reuse in a container: reallocation and erasure move elements around.
    std::vector<T> values;
    for (int i = 0; i < 9; ++i)
        values.push_back(i % 3 == 0 ? sample : empty);
    values.erase(values.begin(), values.begin() + 4);
    ASSERT_EQ(values.size(), 5u);
    for (size_t i = 0; i < values.size(); ++i)
        expectEqualValues(values[i], (i + 4) % 3 == 0 ? sample : empty);
}

REGISTER_TYPED_TEST_SUITE_P(ValueSemantics, MovesAreNoexcept, MovedFromBehavesAsDefault);

} // namespace lumetra_test

#endif // LUMETRA_TESTS_VALUESEMANTICS_H
