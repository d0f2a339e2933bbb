/*
 * Answers the per-operator questions from the regional document. Each query asks the virtual
 * regionalDocument() for it, finds elements by name through a cached index and reads their
 * attributes or text through views. Without a document the lookups come back empty and the queries
 * fall to their defaults, which are not uniform: some switches are then on, others off, and texts
 * are either empty or have no value. Many queries chain calls on a view without testing it, so an
 * empty view has to answer with nothing. The index is the only state kept here, and a mutex guards
 * it.
 */
#include "PultaroApp/regional/KVRegionalQueries.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "PultaroApp/regional/RegionalValues.h"
#include "PultaroApp/regional/XmlTree.h"
#include "logcore/LCLogMacros.h"
#include "platform/plist/QuotedName.h"

using pn::regional::containsOne;
using pn::regional::leadingInteger;

namespace {

// A text of the document for a log line: escaped and cut short.
QByteArray printable(const std::optional<QString>& text) {
    // Keeps a missing text apart from an empty one in the log.
    if (!text) return QByteArray("(null)");
    // Held in a local because the string_view passed on points into its bytes.
    const QByteArray utf8 = text->toUtf8();
    return QByteArray::fromStdString(plist::quotedName(std::string_view(utf8.constData(), utf8.size())));
}

QByteArray printable(const XmlElementView& element) {
    return printable(element ? std::optional<QString>(element.stringValue()) : std::nullopt);
}

// The text of the first `child` inside the first `container`.
std::optional<QString> textInside(const XmlElementView& container, const char* child) {
    // No value means that there is no such element; one that is present but empty gives an empty
    // text, and callers can tell the two apart.
    XmlElementView element = container.firstDescendantNamed(child);
    if (!element) return std::nullopt;
    return element.stringValue();
}

// The values of `attribute` on every `element` inside `container`, in order.
QStringList attributeValuesInside(const XmlElementView& container, const char* element,
                                  const char* attribute) {
    // Elements without the attribute are skipped, so a position in the result need not be the
    // element's position in the document. isActiveAlarm(), isActiveLog() and sendingLogAddress()
    // count these values, not the elements.
    QStringList values;
    for (const XmlElementView& e : container.descendantsNamed(element)) {
        if (auto value = e.attribute(attribute)) values.append(*value);
    }
    return values;
}

// The value of `attribute` on the first `element` that has it.
std::optional<QString> firstAttributeValue(const std::vector<XmlElementView>& elements,
                                           const char* attribute) {
    for (const XmlElementView& e : elements) {
        if (auto value = e.attribute(attribute)) return value;
    }
    return std::nullopt;
}

}  // namespace

// Each element of one document under its name, in document order; made
// again when another document is loaded. Queries may come from any thread.
class KVRegionalQueries::ElementIndex {
  public:
    // The document must not be null, as it is dereferenced when the index is built. The list is
    // returned as a copy, so the caller can go through it after the lock is released, even if
    // another thread then rebuilds the index.
    std::vector<pugi::xml_node> named(const std::shared_ptr<const pugi::xml_document>& document,
                                      const char* name) {
        std::lock_guard lock(mutex_);
        // The weak_ptr neither keeps an old document alive nor mistakes a new one for it. Once the
        // old one is gone, lock() gives null, which differs from the document passed in, so the
        // index is rebuilt even if the new document lies at the same address.
        if (indexed_.lock() != document) {
            byName_.clear();
            pn::xmltree::forEachDescendant(*document, {}, [this](pugi::xml_node node) {
                // The first appearance of a name creates its list, and appending keeps the order
                // of the walk, on which firstNamed() relies when it takes the front.
                byName_[node.name()].push_back(node);
                return true;
            });
            // Set only after the walk has finished, so a walk broken off by an exception is not
            // taken for a complete index.
            indexed_ = document;
        }
        const auto found = byName_.find(name);
        return found != byName_.end() ? found->second : std::vector<pugi::xml_node>{};
    }

