#pragma once
// The web addresses a feed names: its items' links and the feed's own address.

#include <QString>

namespace pn::news {

// The address an item's link names: trimmed, a relative link resolved
// against the channel's link, and only a web address (http or https in any
// case, with a host); empty for anything else ("javascript:…", "file:…",
// "http:///relative", a relative link without a channel link to resolve it).
QString itemLink(const QString& link, const QString& channelLink);

// The feed's address as the regional document writes it: trimmed, "http://"
// put before an address that names no scheme; empty when it is then no web
// address.
QString feedAddress(const QString& address);

}  // namespace pn::news
