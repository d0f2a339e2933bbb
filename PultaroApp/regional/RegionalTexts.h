#pragma once
// The one place where the regional manager turns strings-table keys into the
// user's language.

#include <QString>

namespace regional {

QString localizedString(const QString& key);
// A text that the zone may word differently ("<zone>.<key>" first).
QString zoneLocalizedString(const QString& key);

}  // namespace regional