  private:
    std::mutex mutex_;
    std::weak_ptr<const pugi::xml_document> indexed_;
    // The nodes are handles into the document and own nothing. They may be used only while that
    // document is alive, which the caller's shared_ptr ensures.
    std::unordered_map<std::string, std::vector<pugi::xml_node>> byName_;
};

KVRegionalQueries::KVRegionalQueries() : index_(std::make_unique<ElementIndex>()) {}

KVRegionalQueries::~KVRegionalQueries() = default;

// One shared_ptr serves both the lookup and the views, so they refer to the same document
// throughout. The call to regionalDocument() can itself load the document, and in
// KVRegionalMananager it can also present the load error.
std::vector<XmlElementView> KVRegionalQueries::allNamed(const char* name) const {
    std::shared_ptr<const pugi::xml_document> document = regionalDocument();
    std::vector<XmlElementView> found;
    if (!document) return found;
    for (pugi::xml_node node : index_->named(document, name)) found.emplace_back(document, node);
    return found;
}

// An unknown name ends in a view with a null node and a missing document in a default view;
// callers treat the two alike.
XmlElementView KVRegionalQueries::firstNamed(const char* name) const {
    std::shared_ptr<const pugi::xml_document> document = regionalDocument();
    if (!document) return {};
    const std::vector<pugi::xml_node> nodes = index_->named(document, name);
    return {document, nodes.empty() ? pugi::xml_node() : nodes.front()};
}

// Both attributes must match on the same element. With service.prepay.de asked for, a prepay
// service of class service.prepay.cz is passed over and the search goes on.
XmlElementView KVRegionalQueries::firstServiceWith(const char* id, const char* cls) const {
    for (const XmlElementView& service : allNamed("service")) {
        if (service.attribute("id") == id && service.attribute("class") == cls) return service;
    }
    return {};
}

// Documents and templates.

std::vector<XmlElementView> KVRegionalQueries::favouritesXMLElements(bool wantDefault) const {
    std::vector<XmlElementView> lists = allNamed("favorite-list");
    if (lists.empty()) return {};
    // The first list's own name decides, so a list without a name cannot
    // shift another list's name onto it.
    std::optional<QString> firstName = lists.front().attribute("name");
    LC_LOG_VERBOSE("Type1 %s", printable(firstName).constData());
    const bool firstIsDefault = firstName && firstName->contains("default", Qt::CaseInsensitive);
    // Works on the first two lists only. If the first is named Default, a request for the default
    // gives 0 and the other request gives 1; if it has another name or none, the results are
    // swapped.
    const std::size_t wanted = (wantDefault == firstIsDefault) ? 0 : 1;
    // With a single list one of the two requests finds nothing and gets an empty vector, not the
    // wrong list.
    if (wanted >= lists.size()) return {};
    return {lists[wanted]};
}

// Counts the favorite elements of the whole document, across their lists: true takes the first and
// false the second. Without one at that position the view is empty.
XmlElementView KVRegionalQueries::favouriteTemplateXMLElement(bool first) const {
    std::vector<XmlElementView> favourites = allNamed("favorite");
    const std::size_t wanted = first ? 0 : 1;
    return wanted < favourites.size() ? favourites[wanted] : XmlElementView();
}

std::vector<XmlElementView> KVRegionalQueries::alertXMLElements() const { return allNamed("monthly-limits"); }

std::vector<XmlElementView> KVRegionalQueries::alertXMLElementsRoaming() const {
    return allNamed("monthly-roaming-limits");
}

std::vector<XmlElementView> KVRegionalQueries::profilesXMLElements() const {
    return allNamed("wwan-connection");
}

XmlElementView KVRegionalQueries::profileTemplateXMLElement() const { return firstNamed("wwan-prototype"); }

// Gives all traffic elements, whereas isAlertsAvailable() and isTrafficBarAvailable() look only at
// the first.
std::vector<XmlElementView> KVRegionalQueries::billingDayXMLElements() const { return allNamed("traffic"); }

XmlElementView KVRegionalQueries::billingDayTemplateXMLElement() const { return firstNamed("billing-day"); }

