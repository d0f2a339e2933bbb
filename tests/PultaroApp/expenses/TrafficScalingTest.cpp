#include <gtest/gtest.h>

#include "PultaroApp/expenses/TrafficScaling.h"

using namespace expenses;

namespace {

struct ScaleCase {
    double megabytes;
    const char* text;
};

TEST(TrafficScaling, OneDecimal) {
    const ScaleCase cases[] = {{0, "0 Bytes"},      {12.0, "12 MB"},     {12.34, "12.3 MB"}, {1536, "1.5 GB"},
                               {2048, "2 GB"},      {0.5, "512.0 KB"},   {1.0, "1024.0 KB"}, {1024, "1 GB"},
                               {500, "500 MB"},     {1023.9, "1.0 GB"},  {-0.5, "-512.0 KB"}};
    for (const ScaleCase& c : cases) EXPECT_EQ(returnValueInEscale1decimal(c.megabytes), c.text) << c.megabytes;
}

TEST(TrafficScaling, WithAChoiceOfDecimals) {
    const ScaleCase withDecimals[] = {{12.0, "12 MB"},   {12.5, "12.50 MB"}, {12.345, "12.34 MB"},
                                      {0.5, "512 KB"},   {1536, "1.50 GB"},  {-3, "0 Bytes"},
                                      {0, "0 Bytes"},    {3072, "3 GB"}};
    for (const ScaleCase& c : withDecimals) EXPECT_EQ(returnValueInEscale(c.megabytes, true), c.text) << c.megabytes;
    const ScaleCase without[] = {{1.0, "1 MB"}, {1023.0, "1023 MB"}, {1023.9, "1.0 GB"}, {0.25, "256 KB"},
                                 {1500, "1.4 GB"}};
    for (const ScaleCase& c : without) EXPECT_EQ(returnValueInEscale(c.megabytes, false), c.text) << c.megabytes;
}

TEST(TrafficScaling, DecimalTests) {
    EXPECT_FALSE(needsDecimals("12.0"));
    EXPECT_TRUE(needsDecimals("12.5"));
    EXPECT_FALSE(needs2Decimals("1.00"));
    EXPECT_TRUE(needs2Decimals("1.05"));
    EXPECT_TRUE(needs2Decimals("1.50"));
}

TEST(TrafficScaling, OrdinalsAndSpeed) {
    const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                    {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                    {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
    for (const auto& [day, text] : ordinals) EXPECT_EQ(ordinalDay(day), text);
    EXPECT_EQ(speedText(1000, 100), " (1.1 Mbits/s)");
    EXPECT_EQ(speedText(0, 0), " (0.0 Kbits/s)");
}

}  // namespace
