// Traffic amounts as the screens write them, every style at the same
// boundaries: nothing, a byte under and at 1 KB, 1 and 1.5 MB, either side of
// the switch to GB, and the cut of decimals against rounding.

#include <gtest/gtest.h>

#include <limits>

#include "PultaroApp/foundation/strings/TrafficText.h"

namespace {

using pn::TrafficPrecision;

// One kilobyte in megabytes, the unit the amounts below are given in.
constexpr double kKilobyte = 1.0 / 1024;

// An amount in megabytes and the text that each of the five styles gives for it.
struct Styles {
    double megabytes;
    const char* oneDecimal;
    const char* whole;
    const char* upToTwoDecimals;
    const char* twoDecimals;
    const char* rounded;
};

TEST(TrafficText, EveryStyleAtTheUnitBoundaries) {
    const Styles cases[] = {
        {0, "0 Bytes", "0 Bytes", "0 Bytes", "0 Bytes", "0.0 KB"},
        {1023 * kKilobyte / 1024, "0.9 KB", "0 KB", "0.99 KB", "0.99 KB", "1.0 KB"},  // 1023 bytes
        {kKilobyte, "1.0 KB", "1 KB", "1 KB", "1.00 KB", "1.0 KB"},                   // 1024 bytes
        {0.5, "512.0 KB", "512 KB", "512 KB", "512.00 KB", "512.0 KB"},
        {0.999, "1022.9 KB", "1022 KB", "1022.97 KB", "1022.97 KB", "1023.0 KB"},  // 1022.976 KB
        {0.99999, "1023.9 KB", "1023 KB", "1023.99 KB", "1023.99 KB", "1024.0 KB"},
        {1.0, "1024.0 KB", "1 MB", "1 MB", "1.00 MB", "1.0 MB"},
        {1.005, "1 MB", "1 MB", "1 MB", "1.00 MB", "1.0 MB"},
        {1.5, "1.5 MB", "1 MB", "1.50 MB", "1.50 MB", "1.5 MB"},
        {12.0, "12 MB", "12 MB", "12 MB", "12.00 MB", "12.0 MB"},
        {12.345, "12.3 MB", "12 MB", "12.34 MB", "12.35 MB", "12.3 MB"},
        {12.96, "12.9 MB", "12 MB", "12.96 MB", "12.96 MB", "13.0 MB"},
        {1023.0, "1023 MB", "1023 MB", "1023 MB", "1023.00 MB", "1023.0 MB"},
        {1023.5, "1.0 GB", "1.0 GB", "1 GB", "1.00 GB", "1.0 GB"},
        {1024, "1 GB", "1 GB", "1 GB", "1.00 GB", "1.0 GB"},
        {1100, "1.0 GB", "1.0 GB", "1.07 GB", "1.07 GB", "1.1 GB"},
        {1500, "1.4 GB", "1.4 GB", "1.46 GB", "1.46 GB", "1.5 GB"},
        {1536, "1.5 GB", "1.5 GB", "1.50 GB", "1.50 GB", "1.5 GB"},
        {2047.99, "2.0 GB", "2.0 GB", "2 GB", "2.00 GB", "2.0 GB"},
        {3072, "3 GB", "3 GB", "3 GB", "3.00 GB", "3.0 GB"},
        {1048576, "1024 GB", "1024 GB", "1024 GB", "1024.00 GB", "1024.0 GB"},
        {-0.5, "-512.0 KB", "0 Bytes", "0 Bytes", "-512.00 KB", "-512.0 KB"},
    };
    for (const Styles& c : cases) {
        EXPECT_EQ(pn::trafficTextOneDecimal(c.megabytes), c.oneDecimal) << c.megabytes;
        EXPECT_EQ(pn::trafficText(c.megabytes, TrafficPrecision::Whole), c.whole) << c.megabytes;
        EXPECT_EQ(pn::trafficText(c.megabytes, TrafficPrecision::UpToTwoDecimals), c.upToTwoDecimals)
            << c.megabytes;
        EXPECT_EQ(pn::trafficTextTwoDecimals(c.megabytes), c.twoDecimals) << c.megabytes;
        EXPECT_EQ(pn::trafficTextRounded(c.megabytes), c.rounded) << c.megabytes;
    }
}

// The limit cuts its decimals in MB, so 450.5 is "450 MB", but keeps one in GB: 1843.2 / 1024 =
// 1.8. Zero is "0 MB" here, not "0 Bytes". The bare figures stay in megabytes at any size.
TEST(TrafficText, LimitsAndBareFigures) {
    const struct {
        double megabytes;
        const char* limit;
        const char* figure;
        const char* limitFigure;  // the free amount's field: whole megabytes above 1023
    } cases[] = {
        {405, "405 MB", "405", "405"},          {450.05, "450 MB", "450", "450"},
        {450.5, "450 MB", "450.5", "450.5"},    {1023, "1023 MB", "1023", "1023"},
        {1024, "1 GB", "1024", "1024"},         {1536, "1.5 GB", "1536", "1536"},
        {1843.2, "1.8 GB", "1843.2", "1843"},   {3072, "3 GB", "3072", "3072"},
        {0, "0 MB", "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pn::limitText(c.megabytes), c.limit) << c.megabytes;
        EXPECT_EQ(pn::megabytesFigure(c.megabytes), c.figure) << c.megabytes;
        EXPECT_EQ(pn::limitFigure(c.megabytes), c.limitFigure) << c.megabytes;
    }
    EXPECT_EQ(pn::wholeMegabytesFigure(450.5), "450");
}

TEST(TrafficText, DecimalsShownOfTheValueRoundedToThree) {
    const struct {
        double value;
        bool one;
        bool two;
    } cases[] = {{12.0, false, false},   {12.5, true, true},    {450.05, false, true},
                 {1.0004, false, false}, {1.0096, false, true}, {1.0996, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(pn::showsDecimals(c.value, 1), c.one) << c.value;
        EXPECT_EQ(pn::showsDecimals(c.value, 2), c.two) << c.value;
    }
}

TEST(TrafficText, LocalizedThroughTheUnitFormats) {
    // Stands in for the strings table: it answers the end of the key as the unit, so the text
    // shows which key was asked for.
    const auto table = [](const QString& key) {
        return "%@ " + key.mid(QStringLiteral("formatter.prettysize.").size());
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    EXPECT_EQ(pn::localizedKilobytesText(512, table, english), "512.00 kb");
    // Here kilobytes stay until 1024 itself; trafficText leaves its unit earlier, at 1023.5 MB.
    EXPECT_EQ(pn::localizedKilobytesText(1023.5, table, english), "1,023.50 kb");
    EXPECT_EQ(pn::localizedKilobytesText(1024, table, english), "1.00 mb");
    EXPECT_EQ(pn::localizedKilobytesText(2048, table, english), "2.00 mb");
    EXPECT_EQ(pn::localizedKilobytesText(3145728, table, english), "3.00 gb");
    EXPECT_EQ(pn::localizedMegabytesText(2048, table, english), "2,048.00 mb")
        << "megabytes stay MB below 1 TB";
    // 1048576 MB is 1 TB, and from there the amount is written in gigabytes, 1048576 / 1024 =
    // 1024.
    EXPECT_EQ(pn::localizedMegabytesText(1048576, table, english), "1,024.00 gb");
    // The locale decides the separators: Spanish has a point for thousands and a comma for
    // decimals.
    EXPECT_EQ(pn::localizedMegabytesText(20480.5, table, spanish), "20.480,50 mb");
}

TEST(TrafficText, BytesAndMegabytes) {
    EXPECT_DOUBLE_EQ(pn::megabytesFromBytes(3 * 1024 * 1024 / 2), 1.5);
    EXPECT_EQ(pn::bytesFromMegabytes(1.5), 1572864);
    // 1023 bytes have to survive the way through megabytes and back.
    EXPECT_EQ(pn::bytesFromMegabytes(pn::megabytesFromBytes(1023)), 1023);
    // Parts of a byte are rounded to the nearest: 0.4 of a byte gives 0 and 0.6 gives 1.
    EXPECT_EQ(pn::bytesFromMegabytes(0.4 / pn::kBytesPerMegabyte), 0);
    EXPECT_EQ(pn::bytesFromMegabytes(0.6 / pn::kBytesPerMegabyte), 1);
    // Negative, infinite and NaN amounts give 0. C++ leaves the conversion of an infinity or NaN
    // to an integer undefined, so they have to be caught before it.
    EXPECT_EQ(pn::bytesFromMegabytes(-1), 0);
    EXPECT_EQ(pn::bytesFromMegabytes(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(pn::bytesFromMegabytes(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace

// As with the amounts, 1023 keeps its unit and 1023.5 moves on: 1023.5 / 1024 is 0.9995, written
// "1.0 Mbits/s". Only a true zero is written without a decimal; 0.04 gives "0.0 Kbits/s".
TEST(TrafficText, SpeedsAtTheirBoundaries) {
    const struct {
        double kbps;
        const char* text;
    } cases[] = {
        {0, "0 Kbits/s"},        {0.04, "0.0 Kbits/s"}, {512.4, "512.4 Kbits/s"}, {1023, "1023.0 Kbits/s"},
        {1023.5, "1.0 Mbits/s"}, {1024, "1.0 Mbits/s"}, {10240, "10.0 Mbits/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::speedText(c.kbps), QString::fromLatin1(c.text)) << c.kbps;
    EXPECT_EQ(pn::noSpeedText(), "0 Kbits/s");
    EXPECT_EQ(pn::speedText(0, pn::ZeroSpeed::WithDecimal), "0.0 Kbits/s");
    // The option changes the text for zero only, so other speeds read the same with it.
    EXPECT_EQ(pn::speedText(1024, pn::ZeroSpeed::WithDecimal), "1.0 Mbits/s");
}
