/*
 * Hands each key unchanged to the strings code in pn.
 */
#include "PultaroApp/regional/RegionalTexts.h"

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/strings/ZoneLocalizedString.h"

namespace pn::regional {

QString localizedString(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

// The pn:: qualifier is needed: unqualified, the name would find this function and recurse.
QString zoneLocalizedString(const QString& key) { return pn::zoneLocalizedString(key); }

}  // namespace pn::regional
