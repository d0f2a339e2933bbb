#include "PultaroApp/regional/profiles/KVSubProfilev2.h"

#include "PultaroApp/regional/profiles/ProfileText.h"

namespace {

QString orEmpty(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

void KVSubProfilev2::setFields(const KVSubProfileFields& fields) {
    if (f_ == fields) return;
    f_ = fields;
    emit changed();
}

QVariantMap KVSubProfilev2::asDictionary() const {
    QVariantMap d;
    d.insert(QStringLiteral("name"), QStringLiteral(""));
    d.insert(QStringLiteral("login"), orEmpty(f_.login));
    d.insert(QStringLiteral("password"), pn::profiletext::encodedPassword(f_.password));
    d.insert(QStringLiteral("APN"), orEmpty(f_.apn));
    d.insert(QStringLiteral("longAPN"), orEmpty(f_.apn));
    d.insert(QStringLiteral("automaticDNS"), !f_.useDNS);
    d.insert(QStringLiteral("useProxy"), f_.useProxy);
    d.insert(QStringLiteral("customProfile"), true);
    d.insert(QStringLiteral("cypheredPassword"), false);
    d.insert(QStringLiteral("askPassword"), f_.askPassword);
    d.insert(QStringLiteral("primaryDNS"), orEmpty(f_.primaryDNS));
    d.insert(QStringLiteral("secondaryDNS"), orEmpty(f_.secondaryDNS));
    d.insert(QStringLiteral("searchDomains"), orEmpty(f_.searchDomains));
    d.insert(QStringLiteral("httpProxyAddress"), orEmpty(f_.httpProxyAddress));
    d.insert(QStringLiteral("httpProxyPort"), f_.httpProxyPort);
    d.insert(QStringLiteral("httpsProxyAddress"), orEmpty(f_.httpsProxyAddress));
    d.insert(QStringLiteral("httpsProxyPort"), f_.httpsProxyPort);
    d.insert(QStringLiteral("ftpProxyAddress"), orEmpty(f_.ftpProxyAddress));
    d.insert(QStringLiteral("ftpProxyPort"), f_.ftpProxyPort);
    d.insert(QStringLiteral("socksProxyAddress"), orEmpty(f_.socksProxyAddress));
    d.insert(QStringLiteral("socksProxyPort"), f_.socksProxyPort);
    d.insert(QStringLiteral("rtspProxyAddress"), orEmpty(f_.rtspProxyAddress));
    d.insert(QStringLiteral("rtspProxyPort"), f_.rtspProxyPort);
    d.insert(QStringLiteral("gopherProxyAddress"), orEmpty(f_.gopherProxyAddress));
    d.insert(QStringLiteral("gopherProxyPort"), f_.gopherProxyPort);
    d.insert(QStringLiteral("useSameProxyConfiguration"), f_.sameProxyConfiguration);
    d.insert(QStringLiteral("useBypassLocalAddresses"), f_.useBypassLocalAddresses);
    d.insert(QStringLiteral("useFTPPassiveMode"), f_.useFTPPassiveMode);
    d.insert(QStringLiteral("bypassLocalAddresses"), orEmpty(f_.bypassLocalAddresses));
    d.insert(QStringLiteral("erasable"), false);
    return d;
}
