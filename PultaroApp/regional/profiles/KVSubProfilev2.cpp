/*
 * Applies changes that span several fields and turns the record into the connection request map.
 * Both mutators finish the record before emitting changed(), so listeners never read it half
 * updated. The wait for a lost password lives in askPasswordOnce: either mutator can end it, and
 * the map reports it as a prompt.
 */
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"

#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "PultaroApp/regional/profiles/ProfileText.h"

namespace {

QString orEmpty(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

void KVSubProfilev2::setFields(const KVSubProfileFields& fields) {
    KVSubProfileFields next = fields;
    // Judged against the stored record: with a wait pending, replacing "" by "abc" clears the flag
    // even if the caller passes it as true.
    if (f_.askPasswordOnce && next.password != f_.password) next.askPasswordOnce = false;
    // Null and empty texts compare equal, so a change between those alone is dropped without a
    // signal.
    if (f_ == next) return;
    f_ = next;
    emit changed();
}

bool KVSubProfilev2::keepPasswordGivenAtConnect(const QString& password) {
    if (!f_.askPasswordOnce) return false;
    // No comparison with the stored password follows: an identical or empty answer also ends the
    // wait.
    f_.password = password;
    f_.askPasswordOnce = false;
    emit changed();
    return true;
}

QVariantMap KVSubProfilev2::asDictionary() const {
    QVariantMap d;
    d.insert(pn::request::key(pn::request::kNameKey), QStringLiteral(""));
    d.insert(pn::request::key(pn::request::kLoginKey), orEmpty(f_.login));
    d.insert(pn::request::key(pn::request::kPasswordKey), pn::profiletext::encodedPassword(f_.password));
    d.insert(pn::request::key(pn::request::kAPNKey), orEmpty(f_.apn));
    d.insert(pn::request::key(pn::request::kLongAPNKey), orEmpty(f_.apn));
    // The key has the opposite sense of the field: manual servers mean automatic DNS is false.
    d.insert(pn::request::key(pn::request::kAutomaticDNSKey), !f_.useDNS);
    d.insert(pn::request::key(pn::request::kUseProxyKey), f_.useProxy);
    d.insert(pn::request::key(pn::request::kCustomProfileKey), true);
    d.insert(pn::request::key(pn::request::kCypheredPasswordKey), false);
    d.insert(pn::request::key(pn::request::kAskPasswordKey), f_.askPassword || f_.askPasswordOnce);
    d.insert(pn::request::key(pn::request::kPrimaryDNSKey), orEmpty(f_.primaryDNS));
    d.insert(pn::request::key(pn::request::kSecondaryDNSKey), orEmpty(f_.secondaryDNS));
    d.insert(pn::request::key(pn::request::kSearchDomainsKey), orEmpty(f_.searchDomains));
    for (std::size_t i = 0; i < sysconfig::kProxyProtocolCount; ++i) {
        d.insert(QString::fromLatin1(sysconfig::kProxyProtocols[i].addressKey),
                 orEmpty(f_.*kProxyFields[i].address));
        d.insert(QString::fromLatin1(sysconfig::kProxyProtocols[i].portKey), f_.*kProxyFields[i].port);
    }
    d.insert(pn::request::key(pn::request::kUseSameProxyConfigurationKey), f_.sameProxyConfiguration);
    d.insert(pn::request::key(pn::request::kUseBypassLocalAddressesKey), f_.useBypassLocalAddresses);
    d.insert(pn::request::key(pn::request::kUseFTPPassiveModeKey), f_.useFTPPassiveMode);
    d.insert(pn::request::key(pn::request::kBypassLocalAddressesKey), orEmpty(f_.bypassLocalAddresses));
    d.insert(pn::request::key(pn::request::kErasableKey), false);
    return d;
}
