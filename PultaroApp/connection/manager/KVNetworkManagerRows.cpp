// The lists of available networks: WWAN rows for the profiles in the user's
// order, display rows for the available-networks window, and the order of
// the Wi-Fi networks found by a scan.

#include <QHash>
#include <QPointer>
#include <QSet>
#include <algorithm>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "PultaroApp/shell/contracts/KVAvailableNetworksWindowController.h"
#include "logcore/LCLogMacros.h"
#include "sysconfig/ModemScripts.h"

namespace {

const QString kModemScript = QStringLiteral("PNGPRS");
const QString kDefaultSignalImage = QStringLiteral("05_icn_cobertura_3G");
// The width an unconnected row keeps for the connected mark.
const QString kNoMark = QString(8, QLatin1Char(' '));

// Lowers the whole text first, then raises the first character after each white space: "wi-fi ON"
// becomes "Wi-fi On", since a hyphen starts no word.
QString capitalizedWords(const QString& text) {
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

}  // namespace

QString KVNetworkManager::text(const QString& key) const {
    // Without a localizer the key itself is shown.
    return services_.localize ? services_.localize(key) : key;
}

QString KVNetworkManager::appNameTabLabel() const {
    const QString name = services_.appName ? services_.appName() : QString();
    const qsizetype latam = name.indexOf(QLatin1String("Latam"));
    // Keeps what stands before the first "Latam", matched with case, including a space in front of
    // it: "Demo Latam" gives "Demo ".
    return latam < 0 ? name : name.left(latam);
}

// Must be true before rows are built: wwanRowForProfile uses wwanModem_ and orderedProfilesOfUser
// uses profiles_ without a check of their own. A modem with its radio off gives no rows, quietly.
bool KVNetworkManager::canBuildWWANRows() const {
    if (!wwanModem_ || !wwanModem_->isRadioEnabled()) return false;
    if (profiles_ == nullptr) {
        LC_LOG_WARN("ProfileManager is null");
        return false;
    }
    return true;
}

QVariantMap KVNetworkManager::wwanRowForProfile(const KVProfilev2& profile) const {
    // The SIM's context picks the sub-profile. When none fits, the row is still built, with just
    // the keys set below.
    const KVSubProfilev2* subProfile = profile.subProfileForContext(wwanModem_->profileContext());
    QVariantMap row = subProfile ? subProfile->asDictionary() : QVariantMap();
    const QString scriptPath = services_.modemScriptPath.isEmpty()
                                   ? QString::fromStdString(sysconfig::NetPrefShippedModemScriptsFolder()) +
                                         QLatin1Char('/') + kModemScript
                                   : services_.modemScriptPath;
    // These keys go in after the sub-profile's dictionary, so they replace its values of the same
    // name; the row carries the profile's own name, by which connectToProfile looks it up.
    row.insert(QStringLiteral("modemScript"), kModemScript);
    row.insert(QStringLiteral("originalModemScript"), scriptPath);
    row.insert(QStringLiteral("signal"), QString::number(wwanModem_->signalLevel()));
    row.insert(QStringLiteral("technology"), KVWWANTechnology);
    row.insert(pn::request::key(pn::request::kDeviceKey), deviceValue(wwanDevice_.get()));
    row.insert(QStringLiteral("name"), profile.name());
    return row;
}

QVariantMap KVNetworkManager::displayRowForProfile(const KVProfilev2& profile, const QVariantMap& wwanRow) const {
    // The display keys go into a copy, so the row used for dialling stays without them.
    QVariantMap row = wwanRow;
    // The name alone is not enough: actualProfile_ is already set while an attempt is under way,
    // and the active link tells a connected profile from a connecting one.
    const bool connected = wwanDevice_->hasActiveLink() && profile.name() == actualProfile_;
    const QString image = wwanModem_->signalLevelImage();
    row.insert(QStringLiteral("signalImage"), image.isEmpty() ? kDefaultSignalImage : image);
    row.insert(QStringLiteral("alias"), profile.name() + QLatin1Char(' ') + wwanModem_->techLabel());
    // The text of the connected mark; the window draws it (system font, 13 points, black).
    row.insert(QStringLiteral("securityMode"),
               connected ? capitalizedWords(text(QStringLiteral("status.connected"))) + QStringLiteral("   ")
                         : kNoMark);
    row.insert(QStringLiteral("isConnected"), connected);
    const QString tooltip = connected ? QStringLiteral("window.available.networks.network.tooltip.connected")
                                      : QStringLiteral("window.available.networks.network.tooltip.disconnected");
    row.insert(QStringLiteral("tooltip"), pn::fillLocalizedFormat(text(tooltip), {profile.name()}));
    return row;
}

// Names in the order that match no profile are skipped, and profiles missing from the order are
// left out. The pointers don't own the profiles, so they are for use at once, not for keeping.
std::vector<KVProfilev2*> KVNetworkManager::orderedProfilesOfUser() const {
    // One pass over the profiles, then one look-up per name of the order.
    QHash<QString, KVProfilev2*> byName;
    for (const std::shared_ptr<KVProfilev2>& profile : profiles_->profiles()) {
        // Of two profiles with the same name, the first one counts.
        if (profile && !byName.contains(profile->name())) byName.insert(profile->name(), profile.get());
    }
    std::vector<KVProfilev2*> ordered;
    for (const QString& name : profiles_->profilesOrder()) {
        if (KVProfilev2* profile = byName.value(name)) ordered.push_back(profile);
    }
    return ordered;
}

QVariantList KVNetworkManager::lanAvailableNetworks() const {
    // There is a row only while the link is up, which is why "isConnected" is simply true below.
    if (!lanDevice_ || !lanDevice_->hasActiveLink()) return {};
    const QString name = lanDevice_->name();
    return {QVariantMap{{QStringLiteral("name"), name},
                        {QStringLiteral("alias"), name},
                        {QStringLiteral("technology"), KVLANTechnology},
                        {pn::request::key(pn::request::kDeviceKey), deviceValue(lanDevice_.get())},
                        {QStringLiteral("isConnected"), true},
                        {QStringLiteral("tooltip"), text(QStringLiteral("dock.window.status.tooltip.connectedLAN.text"))}}};
}

QVariantList KVNetworkManager::wwanAvailableNetworksOrdered() const {
    QVariantList rows;
    if (!canBuildWWANRows()) return rows;
    for (const KVProfilev2* profile : orderedProfilesOfUser()) rows.append(wwanRowForProfile(*profile));
    return rows;
}

// Unlike the ordered variant, this lists every profile, in the profile manager's own sequence,
// even one the user's order doesn't name.
QVariantList KVNetworkManager::wwanAvailableNetworks() const {
    QVariantList rows;
    if (!canBuildWWANRows()) return rows;
    for (const std::shared_ptr<KVProfilev2>& profile : profiles_->profiles()) {
        if (profile) rows.append(wwanRowForProfile(*profile));
    }
    return rows;
}

// Either pointer may be null. A given list is overwritten, with an empty one when no rows can be
// built, and the same index in both lists stands for the same profile.
void KVNetworkManager::wwanAvailableNetworkscompleteOrdered(QVariantList* ordered, QVariantList* display) const {
    QVariantList rows;
    QVariantList displayRows;
    if (canBuildWWANRows()) {
        for (const KVProfilev2* profile : orderedProfilesOfUser()) {
            const QVariantMap row = wwanRowForProfile(*profile);
            rows.append(row);
            displayRows.append(displayRowForProfile(*profile, row));
        }
    }
    if (ordered) *ordered = rows;
    if (display) *display = displayRows;
}

QVariantList KVNetworkManager::reorderArrayWifiNetworks(const QVariantList& rows, QVariantList* withProfile) const {
    QVariantList sorted = rows;
    // Strongest signal first, then alias without regard to case: "b" at 3, "z" at 5 and "A" at 3
    // become z, A, b. Rows equal in both keep their scan order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant& a, const QVariant& b) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        const int leftSignal = left.value(QStringLiteral("signal")).toInt();
        const int rightSignal = right.value(QStringLiteral("signal")).toInt();
        if (leftSignal != rightSignal) return leftSignal > rightSignal;
        return left.value(QStringLiteral("alias")).toString().compare(right.value(QStringLiteral("alias")).toString(),
                                                                       Qt::CaseInsensitive) < 0;
    });
    if (withProfile) *withProfile = splitBySavedNetworks(sorted, QStringLiteral("alias")).first;
    return sorted;
}

