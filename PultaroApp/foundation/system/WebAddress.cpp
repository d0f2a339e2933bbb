/*
 * Accepts only valid http and https addresses that name a host.
 */
#include "PultaroApp/foundation/system/WebAddress.h"

namespace pn {

bool isWebAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    // QUrl keeps the scheme in lower case, so "HTTPS" matches too.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace pn
