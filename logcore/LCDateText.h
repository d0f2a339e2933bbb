#pragma once
// Local-time date texts for log lines. Working out the calendar fields is the
// costly part, so it is done once per second and only the milliseconds change.

#include <chrono>
#include <ctime>
#include <string>

class LCDateText {
  public:
    // `secondsPattern` is a strftime pattern for the part down to the seconds;
    // `millisecondsSeparator` goes between it and the three millisecond digits.
    LCDateText(const char* secondsPattern, char millisecondsSeparator);

    // Appends the text of `when` to `out`.
    void append(std::chrono::system_clock::time_point when, std::string& out);

  private:
    const char* secondsPattern_;
    char separator_;
    std::time_t cachedSecond_ = -1;
    std::string cachedText_;
};