// Returns the rows of saved networks in the order of the saved list, then the others in the order
// given. Rows a, b, c, b with the saved list c, b, x give c, b, b and a.
std::pair<QVariantList, QVariantList> KVNetworkManager::splitBySavedNetworks(const QVariantList& rows,
                                                                             const QString& key) const {
    // Rows by network, in their order, so that each saved network costs one look-up.
    QHash<QString, QVariantList> byNetwork;
    for (const QVariant& row : rows) byNetwork[row.toMap().value(key).toString()].append(row);
    // When the saved list can't be had, no row counts as saved and all of them land in the second
    // list.
    const std::optional<QStringList> preferred = wifi_ ? wifi_->preferredNetworkSSIDs() : std::nullopt;
    QVariantList saved;
    QSet<QString> savedNames;
    for (const QString& ssid : preferred.value_or(QStringList())) {
        // The names are kept apart from byNetwork, whose entries are erased once used; the second
        // loop needs them to leave out the rows already listed.
        savedNames.insert(ssid);
        // A network saved twice lists its rows once.
        if (const auto found = byNetwork.find(ssid); found != byNetwork.end()) {
            saved.append(*found);
            byNetwork.erase(found);
        }
    }
    QVariantList others;
    for (const QVariant& row : rows) {
        if (!savedNames.contains(row.toMap().value(key).toString())) others.append(row);
    }
    return {saved, others};
}

