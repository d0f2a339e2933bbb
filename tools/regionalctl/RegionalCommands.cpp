/*
 * Answers named queries from a table. Each row of kCommands holds a name, a hint for its
 * arguments, a function that asks the KVRegionalQueries object and formats the result, and the
 * number of arguments. answerQuery splits the query text, finds the row, checks the number and
 * calls the function. The row functions index their arguments without a check, so a caller that
 * uses the table directly must pass exactly argumentCount of them.
 */
#include "RegionalCommands.h"

namespace regionalctl {

namespace {

QString yesNo(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }

// Keeps an absent value apart from one that is present but empty, which prints as empty text.
QString text(const std::optional<QString>& value) { return value ? *value : QStringLiteral("(nil)"); }

// The items a and b give ["a", "b"], and an empty list gives []. Quotes inside an item are not
// escaped.
QString quoted(const QStringList& list) {
    QStringList items;
    for (const QString& item : list) items.append('"' + item + '"');
    return '[' + items.join(", ") + ']';
}

QString element(const XmlElementView& e) {
    return e ? QString::fromStdString(e.toXml()) : QStringLiteral("(nil)");
}

// The count comes first, then each element starts on a new line. An empty list gives "0
// element(s)" with no line break after it.
QString elements(const std::vector<XmlElementView>& list) {
    QStringList items;
    for (const XmlElementView& e : list) items.append(element(e));
    return QStringLiteral("%1 element(s)").arg(list.size()) +
           (items.isEmpty() ? QString() : '\n' + items.join('\n'));
}

// The comparison is exact and case-sensitive. Anything else counts as false, so "no", "roaming",
// "Yes" and a misspelt word all give the same answer.
bool flag(const QString& argument) { return argument == "yes" || argument == "home" || argument == "1"; }

// The first service element with that id, for the SMS settings queries.
XmlElementView service(const KVRegionalQueries& q, const QString& id) {
    for (const XmlElementView& s : q.serviceXMLElements()) {
        if (s.attribute("id") == id) return s;
    }
    // An unknown id gives an empty view that the rows pass on to the query, so it is not reported
    // as an error by answerQuery.
    return {};
}

using Args = const QStringList&;
using Q = const KVRegionalQueries&;

// A row without a last number takes the default argumentCount of 0. That number must cover the
// highest index its function uses: isActiveAlarm reads a[0] and a[1] and so has 2. The functions
// are plain pointers, so the lambdas cannot capture anything. Lookup stops at the first matching
// name, which means a second row of the same name would not be reached through answerQuery.
const std::vector<RegionalCommand> kCommands = {
    {"zone", "", [](Q q, Args) { return q.zone(); }},
    {"subZone", "", [](Q q, Args) { return q.subZone(); }},
    {"favouritesXMLElements", "yes|no",
     [](Q q, Args a) { return elements(q.favouritesXMLElements(flag(a[0]))); }, 1},
    {"favouriteTemplateXMLElement", "yes|no",
     [](Q q, Args a) { return element(q.favouriteTemplateXMLElement(flag(a[0]))); }, 1},
    {"alertXMLElements", "", [](Q q, Args) { return elements(q.alertXMLElements()); }},
    {"alertXMLElementsRoaming", "", [](Q q, Args) { return elements(q.alertXMLElementsRoaming()); }},
    {"profilesXMLElements", "", [](Q q, Args) { return elements(q.profilesXMLElements()); }},
    {"profileTemplateXMLElement", "", [](Q q, Args) { return element(q.profileTemplateXMLElement()); }},
    {"billingDayXMLElements", "", [](Q q, Args) { return elements(q.billingDayXMLElements()); }},
    {"billingDayTemplateXMLElement", "", [](Q q, Args) { return element(q.billingDayTemplateXMLElement()); }},
    {"wifiProfileXMLElements", "", [](Q q, Args) { return elements(q.wifiProfileXMLElements()); }},
    {"isDefaultUser", "", [](Q q, Args) { return yesNo(q.isDefaultUser()); }},
    {"isDefaultCheckForUpdates", "", [](Q q, Args) { return yesNo(q.isDefaultCheckForUpdates()); }},
    {"isDefaultCheckPolicy", "name", [](Q q, Args a) { return yesNo(q.isDefaultCheckPolicy(a[0])); }, 1},
    {"isAvailableGuardis", "", [](Q q, Args) { return yesNo(q.isAvailableGuardis()); }},
    {"isAlertsAvailable", "", [](Q q, Args) { return yesNo(q.isAlertsAvailable()); }},
    {"isTrafficBarAvailable", "", [](Q q, Args) { return yesNo(q.isTrafficBarAvailable()); }},
    {"notifySMSAvailable", "", [](Q q, Args) { return yesNo(q.notifySMSAvailable()); }},
    {"isActiveAlarm", "home|roaming,amount",
     [](Q q, Args a) { return yesNo(q.isActiveAlarm(flag(a[0]), a[1])); }, 2},
    {"isActiveLog", "", [](Q q, Args) { return yesNo(q.isActiveLog()); }},
    {"regionalZORVShowWarning", "", [](Q q, Args) { return yesNo(q.regionalZORVShowWarning()); }},
    {"isFerrowAvailable", "", [](Q q, Args) { return yesNo(q.isFerrowAvailable()); }},
    {"defaultDeviceDomain", "", [](Q q, Args) { return QString::number(q.defaultDeviceDomain()); }},
    {"appName", "", [](Q q, Args) { return q.appName(); }},
    {"selfcareUrl", "", [](Q q, Args) { return q.selfcareUrl(); }},
    {"helpurl", "", [](Q q, Args) { return q.helpurl(); }},
    {"helpphone", "", [](Q q, Args) { return q.helpphone(); }},
    {"userdetailsURL", "", [](Q q, Args) { return q.userdetailsURL(); }},
    {"dockappearance", "", [](Q q, Args) { return q.dockappearance(); }},
    {"dockstatus", "", [](Q q, Args) { return q.dockstatus(); }},
    {"wifiurl", "", [](Q q, Args) { return q.wifiurl(); }},
    {"newsMacUrl", "", [](Q q, Args) { return text(q.newsMacUrl()); }},
    {"regionalZORVUrl", "", [](Q q, Args) { return text(q.regionalZORVUrl()); }},
    {"defaultNetworkTechnology", "", [](Q q, Args) { return text(q.defaultNetworkTechnology()); }},
    {"guardisUrl", "", [](Q q, Args) { return text(q.guardisUrl()); }},
    {"prepayDEUrl", "", [](Q q, Args) { return text(q.prepayDEUrl()); }},
    {"sendingLogAddress", "", [](Q q, Args) { return q.sendingLogAddress(); }},
    {"prepayMethod", "", [](Q q, Args) { return text(q.prepayMethod()); }},
    {"prepayUrlUnderPrepayMethod", "", [](Q q, Args) { return q.prepayUrlUnderPrepayMethod(); }},
    {"dockItemsSize", "", [](Q q, Args) { return QString::number(q.dockItemsSize()); }},
    {"loadSMSCFromXml", "service-id",
     [](Q q, Args a) {
         // Gives the pairs as {key=value, key=value} in the container's own order, and {} when
         // there are none.
         QStringList entries;
         const auto centres = q.loadSMSCFromXml(service(q, a[0]));
         for (auto it = centres.begin(); it != centres.end(); ++it)
             entries.append(it.key() + '=' + it.value());
         return '{' + entries.join(", ") + '}';
     },
     1},
    {"parseSpecialNumbers", "service-id",
     [](Q q, Args a) {
         // text() takes only a single string, so the absent case is handled here: no value gives
         // "(nil)", while an empty list gives "[]".
         const auto numbers = q.parseSpecialNumbers(service(q, a[0]));
         return numbers ? quoted(*numbers) : QStringLiteral("(nil)");
     },
     1},
    {"ownNumberSenders", "service-id", [](Q q, Args a) { return quoted(q.ownNumberSenders(service(q, a[0]))); },
     1},
    {"ownNumberQueryText", "service-id", [](Q q, Args a) { return text(q.ownNumberQueryText(service(q, a[0]))); },
     1},
    {"silentFlashSenders", "service-id",
     [](Q q, Args a) { return quoted(q.silentFlashSenders(service(q, a[0]))); }, 1},
    {"deliveryNotificationMethodForEncoding", "encoding",
     [](Q q, Args a) { return text(q.deliveryNotificationMethodForEncoding(a[0])); }, 1},
    {"countryCode", "", [](Q q, Args) { return text(q.countryCode()); }},
    {"phoneRegex", "", [](Q q, Args) { return text(q.phoneRegex()); }},
    {"phoneFormat", "", [](Q q, Args) { return text(q.phoneFormat()); }},
    {"launcherItemIds", "", [](Q q, Args) { return quoted(q.launcherItemIds()); }},
    {"isDAX", "", [](Q q, Args) { return yesNo(q.isDAX()); }},
    {"isLATAM", "", [](Q q, Args) { return yesNo(q.isLATAM()); }},
    {"isRoviDU", "", [](Q q, Args) { return yesNo(q.isRoviDU()); }},
    {"isKyraUK", "", [](Q q, Args) { return yesNo(q.isKyraUK()); }},
    {"isZodaZO", "", [](Q q, Args) { return yesNo(q.isZodaZO()); }},
    {"isTarvo", "", [](Q q, Args) { return yesNo(q.isTarvo()); }},
    {"isDE", "", [](Q q, Args) { return yesNo(q.isDE()); }},
    {"techPriorities", "", [](Q, Args) { return quoted(KVRegionalQueries::techPriorities()); }},
    {"isValidDetail", "text", [](Q, Args a) { return yesNo(KVRegionalQueries::isValidDetail(a[0])); }, 1},
};

}  // namespace

// The table is built during static initialisation, so static initialisers in other source files
// must not rely on it being ready.
const std::vector<RegionalCommand>& regionalCommands() { return kCommands; }

std::optional<QString> answerQuery(const KVRegionalQueries& queries, const QString& query, QString& error) {
    // Only the first "=" separates the name, so an argument may contain more of them.
    // "isActiveAlarm=home,50" has it at index 13 and gives the name isActiveAlarm with the
    // arguments home and 50; "isValidDetail=a=b" gives the single argument a=b.
    const qsizetype equals = query.indexOf('=');
    const QString name = equals < 0 ? query : query.left(equals);
    // Splitting empty text gives one empty item, not none. "zone=" therefore has one argument and
    // is refused, while "isValidDetail=" passes with an empty one. A comma always separates, so no
    // argument can contain one.
    const QStringList arguments = equals < 0 ? QStringList() : query.mid(equals + 1).split(',');
    for (const RegionalCommand& command : kCommands) {
        // Names must match exactly, including case.
        if (command.name != name) continue;
        // This check is what makes the indexing in the row functions valid, so it has to come
        // before the call.
        if (arguments.size() != command.argumentCount) {
            // The first arg() fills both places marked %1. "isActiveAlarm=home" gives
            // "isActiveAlarm takes 2 argument(s): isActiveAlarm=home|roaming,amount".
            error = QStringLiteral("%1 takes %2 argument(s): %1=%3")
                        .arg(name)
                        .arg(command.argumentCount)
                        .arg(command.arguments);
            return std::nullopt;
        }
        return command.answer(queries, arguments);
    }
    error = QStringLiteral("unknown query %1 (--list shows them)").arg(name);
    return std::nullopt;
}

}  // namespace regionalctl
