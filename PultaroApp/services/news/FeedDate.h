#pragma once
// Dates as feeds write them: RFC 822 and its successor ("Tue, 10 Jun 2003
// 04:00:00 GMT", "+0100" offsets, zone names, two-digit years, a one-digit
// hour, a month in any case), and ISO 8601 as RSS 1.0's dc:date writes it
// ("2025-06-13T09:00:00Z", "+01:00" offsets, a date alone).

#include <QDateTime>
#include <QString>
#include <optional>

namespace pn::news {

// The date in UTC; none when the text is not such a date. A date without a
// zone is taken as UTC.
std::optional<QDateTime> parseFeedDate(const QString& text);

}  // namespace pn::news
