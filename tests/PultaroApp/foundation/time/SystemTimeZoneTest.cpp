// The system's time zone: read once, looked at again a second later at the
// earliest, read again only when it changed; the same moments as the C
// library's local time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "PultaroApp/foundation/time/SystemTimeZone.h"

namespace {

using namespace std::chrono_literals;
using pn::SystemTimeZone;

// The zone as a test sets it, counting what the zone object asks.
struct ZoneSources {
    QByteArray identity = "first";
    QTimeZone zone = QTimeZone(QByteArrayLiteral("America/Mexico_City"));
    std::chrono::steady_clock::time_point now{};
    int identityReads = 0;
    int zoneReads = 0;

    SystemTimeZone::Sources sources() {
        return {[this] { ++identityReads; return identity; },
                [this] { ++zoneReads; return zone; },
                [this] { return now; }};
    }
};

TEST(SystemTimeZone, ReadOnceLookedAtOnceASecondReadAgainWhenItChanged) {
    ZoneSources system;
    SystemTimeZone zone(system.sources());
    const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0), QTimeZone::utc());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(zone.toSystemZone(noon).time(), QTime(6, 0));
    EXPECT_EQ(system.zoneReads, 1);
    EXPECT_EQ(system.identityReads, 1);

    // Changed, but not looked at before a second has passed.
    system.identity = "second";
    system.zone = QTimeZone(QByteArrayLiteral("Europe/Madrid"));
    system.now += SystemTimeZone::kRecheck - 1ms;
    EXPECT_EQ(zone.toSystemZone(noon).time(), QTime(6, 0));
    system.now += 1ms;
    EXPECT_EQ(zone.toSystemZone(noon).time(), QTime(13, 0));
    EXPECT_EQ(system.zoneReads, 2);

    // Looked at again, unchanged: not read again.
    system.now += SystemTimeZone::kRecheck;
    EXPECT_EQ(zone.toSystemZone(noon).time(), QTime(13, 0));
    EXPECT_EQ(system.identityReads, 3);
    EXPECT_EQ(system.zoneReads, 2);
}

// Where the zone cannot be read the conversion is the C library's.
TEST(SystemTimeZone, AZoneNotReadLeavesTheConversionToTheCLibrary) {
    ZoneSources system;
    system.zone = QTimeZone();
    SystemTimeZone zone(system.sources());
    const QDateTime moment(QDate(2026, 7, 1), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(zone.toSystemZone(moment), moment.toLocalTime());
    EXPECT_EQ(zone.toSystemZone(moment).toLocalTime(), moment.toLocalTime());
}

// The process's zone as TZ names it (an empty TZ is the C library's UTC): a
// change of TZ is seen at the next look, and every moment reads as the C
// library's local time gives it, on both sides of a change of summer time and
// across a change of date.
TEST(SystemTimeZone, TheSystemsZoneFollowsTZAsTheCLibraryDoes) {
    const char* const before = std::getenv("TZ");
    const QByteArray restore = before ? QByteArray(before) : QByteArray();
    std::chrono::steady_clock::time_point now{};
    SystemTimeZone zone({&SystemTimeZone::systemIdentity, &SystemTimeZone::readSystemZone, [&now] { return now; }});
    const QDateTime moments[] = {
        QDateTime(QDate(2026, 3, 29), QTime(0, 59), QTimeZone::utc()),
        QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 10, 25), QTime(0, 59, 59), QTimeZone::utc()),
        QDateTime(QDate(2026, 10, 25), QTime(1, 0), QTimeZone::utc()),
        QDateTime(QDate(2026, 12, 31), QTime(23, 30), QTimeZone::utc()),
        QDateTime(QDate(2027, 1, 1), QTime(4, 15), QTimeZone::utc()),
    };
    for (const char* tz : {"Europe/Madrid", "America/Argentina/Buenos_Aires", "America/Mexico_City", ""}) {
        ::setenv("TZ", tz, 1);
        ::tzset();
        now += SystemTimeZone::kRecheck;
        // A zone named by TZ is read, not left to the C library on every conversion.
        if (*tz != '\0') {
            EXPECT_TRUE(SystemTimeZone::readSystemZone().isValid()) << tz;
        }
        for (const QDateTime& moment : moments) {
            const QDateTime local = moment.toLocalTime();
            const QDateTime shown = zone.toSystemZone(moment);
            EXPECT_EQ(shown.date(), local.date()) << tz << " " << qPrintable(moment.toString(Qt::ISODate));
            EXPECT_EQ(shown.time(), local.time()) << tz << " " << qPrintable(moment.toString(Qt::ISODate));
        }
    }
    if (before)
        ::setenv("TZ", restore.constData(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
