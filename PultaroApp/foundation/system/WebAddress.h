#pragma once
// Whether an address is a web page the application may hand to the browser.

#include <QUrl>

namespace pn {

// YES for a valid http or https address that names a host; addresses from
// the network or the settings are opened only then.
bool isWebAddress(const QUrl& url);

}  // namespace pn