std::vector<XmlElementView> KVRegionalQueries::wifiProfileXMLElements() const {
    std::vector<XmlElementView> profiles;
    for (const XmlElementView& connection : allNamed("wifi-connection")) {
        // Takes only direct children, so a profile nested deeper in the connection is not listed.
        for (const XmlElementView& profile : connection.childElementsNamed("profile"))
            profiles.push_back(profile);
    }
    return profiles;
}

// Switches and policies.

bool KVRegionalQueries::isDefaultUser() const {
    // The first user-profile that has a name decides, even if a later one is the default. The name
    // need only contain the word, in upper or lower case, so DefaultUser counts.
    std::optional<QString> name = firstAttributeValue(allNamed("user-profile"), "name");
    LC_LOG_VERBOSE("Type %s", printable(name).constData());
    return name && name->contains("default", Qt::CaseInsensitive);
}

bool KVRegionalQueries::isDefaultCheckForUpdates() const {
    std::optional<QString> available = firstAttributeValue(allNamed("news"), "available");
    LC_LOG_VERBOSE("Type %s", printable(available).constData());
    return available && containsOne(*available);
}

bool KVRegionalQueries::isDefaultCheckPolicy(const QString& name) const {
    // Name and value are read from the same policy element: pairing two
    // separate lists by position goes wrong as soon as one policy lacks a value.
    for (const XmlElementView& policy : firstNamed("policies").descendantsNamed("policy")) {
        if (policy.attribute("name") == name) {
            // The first policy of this name settles the answer: without a value it is off, and a
            // later one of the same name is not consulted. An unknown name is off too.
            std::optional<QString> value = policy.attribute("value");
            return value && containsOne(*value);
        }
    }
    return false;
}

// A document without this service leaves guardis available. One that has it must not set
// install-status to 0 and must also give a url-guardis; a service with status 1 but no such
// address is not available.
bool KVRegionalQueries::isAvailableGuardis() const {
    XmlElementView service = firstServiceWith("guardis", "service.guardis");
    if (!service) return true;
    if (service.attribute("install-status") == QStringLiteral("0")) return false;
    return service.textForUniqueChildNamed("url-guardis").has_value();
}

// On unless the document says otherwise: a missing traffic element, one without attributes and one
// without alerts-available all mean yes. Only a value that reads as the number 0 switches the
// alerts off.
bool KVRegionalQueries::isAlertsAvailable() const {
    XmlElementView traffic = firstNamed("traffic");
    if (!traffic || !traffic.hasAttributes()) return true;
    std::optional<QString> available = traffic.attribute("alerts-available");
    return !available || leadingInteger(*available) != 0;
}

// Differs from isAlertsAvailable() when traffic has attributes but lacks the one asked for. An
// element with nothing but alerts-available set to 1 has alerts, yet no traffic bar.
bool KVRegionalQueries::isTrafficBarAvailable() const {
    XmlElementView traffic = firstNamed("traffic");
    if (!traffic || !traffic.hasAttributes()) return true;
    std::optional<QString> available = traffic.attribute("available");
    return available && leadingInteger(*available) != 0;
}

// Off by default: a missing element or attribute gives false.
bool KVRegionalQueries::notifySMSAvailable() const {
    std::optional<QString> available = firstNamed("notify-sms").attribute("available");
    return available && leadingInteger(*available) != 0;
}

bool KVRegionalQueries::isActiveAlarm(bool home, const QString& amount) const {
    if (!isAlertsAvailable()) return false;
    XmlElementView list = firstNamed(home ? "alert-list" : "alert-roaming-list");
    QStringList active = attributeValuesInside(list, "alert", "active");
    // The index below can reach 3, so fewer than four values mean no active alarm instead of a
    // read past the end.
    if (active.size() < 4) return false;
    // The alerts are told apart by position alone: 100 is the first, 90 the second, 75 the third,
    // and any other amount takes the fourth. The document must list them in that order. With the
    // active values 1, 0, 1, 1 the amount 90 is off and the others are on.
    qsizetype index = 3;
    if (amount == "100") {
        index = 0;
    } else if (amount == "90") {
        index = 1;
    } else if (amount == "75") {
        index = 2;
    }
    return containsOne(active[index]);
}

