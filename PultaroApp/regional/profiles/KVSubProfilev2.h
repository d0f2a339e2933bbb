/*
 * Wraps one KVSubProfileFields record in a QObject. Property setters pass through assign(), which
 * stores and signals only on a difference, while setFields() and keepPasswordGivenAtConnect() may
 * change several fields under one signal. Getters, fields() and asDictionary() read the same
 * record, so they agree at any moment. To edit several settings together, copy fields(), change
 * the copy and hand it to setFields(): three differing settings then cause one signal instead of
 * three.
 */
#pragma once
// One sub-profile: the dial-up settings that apply to a SIM when its criterion
// matches. Every setting is an observable property (one `changed` signal for
// all of them), so the profile editor can bind its controls to them.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstddef>

#include "PultaroApp/regional/profiles/KVSubProfileFields.h"

// A new setting needs a member in KVSubProfileFields, whose defaulted comparison then covers it,
// and a property, getter and setter here. Dialling sees it only if asDictionary() inserts it too.
class KVSubProfilev2 final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString apn READ apn WRITE setApn NOTIFY changed)
    Q_PROPERTY(bool askPassword READ askPassword WRITE setAskPassword NOTIFY changed)
    Q_PROPERTY(bool askPasswordOnce READ askPasswordOnce WRITE setAskPasswordOnce NOTIFY changed)
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString primaryDNS READ primaryDNS WRITE setPrimaryDNS NOTIFY changed)
    Q_PROPERTY(QString proxyAddress READ proxyAddress WRITE setProxyAddress NOTIFY changed)
    Q_PROPERTY(int proxyPort READ proxyPort WRITE setProxyPort NOTIFY changed)
    Q_PROPERTY(QString searchDomains READ searchDomains WRITE setSearchDomains NOTIFY changed)
    Q_PROPERTY(QString secondaryDNS READ secondaryDNS WRITE setSecondaryDNS NOTIFY changed)
    Q_PROPERTY(QString selectionCriteria READ selectionCriteria WRITE setSelectionCriteria NOTIFY changed)
    Q_PROPERTY(QString httpProxyAddress READ httpProxyAddress WRITE setHttpProxyAddress NOTIFY changed)
    Q_PROPERTY(int httpProxyPort READ httpProxyPort WRITE setHttpProxyPort NOTIFY changed)
    Q_PROPERTY(QString ftpProxyAddress READ ftpProxyAddress WRITE setFtpProxyAddress NOTIFY changed)
    Q_PROPERTY(int ftpProxyPort READ ftpProxyPort WRITE setFtpProxyPort NOTIFY changed)
    Q_PROPERTY(QString httpsProxyAddress READ httpsProxyAddress WRITE setHttpsProxyAddress NOTIFY changed)
    Q_PROPERTY(int httpsProxyPort READ httpsProxyPort WRITE setHttpsProxyPort NOTIFY changed)
    Q_PROPERTY(QString socksProxyAddress READ socksProxyAddress WRITE setSocksProxyAddress NOTIFY changed)
    Q_PROPERTY(int socksProxyPort READ socksProxyPort WRITE setSocksProxyPort NOTIFY changed)
    Q_PROPERTY(QString rtspProxyAddress READ rtspProxyAddress WRITE setRtspProxyAddress NOTIFY changed)
    Q_PROPERTY(int rtspProxyPort READ rtspProxyPort WRITE setRtspProxyPort NOTIFY changed)
    Q_PROPERTY(QString gopherProxyAddress READ gopherProxyAddress WRITE setGopherProxyAddress NOTIFY changed)
    Q_PROPERTY(int gopherProxyPort READ gopherProxyPort WRITE setGopherProxyPort NOTIFY changed)
    Q_PROPERTY(bool useFTPPassiveMode READ useFTPPassiveMode WRITE setUseFTPPassiveMode NOTIFY changed)
    Q_PROPERTY(bool useBypassLocalAddresses READ useBypassLocalAddresses WRITE setUseBypassLocalAddresses
                   NOTIFY changed)
    Q_PROPERTY(
        QString bypassLocalAddresses READ bypassLocalAddresses WRITE setBypassLocalAddresses NOTIFY changed)
    Q_PROPERTY(bool sameProxyConfiguration READ sameProxyConfiguration WRITE setSameProxyConfiguration NOTIFY
                   changed)
    Q_PROPERTY(bool useDNS READ useDNS WRITE setUseDNS NOTIFY changed)
    Q_PROPERTY(bool useProxy READ useProxy WRITE setUseProxy NOTIFY changed)

  public:
    // Starts unset: null texts, ports 0, flags false. KVProfilev2 passes no parent and holds the
    // object in a unique_ptr, so there is a single owner.
    explicit KVSubProfilev2(QObject* parent = nullptr) : QObject(parent) {}

    // The connection request dictionary: exactly the 30 keys every dialling
    // path reads, unset texts as "", unset ports as 0, the password encoded;
    // "askPassword" also while the lost password is awaited.
    QVariantMap asDictionary() const;

    // A reference to the live record, not a snapshot: later setters show through it, and it lasts
    // only as long as this object. Copy it to keep or edit the values.
    const KVSubProfileFields& fields() const { return f_; }
    // A new password in `fields` (the editor's) ends the wait for a lost one.
    void setFields(const KVSubProfileFields& fields);

    // The password the user gave at a connect: kept, when the lost one is
    // awaited (askPasswordOnce), which ends the wait; false, changing
    // nothing, otherwise (an "askPassword" profile keeps no typed password).
    bool keepPasswordGivenAtConnect(const QString& password);

    // Null here means unset, a difference asDictionary() gives up by turning null into "".
    QString apn() const { return f_.apn; }
    void setApn(const QString& value) { assign(f_.apn, value); }
    // Independent of askPasswordOnce: this one asks at each connect and is not cleared by an
    // answer, while the map joins the two with "or".
    bool askPassword() const { return f_.askPassword; }
    void setAskPassword(bool value) { assign(f_.askPassword, value); }
    bool askPasswordOnce() const { return f_.askPasswordOnce; }
    // Setting true begins the wait that keepPasswordGivenAtConnect(), or a differing password in
    // setFields(), ends.
    void setAskPasswordOnce(bool value) { assign(f_.askPasswordOnce, value); }
    QString login() const { return f_.login; }
    void setLogin(const QString& value) { assign(f_.login, value); }
    QString password() const { return f_.password; }
    // Takes clear text and changes the password alone; unlike setFields(), it leaves
    // askPasswordOnce as it is.
    void setPassword(const QString& value) { assign(f_.password, value); }
    QString primaryDNS() const { return f_.primaryDNS; }
    void setPrimaryDNS(const QString& value) { assign(f_.primaryDNS, value); }
    // Separate from the per-protocol hosts: kProxyFields has no entry for it, so
    // setProxyAddressAt() cannot reach it and asDictionary() does not read it.
    QString proxyAddress() const { return f_.proxyAddress; }
    void setProxyAddress(const QString& value) { assign(f_.proxyAddress, value); }
    int proxyPort() const { return f_.proxyPort; }
    // Stored as given, without a range check; 0 or less counts as no port.
    void setProxyPort(int value) { assign(f_.proxyPort, value); }
    QString searchDomains() const { return f_.searchDomains; }
    void setSearchDomains(const QString& value) { assign(f_.searchDomains, value); }
    QString secondaryDNS() const { return f_.secondaryDNS; }
    void setSecondaryDNS(const QString& value) { assign(f_.secondaryDNS, value); }
    QString selectionCriteria() const { return f_.selectionCriteria; }
    // The exact text "default" makes this the principal sub-profile if no earlier one has it, so a
    // change here can alter what KVProfilev2::subProfile() answers.
    void setSelectionCriteria(const QString& value) { assign(f_.selectionCriteria, value); }
    // The accessors run http, ftp, https, but kProxyFields runs http, https, ftp: index 1 is https
    // and index 2 is ftp.
    QString httpProxyAddress() const { return f_.httpProxyAddress; }
    void setHttpProxyAddress(const QString& value) { assign(f_.httpProxyAddress, value); }
    int httpProxyPort() const { return f_.httpProxyPort; }
    void setHttpProxyPort(int value) { assign(f_.httpProxyPort, value); }
    QString ftpProxyAddress() const { return f_.ftpProxyAddress; }
    void setFtpProxyAddress(const QString& value) { assign(f_.ftpProxyAddress, value); }
    int ftpProxyPort() const { return f_.ftpProxyPort; }
    void setFtpProxyPort(int value) { assign(f_.ftpProxyPort, value); }
    QString httpsProxyAddress() const { return f_.httpsProxyAddress; }
    void setHttpsProxyAddress(const QString& value) { assign(f_.httpsProxyAddress, value); }
    int httpsProxyPort() const { return f_.httpsProxyPort; }
    void setHttpsProxyPort(int value) { assign(f_.httpsProxyPort, value); }
    QString socksProxyAddress() const { return f_.socksProxyAddress; }
    void setSocksProxyAddress(const QString& value) { assign(f_.socksProxyAddress, value); }
    int socksProxyPort() const { return f_.socksProxyPort; }
    void setSocksProxyPort(int value) { assign(f_.socksProxyPort, value); }
    QString rtspProxyAddress() const { return f_.rtspProxyAddress; }
    void setRtspProxyAddress(const QString& value) { assign(f_.rtspProxyAddress, value); }
    int rtspProxyPort() const { return f_.rtspProxyPort; }
    void setRtspProxyPort(int value) { assign(f_.rtspProxyPort, value); }
    QString gopherProxyAddress() const { return f_.gopherProxyAddress; }
    void setGopherProxyAddress(const QString& value) { assign(f_.gopherProxyAddress, value); }
    int gopherProxyPort() const { return f_.gopherProxyPort; }
    void setGopherProxyPort(int value) { assign(f_.gopherProxyPort, value); }
    bool useFTPPassiveMode() const { return f_.useFTPPassiveMode; }
    void setUseFTPPassiveMode(bool value) { assign(f_.useFTPPassiveMode, value); }
    bool useBypassLocalAddresses() const { return f_.useBypassLocalAddresses; }
    void setUseBypassLocalAddresses(bool value) { assign(f_.useBypassLocalAddresses, value); }
    QString bypassLocalAddresses() const { return f_.bypassLocalAddresses; }
    void setBypassLocalAddresses(const QString& value) { assign(f_.bypassLocalAddresses, value); }
    bool sameProxyConfiguration() const { return f_.sameProxyConfiguration; }
    // Records the choice only; no host or port is copied from one protocol to another.
    void setSameProxyConfiguration(bool value) { assign(f_.sameProxyConfiguration, value); }
    bool useDNS() const { return f_.useDNS; }
    // True means the servers typed by the user: the XML writes it as manual-dns-server, the map as
    // its inverse under the automatic DNS key.
    void setUseDNS(bool value) { assign(f_.useDNS, value); }
    bool useProxy() const { return f_.useProxy; }
    // Turning the proxy off keeps the hosts and ports, which stay in the map beside the false
    // flag.
    void setUseProxy(bool value) { assign(f_.useProxy, value); }

    // The host and port of the proxy protocol at `index` in
    // sysconfig::kProxyProtocols.
    void setProxyAddressAt(std::size_t index, const QString& address) {
        // `index` must be below sysconfig::kProxyProtocolCount, as nothing checks it here. Index 2
        // reaches ftpProxyAddress, the same member setFtpProxyAddress() writes.
        assign(f_.*kProxyFields[index].address, address);
    }
    void setProxyPortAt(std::size_t index, int port) { assign(f_.*kProxyFields[index].port, port); }

  signals:
    // Carries no hint of which setting changed, so a listener has to reread what it shows. A
    // binding to one property is also notified when another changes.
    void changed();

  private:
    // `field` must be a member of f_; T is deduced from both arguments, so their types have to
    // match exactly.
    template <typename T>
    void assign(T& field, const T& value) {
        // Stops a control that writes back the value it was just notified of from looping. For
        // QString, null equals empty, so assigning "" to an unset text leaves it null and emits
        // nothing.
        if (field == value) return;
        field = value;
        emit changed();
    }

    KVSubProfileFields f_;
};
