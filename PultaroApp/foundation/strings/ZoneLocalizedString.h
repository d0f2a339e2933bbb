#pragma once
// Texts that a zone may word differently.

#include <QString>

#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn {

// The zone this program was built for, lower-cased ("latam").
QString buildZone();

// The default table's entry "<zone>.<key>"; else its entry "<key>"; else the key.
QString zoneLocalizedString(const QString& key);
QString zoneLocalizedString(const QString& key, const StringsTables& tables, const QString& zone);

}  // namespace pn
