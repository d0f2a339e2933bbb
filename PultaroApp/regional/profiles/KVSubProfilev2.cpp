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
    for (std::size_t i = 0; i < sysconfig::kProxyProtocolCount; ++i) {
        d.insert(QString::fromLatin1(sysconfig::kProxyProtocols[i].addressKey),
                 orEmpty(f_.*kProxyFields[i].address));
        d.insert(QString::fromLatin1(sysconfig::kProxyProtocols[i].portKey), f_.*kProxyFields[i].port);
    }
    d.insert(QStringLiteral("useSameProxyConfiguration"), f_.sameProxyConfiguration);
    d.insert(QStringLiteral("useBypassLocalAddresses"), f_.useBypassLocalAddresses);
    d.insert(QStringLiteral("useFTPPassiveMode"), f_.useFTPPassiveMode);
    d.insert(QStringLiteral("bypassLocalAddresses"), orEmpty(f_.bypassLocalAddresses));
    d.insert(QStringLiteral("erasable"), false);
    return d;
}