bool KVRegionalQueries::isActiveLog() const {
    QStringList available = attributeValuesInside(firstNamed("log"), "sending", "available");
    // Asks for exactly one value: with none, or with several that might disagree, logging is off.
    return available.size() == 1 && containsOne(available.front());
}

bool KVRegionalQueries::regionalZORVShowWarning() const {
    // Comparing an optional with a text is false when there is no value, so a missing element
    // needs no test of its own.
    return textInside(firstNamed("zorv"), "show-warning") == QStringLiteral("1");
}

bool KVRegionalQueries::isFerrowAvailable() const {
    // The text must be exactly 1. A value of 2 is not enough here, though it would be for
    // notifySMSAvailable(), which accepts any number but 0.
    return firstNamed("ferrow").attribute("available") == QStringLiteral("1");
}

// 0 means that the document names no domain. Any text other than cs and ps gives 3, also an empty
// one or one in capitals.
int KVRegionalQueries::defaultDeviceDomain() const {
    std::optional<QString> domain = textInside(firstNamed("device"), "domain");
    if (!domain) return 0;
    if (*domain == "cs") return 1;
    if (*domain == "ps") return 2;
    return 3;
}

// Addresses and texts.

QString KVRegionalQueries::appName() const {
    QString name = textInside(firstNamed("profile-info"), "app-name").value_or(QString(""));
    // "<name> Latam" loses the word and the character before it; a name that
    // begins with the word has nothing before it to cut and stays whole.
    const qsizetype at = name.indexOf(QStringLiteral("Latam"));
    // In "Abcd Latam" the word starts at 5, so the name is cut to 4 characters and becomes "Abcd";
    // whatever follows the word goes as well. Without the word the index is -1 and the name stays
    // whole.
    if (at > 0) name.truncate(at - 1);
    return name;
}

// Like the other queries here that return a plain QString, this gives an empty text both for a
// missing element and for an empty one. Queries that return an optional keep the difference.
QString KVRegionalQueries::selfcareUrl() const {
    return textInside(firstNamed("client-info"), "selfcare-url").value_or(QString(""));
}

QString KVRegionalQueries::helpurl() const {
    XmlElementView element = firstNamed("client-info").firstDescendantNamed("support-url");
    LC_LOG_VERBOSE(" %s", printable(element).constData());
    return element ? element.stringValue() : QString("");
}

QString KVRegionalQueries::helpphone() const {
    XmlElementView element = firstNamed("client-info").firstDescendantNamed("help-phone");
    LC_LOG_VERBOSE(" %s", printable(element).constData());
    return element ? element.stringValue() : QString("");
}

QString KVRegionalQueries::userdetailsURL() const {
    XmlElementView element = firstNamed("mydetails").firstDescendantNamed("url");
    LC_LOG_VERBOSE(" %s", printable(element).constData());
    return element ? element.stringValue() : QString("");
}

QString KVRegionalQueries::dockappearance() const {
    return textInside(firstNamed("dock"), "appearance").value_or(QString(""));
}

QString KVRegionalQueries::dockstatus() const {
    return textInside(firstNamed("dock"), "status").value_or(QString(""));
}

QString KVRegionalQueries::wifiurl() const {
    return textInside(firstNamed("coverage"), "wifi-url").value_or(QString(""));
}

std::optional<QString> KVRegionalQueries::newsMacUrl() const {
    // Only the first news element is searched, and the first url in it marked mac wins; addresses
    // for other systems are passed over.
    for (const XmlElementView& url : firstNamed("news").descendantsNamed("url")) {
        if (url.attribute("os") == QStringLiteral("mac")) return url.stringValue();
    }
    return std::nullopt;
}

std::optional<QString> KVRegionalQueries::regionalZORVUrl() const {
    return textInside(firstNamed("zorv"), "url");
}

