// The two small value types of the response-time analysis.

#include <lumetra/temporal/ResponseTime.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>

using namespace Lumetra;

namespace {

double *fields(ResponseTimeZone &zone)
{
    return &zone.riseStartLevel;
}

constexpr int kZoneFields = 14;
static_assert(sizeof(ResponseTimeZone) == kZoneFields * sizeof(double), "fourteen doubles, nothing else");

TEST(ResponseTimeZone, StartsUnmeasuredAndCopiesEveryField)
{
    ResponseTimeZone zone;
    for (int i = 0; i < kZoneFields; ++i)
        EXPECT_EQ(fields(zone)[i], -1.0) << i;
    for (int i = 0; i < kZoneFields; ++i)
        fields(zone)[i] = 0.5 * i + 3;
    ResponseTimeZone copy(zone);
    ResponseTimeZone assigned;
    assigned = zone;
    for (int i = 0; i < kZoneFields; ++i) {
        EXPECT_EQ(fields(copy)[i], 0.5 * i + 3) << i;
        EXPECT_EQ(fields(assigned)[i], 0.5 * i + 3) << i;
    }
    EXPECT_EQ(zone.zoneEndTime, 0.5 * 13 + 3);
}

TEST(ResponseTimeZone, TravelsThroughTheMetaTypeSystem)
{
    const int id = qMetaTypeId<ResponseTimeZone>();
    EXPECT_EQ(QMetaType::type("Lumetra::ResponseTimeZone"), id);
    EXPECT_STREQ(QMetaType::typeName(id), "Lumetra::ResponseTimeZone");
    EXPECT_TRUE(QMetaType::typeFlags(id) & QMetaType::MovableType);
    ResponseTimeZone zone;
    zone.riseLowTime = 0.25;
    const QVariant variant = QVariant::fromValue(zone);
    EXPECT_EQ(variant.value<ResponseTimeZone>().riseLowTime, 0.25);
    EXPECT_EQ(variant.value<ResponseTimeZone>().fallLowTime, -1.0);
}

void expectZeros(const ResponseTime &r)
{
    EXPECT_EQ(r.onTime(), 0.0);
    EXPECT_EQ(r.offTime(), 0.0);
    EXPECT_EQ(r.minimum(), 0.0);
    EXPECT_EQ(r.maximum(), 0.0);
    EXPECT_EQ(r.contrast(), 0.0);
    EXPECT_EQ(r.stepResponseFunction(), 0.0);
}

TEST(ResponseTime, AnswersZeroAndCopiesSafely)
{
    Temporal series(0.001, {0, 0, 10, 20, 100, 100, 20, 0, 0}, 0, 100);
    ResponseTime response(series);
    expectZeros(response);
    {
        ResponseTime copy(response);
        ResponseTime assigned;
        assigned = copy;
        expectZeros(copy);
        expectZeros(assigned);
    }
    expectZeros(response);
    expectZeros(ResponseTime(Temporal()));
    const ResponseTime &alias = response;
    response = alias; // self-assignment
    expectZeros(response);
}

// A moved-from ResponseTime behaves like a default-constructed one: it can be
// read, copied, assigned from and to, moved again and destroyed.
TEST(ResponseTime, MovedFromIsLikeDefaultConstructed)
{
    static_assert(std::is_nothrow_move_constructible<ResponseTime>::value, "noexcept moves");
    static_assert(std::is_nothrow_move_assignable<ResponseTime>::value, "noexcept moves");
    ResponseTime source(Temporal(0.5, {1, 2, 3}, 0, 0));
    ResponseTime target(std::move(source));
    expectZeros(source);
    expectZeros(target);
    ResponseTime copyOfMoved(source);
    expectZeros(copyOfMoved);
    ResponseTime assigned(Temporal(1.0, {4}, 0, 0));
    assigned = source;
    expectZeros(assigned);
    ResponseTime other;
    other = std::move(target);
    target = std::move(source);
    source = ResponseTime(Temporal(2.0, {5, 6}, 0, 0));
    target = source;
    ResponseTime &self = other;
    other = std::move(self);
    expectZeros(other);
    expectZeros(source);
    expectZeros(target);
}

} // namespace
