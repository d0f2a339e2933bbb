#pragma once
// Day ordinals and speeds written for people; traffic amounts are
// foundation/strings/TrafficText.h.

#include <QString>

namespace expenses {

// "1st", "2nd", "3rd", "4th", "11th", "21st", "22nd", "23rd", "31st".
QString ordinalDay(int day);

// The speed in parentheses after a blank: " (1.1 Mbits/s)", " (512.0 Kbits/s)",
// " (0.0 Kbits/s)".
QString speedText(double kilobits);

}  // namespace expenses