std::optional<QString> KVRegionalQueries::defaultNetworkTechnology() const {
    return textInside(firstNamed("device"), "mode");
}

std::optional<QString> KVRegionalQueries::guardisUrl() const {
    return firstServiceWith("guardis", "service.guardis").textForUniqueChildNamed("url-guardis");
}

std::optional<QString> KVRegionalQueries::prepayDEUrl() const {
    return firstServiceWith("prepay", "service.prepay.de").textForUniqueChildNamed("adv-url");
}

QString KVRegionalQueries::sendingLogAddress() const {
    QStringList addresses = attributeValuesInside(firstNamed("log"), "sending", "address");
    // Follows the rule of isActiveLog(): with two addresses none is picked and the answer is
    // empty.
    return addresses.size() == 1 ? addresses.front() : QString("");
}

// Has three outcomes: an empty text without a prepay element, no value when the element lacks the
// method attribute, and otherwise the attribute itself.
std::optional<QString> KVRegionalQueries::prepayMethod() const {
    XmlElementView prepay = firstNamed("prepay");
    if (!prepay) return QString("");
    return prepay.attribute("method");
}

QString KVRegionalQueries::prepayUrlUnderPrepayMethod() const {
    return textInside(firstNamed("prepay"), "url").value_or(QString(""));
}

int KVRegionalQueries::dockItemsSize() const {
    std::optional<QString> size = firstNamed("launcher").attribute("size");
    if (!size) return 0;
    // Clamped while still 64 bits wide, since a plain cast could wrap: 9999999999 becomes INT_MAX,
    // not some unrelated number. A negative size is passed on as it is.
    return static_cast<int>(std::clamp<std::int64_t>(leadingInteger(*size), INT_MIN, INT_MAX));
}

// SMS settings.

QMap<QString, QString> KVRegionalQueries::loadSMSCFromXml(const XmlElementView& element) const {
    QMap<QString, QString> centres;
    for (const XmlElementView& smsc : element.descendantsNamed("smsc")) {
        // Inserting replaces, so of two centres with the same type the later one stays. A centre
        // without a type has no key and is left out.
        if (auto type = smsc.attribute("type")) centres.insert(*type, smsc.stringValue());
    }
    return centres;
}

// No value means that there is no pop-up-sms element, an empty list that it is switched off.
// Callers should not merge the two cases.
std::optional<QStringList> KVRegionalQueries::parseSpecialNumbers(const XmlElementView& element) const {
    XmlElementView popUp = element.firstDescendantNamed("pop-up-sms");
    if (!popUp) return std::nullopt;
    if (leadingInteger(popUp.attribute("available").value_or(QString())) == 0) return QStringList();
    return popUp.textForMultipleChildsNamed("number");
}

// Only the exact text 00 selects methodGSM7; any other encoding, also an empty one, reads
// methodUCS2.
std::optional<QString> KVRegionalQueries::deliveryNotificationMethodForEncoding(
    const QString& encoding) const {
    return firstNamed("notify-sms").attribute(encoding == "00" ? "methodGSM7" : "methodUCS2");
}

// Given as the document writes it, which should be with a leading "+": smsServiceSettingsFromXml()
// cuts off the first character without looking at it, turning +44 into 44.
std::optional<QString> KVRegionalQueries::countryCode() const {
    return firstNamed("phone-number").textForUniqueChildNamed("country-code");
}

std::optional<QString> KVRegionalQueries::phoneRegex() const {
    return firstNamed("phone-number").textForUniqueChildNamed("match");
}

std::optional<QString> KVRegionalQueries::phoneFormat() const {
    return firstNamed("phone-number").textForUniqueChildNamed("format");
}

QStringList KVRegionalQueries::hotspotPartnerHostSuffixes() const {
    QStringList suffixes;
    for (const QString& text : firstNamed("hotspot-login").textForMultipleChildsNamed("partner-host-suffix")) {
        const QString suffix = text.trimmed().toLower();
        // An empty suffix ends every host name, so a blank entry would match all hosts and is
        // dropped.
        if (!suffix.isEmpty()) suffixes << suffix;
    }
    return suffixes;
}

