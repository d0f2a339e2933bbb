/*
 * Looks interface texts up in the shared strings tables; the format variant translates the key
 * first and then fills in the arguments.
 */
#include "PultaroApp/shell/wwan/ShellTexts.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn {

QString localizedText(const QString& key) { return StringsTables::shared().localizedString(key); }

QString localizedFormat(const QString& key, const QStringList& arguments) {
    return fillLocalizedFormat(localizedText(key), arguments);
}

}  // namespace pn
