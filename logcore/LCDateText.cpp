/*
 * Builds a date text from a part cached for the current second and three digits worked out at each
 * call; the cache has no lock, so calls on one object must not overlap.
 */
#include "logcore/LCDateText.h"

LCDateText::LCDateText(const char* secondsPattern, char millisecondsSeparator)
    : secondsPattern_(secondsPattern), separator_(millisecondsSeparator) {}

void LCDateText::append(std::chrono::system_clock::time_point when, std::string& out) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
    auto seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    auto millis = static_cast<int>(sinceEpoch % 1000);
    // Division rounds toward zero, so -1500 ms gives -1 s and -500 ms, which become -2 s and 500
    // ms.
    if (millis < 0) {  // before 1970
        millis += 1000;
        seconds -= 1;
    }
    if (seconds != cachedSecond_) {
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[128];
        const std::size_t length = std::strftime(text, sizeof text, secondsPattern_, &local);
        cachedText_.assign(text, length);
        cachedSecond_ = seconds;
    }
    out += cachedText_;
    out += separator_;
    out += static_cast<char>('0' + millis / 100);
    out += static_cast<char>('0' + millis / 10 % 10);
    out += static_cast<char>('0' + millis % 10);
}