QStringList KVRegionalQueries::ownNumberSenders(const XmlElementView& element) const {
    return element.firstDescendantNamed("own-number-query").textForMultipleChildsNamed("number");
}

std::optional<QString> KVRegionalQueries::ownNumberQueryText(const XmlElementView& element) const {
    return element.firstDescendantNamed("own-number-query").attribute("text");
}

QStringList KVRegionalQueries::silentFlashSenders(const XmlElementView& element) const {
    return element.firstDescendantNamed("silent-flash-senders").textForMultipleChildsNamed("number");
}

// Draws on two places. Message centres, special numbers, senders and the query text come from the
// service element passed in; the app name, country code, phone patterns and notification switch
// are looked up elsewhere in the document.
SmsServiceSettings KVRegionalQueries::smsServiceSettingsFromXml(const XmlElementView& element,
                                                                bool installed) const {
    SmsServiceSettings settings;
    settings.smsc = loadSMSCFromXml(element);
    // Stays optional, so that a missing pop-up-sms is still distinct from one switched off.
    settings.specialNumbers = parseSpecialNumbers(element);
    settings.ownNumberSenders = ownNumberSenders(element);
    settings.ownNumberQueryText = ownNumberQueryText(element).value_or(QString());
    settings.silentFlashSenders = silentFlashSenders(element);
    settings.allowPrepay = subZone() != "gb";
    settings.installedByDefault = installed;
    settings.title = appName();
    settings.subzone = subZone();
    // The service wants the code without its leading "+"; an empty or
    // missing code stays empty.
    settings.countryCode = countryCode().value_or(QString()).mid(1);
    settings.phoneRegex = phoneRegex();
    settings.phoneFormat = phoneFormat();
    // In cz this stays off even when the document offers it.
    settings.deliveryNotificationAvailable = notifySMSAvailable() && subZone() != "cz";
    return settings;
}

std::optional<SmsServiceSettings> KVRegionalQueries::smsServiceSettings() const {
    for (const XmlElementView& service : allNamed("service")) {
        // A url-launcher with the id sms is passed over, because createServiceWithId() makes a
        // launcher of it and not the SMS service.
        if (service.attribute("id") != QStringLiteral("sms") ||
            service.attribute("class") == QStringLiteral("url-launcher"))
            continue;
        const std::int64_t status = leadingInteger(service.attribute("install-status").value_or(QString()));
        // The first SMS element settles the matter: if its status is 0, the search ends there and
        // a later one is not tried.
        if (status <= 0) return std::nullopt;
        // 1 offers the service, anything above also installs it by default.
        return smsServiceSettingsFromXml(service, status >= 2);
    }
    return std::nullopt;
}

// Launcher and services.

QStringList KVRegionalQueries::launcherItemIds() const {
    QStringList ids;
    for (const XmlElementView& item : firstNamed("launcher").descendantsNamed("item")) {
        std::optional<QString> id = item.attribute("id");
        if (!id) continue;
        // Prefixed wifi ids all become plain wifi, so two of them put wifi into the list twice.
        ids.append(id->startsWith(QLatin1String(kWifiServicePrefix)) ? QStringLiteral("wifi") : *id);
    }
    return ids;
}

std::vector<XmlElementView> KVRegionalQueries::serviceXMLElements() const { return allNamed("service"); }

// Fixed answers.

QStringList KVRegionalQueries::techPriorities() { return {"LAN", "WI-FI", "WWAN"}; }

// Accepts exactly eleven characters, 07 followed by nine digits: 07000000000 passes, while
// 0700000000 is one short and 0700000000a ends in a letter. Spaces or a country code make it fail.
bool KVRegionalQueries::isValidDetail(const QString& text) {
    if (text.size() != 11 || !text.startsWith(QStringLiteral("07"))) return false;
    for (QChar c : text) {
        // Compared with the characters 0 to 9 directly, because QChar::isDigit() also accepts the
        // decimal digits of other scripts.
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}
