/*
 * Checks the day and speed texts: 11, 12 and 13 take "th" while 21, 22 and 23 do not, 1100 is
 * shown as 1.1 Mbits/s, and zero still gives a text.
 */
#include <gtest/gtest.h>

#include "PultaroApp/expenses/TrafficScaling.h"

using namespace expenses;

namespace {

TEST(TrafficScaling, OrdinalsAndSpeed) {
    const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                    {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                    {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
    for (const auto& [day, text] : ordinals) EXPECT_EQ(ordinalDay(day), text);
    EXPECT_EQ(speedText(1100), " (1.1 Mbits/s)");
    EXPECT_EQ(speedText(0), " (0.0 Kbits/s)");
}

}  // namespace
