/*
 * Parses integers, reals and dates from text and formats reals and dates back. Numbers go through
 * from_chars and to_chars, which ignore the locale. The parsers accept a text only when all of it
 * is consumed and trim nothing, so callers must strip surrounding blanks first. One pair of date
 * bounds serves both dateIsWritable and formatDate, so a date the first accepts is written without
 * being clamped.
 */
#include "platform/plist/ScalarText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace plist::detail {

namespace {

using namespace std::chrono;

const Date kFirstDate = sys_days{year{0} / January / 1};
const Date kLastDate = sys_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59};

// Leading '+' is allowed by the text forms but not by from_chars.
std::string_view withoutPlus(std::string_view text) {
    // from_chars takes a minus itself, so without the look at text[1] "+-5" would lose its plus
    // and read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// Does not compare pos + count with the size of the text; parseDate may call it only after its
// check for 20 characters.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = withoutPlus(text);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text) {
    text = withoutPlus(text);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string formatReal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::optional<Date> parseDate(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const year_month_day ymd{year{*y}, month{unsigned(*mo)}, day{unsigned(*d)}};
    // The digits of "2023-02-29" are all good, but only the calendar check knows that the day does
    // not exist; it also refuses month 13 and day 00.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd} + hours{*h} + minutes{*mi} + seconds{*s};
}

bool dateIsWritable(Date date) { return date >= kFirstDate && date <= kLastDate; }

std::string formatDate(Date date) {
    date = std::clamp(date, kFirstDate, kLastDate);
    // floor goes to the earlier day, so the time of day is never negative. One second before 1970
    // gives day -1 and 86399 seconds, printed as 23:59:59.
    const auto day = floor<days>(date);
    const year_month_day ymd{day};
    const hh_mm_ss hms{date - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()));
    return buf;
}

}  // namespace plist::detail
