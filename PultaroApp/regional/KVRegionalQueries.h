#pragma once
// The per-operator questions of the application. Every part that behaves
// differently by operator or country asks one of these instead of reading the
// regional document itself. Each answer comes from the regional document or
// from the zone and subzone; a missing element gives the documented default.
//
// Queries read the loaded document in place; elements are handed out as
// read-only views (XmlElementView), so no caller can change the document.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "PultaroApp/regional/XmlElementView.h"
#include "PultaroApp/regional/ServiceSettings.h"

class KVRegionalQueries {
  public:
    KVRegionalQueries();
    virtual ~KVRegionalQueries();
    KVRegionalQueries(const KVRegionalQueries&) = delete;
    KVRegionalQueries& operator=(const KVRegionalQueries&) = delete;

    // Zone and subzone, lower-cased.
    virtual QString zone() const = 0;
    virtual QString subZone() const = 0;

    // Documents and templates.
    // One `favorite-list`: the default list (its name contains "default", any
    // case; the first list when its name says so, otherwise the second) for
    // true, the other one for false. Empty when the wanted list is missing.
    std::vector<XmlElementView> favouritesXMLElements(bool wantDefault) const;
    // The first `favorite` for true, the second for false.
    XmlElementView favouriteTemplateXMLElement(bool first) const;
    std::vector<XmlElementView> alertXMLElements() const;         // all `monthly-limits`
    std::vector<XmlElementView> alertXMLElementsRoaming() const;  // all `monthly-roaming-limits`
    std::vector<XmlElementView> profilesXMLElements() const;      // all `wwan-connection`, in order
    XmlElementView profileTemplateXMLElement() const;             // first `wwan-prototype`
    std::vector<XmlElementView> billingDayXMLElements() const;    // all `traffic`
    XmlElementView billingDayTemplateXMLElement() const;          // first `billing-day`
    // The `profile` elements of every `wifi-connection`, in order; the Wi-Fi
    // side turns each into a Wi-Fi profile and skips those it cannot read.
    std::vector<XmlElementView> wifiProfileXMLElements() const;

    // Switches and policies.
    bool isDefaultUser() const;
    bool isDefaultCheckForUpdates() const;
    bool isDefaultCheckPolicy(const QString& name) const;
    bool isAvailableGuardis() const;
    bool isAlertsAvailable() const;
    bool isTrafficBarAvailable() const;
    bool notifySMSAvailable() const;
    // `home` picks the home or the roaming alert list; `amount` is "100",
    // "90", "75" or anything else for the fourth alert.
    bool isActiveAlarm(bool home, const QString& amount) const;
    bool isActiveLog() const;
    bool regionalZORVShowWarning() const;
    bool isFerrowAvailable() const;
    int defaultDeviceDomain() const;  // 1 "cs", 2 "ps", 3 other, 0 none

    // Addresses and texts; "" or nullopt when absent, as each one documents.
    QString appName() const;
    QString selfcareUrl() const;
    QString helpurl() const;
    QString helpphone() const;
    QString userdetailsURL() const;
    QString dockappearance() const;
    QString dockstatus() const;
    QString wifiurl() const;
    std::optional<QString> newsMacUrl() const;
    std::optional<QString> regionalZORVUrl() const;
    std::optional<QString> defaultNetworkTechnology() const;
    std::optional<QString> guardisUrl() const;
    std::optional<QString> prepayDEUrl() const;
    QString sendingLogAddress() const;
    std::optional<QString> prepayMethod() const;  // "" without `prepay`, nullopt without the attribute
    QString prepayUrlUnderPrepayMethod() const;
    int dockItemsSize() const;  // 0 without `launcher`
    // The host suffixes of the partner's hotspot portal (`hotspot-login`'s
    // `partner-host-suffix` elements, trimmed and lower-cased, empty ones
    // left out): the hotspot login sends only to https hosts under them.
    // Empty without the element: no hotspot is the partner's.
    QStringList hotspotPartnerHostSuffixes() const;

    // SMS settings.
    QMap<QString, QString> loadSMSCFromXml(const XmlElementView& element) const;
    std::optional<QStringList> parseSpecialNumbers(const XmlElementView& element) const;
    // `encoding` "00" is the GSM 7-bit marker; anything else reads the UCS-2 method.
    std::optional<QString> deliveryNotificationMethodForEncoding(const QString& encoding) const;
    std::optional<QString> countryCode() const;
    std::optional<QString> phoneRegex() const;
    std::optional<QString> phoneFormat() const;
    // The numbers of `own-number-query` inside the service element, in order.
    QStringList ownNumberSenders(const XmlElementView& element) const;
    // Its `text` attribute; nullopt without the element or the attribute.
    std::optional<QString> ownNumberQueryText(const XmlElementView& element) const;
    // The numbers of `silent-flash-senders` inside the service element.
    QStringList silentFlashSenders(const XmlElementView& element) const;
    // Every SMS setting read from one "sms" service element.
    SmsServiceSettings smsServiceSettingsFromXml(const XmlElementView& element, bool installed) const;
    // The settings of the document's first "sms" service (not a URL launcher);
    // nullopt when there is none or its install-status is 0 (not offered).
    std::optional<SmsServiceSettings> smsServiceSettings() const;

    // The launcher's dock item ids in order, each id that begins with
    // kWifiServicePrefix answered as "wifi". Empty without `launcher`.
    QStringList launcherItemIds() const;
    // Every `service` element, in order.
    std::vector<XmlElementView> serviceXMLElements() const;

    // Zone tests and fixed answers.
    bool isDAX() const { return zone() == "dax"; }
    bool isLATAM() const { return zone() == "latam"; }
    bool isRoviDU() const { return zone() == "rovidu"; }
    bool isKyraUK() const { return zone() == "kyrauk"; }
    bool isZodaZO() const { return zone() == "zodazo"; }
    bool isTarvo() const { return subZone() == "tarvo"; }
    bool isDE() const { return isRoviDU() || isTarvo(); }
    static QStringList techPriorities();
    // A UK mobile number: eleven digits beginning with "07".
    static bool isValidDetail(const QString& text);

    // The operator's identifier of its Wi-Fi service; ids that begin with it
    // stand for "wifi" in the launcher and the services.
    static constexpr const char* kWifiServicePrefix = "com.example.pultaro.wifi";

  protected:
    // The loaded document, or nullptr when there is none (queries then answer
    // their defaults).
    virtual std::shared_ptr<const pugi::xml_document> regionalDocument() const = 0;

  private:
    class ElementIndex;

    std::vector<XmlElementView> allNamed(const char* name) const;
    XmlElementView firstNamed(const char* name) const;
    XmlElementView firstServiceWith(const char* id, const char* cls) const;

    // The loaded document's elements by name: a loaded document does not
    // change, and the accounting and the dock ask on every change of the link.
    std::unique_ptr<ElementIndex> index_;
};
