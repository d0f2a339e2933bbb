/*
 * Words a text for a zone: the short form supplies the shared tables and the build's zone to the
 * long one, which tries the zone's own entry first.
 */
#include "PultaroApp/foundation/strings/ZoneLocalizedString.h"

namespace pn {

QString buildZone() { return QStringLiteral(PN_ZONE).toLower(); }

QString zoneLocalizedString(const QString& key) {
    return zoneLocalizedString(key, StringsTables::shared(), buildZone());
}

QString zoneLocalizedString(const QString& key, const StringsTables& tables, const QString& zone) {
    const QString plain = tables.localizedString(key);
    // Zone "LATAM" and key "a.b" look up "latam.a.b".
    return tables.lookup(StringsTables::kDefaultTable, zone.toLower() + u'.' + key).value_or(plain);
}

}  // namespace pn
