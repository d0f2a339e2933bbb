#pragma once
// The one place where the regional manager turns strings-table keys into the
// user's language.

#include <QString>

namespace pn::regional {

QString localizedString(const QString& key);
// A text that the zone may word differently ("<zone>.<key>" first).
QString zoneLocalizedString(const QString& key);

}  // namespace pn::regional