QVariantList KVNetworkManager::networksWithProfilesFrom(const QVariantList& rows) const {
    // Matches on "name", while reorderArrayWifiNetworks matches the saved list on "alias".
    return splitBySavedNetworks(rows, QStringLiteral("name")).first;
}

void KVNetworkManager::availableNetworksOrderedWhenFinished(
    std::shared_ptr<KVAvailableNetworksWindowController> window) {
    if (!window) return;
    if (wifi_ && wifi_->isActiveAirport()) {
        setSearchingWiFi(true);
        QPointer<KVNetworkManager> self(this);
        // The scan answers later. The weak pointer lets the manager go away meanwhile, while the
        // captured window is kept alive until the answer.
        wifi_->scanForNetworks([self, window](const QVariantList& rows) {
            if (self) self->wifiNetworksOrderedScanfininished(rows, window);
        });
        return;
    }
    // Without an active Wi-Fi interface there is nothing to wait for, and the window gets both
    // lists before this method returns.
    QVariantList rows;
    QVariantList displayRows;
    wwanAvailableNetworkscompleteOrdered(&rows, &displayRows);
    window->availableNetworkSearchFinishedWithResult(lanAvailableNetworks() + displayRows);
    window->availableNetworkSearchFinishedWithResultForTool(lanAvailableNetworks() + rows);
}

void KVNetworkManager::wifiNetworksOrderedScanfininished(
    const QVariantList& rows, const std::shared_ptr<KVAvailableNetworksWindowController>& window) {
    QVariantList wwanRows;
    QVariantList displayRows;
    // The WWAN rows are built after the scan, so they show the link and signal as they are now,
    // not as they were when the scan began.
    wwanAvailableNetworkscompleteOrdered(&wwanRows, &displayRows);
    // Sorting comes before the split: the unsaved networks stay strongest first, while the saved
    // ones take the order of the saved list.
    const auto [withProfile, others] = splitBySavedNetworks(reorderArrayWifiNetworks(rows, nullptr),
                                                             QStringLiteral("alias"));
    const bool wifiFirst = isWiFimorePriorityThanWWAN();
    const QVariantList wifiRows = withProfile + others;
    // Both lists run in parallel: LAN first, then Wi-Fi and WWAN by priority. The Wi-Fi rows are
    // the same in both; only the WWAN part differs, with display rows for the window and plain
    // rows for dialling.
    QVariantList displayList = lanAvailableNetworks();
    QVariantList dialList = lanAvailableNetworks();
    displayList += wifiFirst ? wifiRows + displayRows : displayRows + wifiRows;
    dialList += wifiFirst ? wifiRows + wwanRows : wwanRows + wifiRows;
    if (window) {
        window->availableNetworkSearchFinishedWithResult(displayList);
        window->availableNetworkSearchFinishedWithResultForTool(dialList);
    }
    // The search ends only after the window has its results.
    setSearchingWiFi(false);
}
