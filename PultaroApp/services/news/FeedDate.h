#pragma once
// Dates as feeds write them (RFC 822 and its successor: "Tue, 10 Jun 2003
// 04:00:00 GMT", "+0100" offsets, the North American zone names, two-digit
// years), read with Qt's parser once the zone names are offsets.

#include <QDateTime>
#include <QString>
#include <optional>

namespace pn::news {

// The date in UTC; none when the text is not such a date.
std::optional<QDateTime> parseFeedDate(const QString& text);

}  // namespace pn::news
