/*
 * Reduces the system's service order to a short list of technologies, works out what a drag in
 * that list gives, and expands the result into a service order again. A list from
 * technologyOrder() can be rearranged by orderAfterDrop() and then handed, with the interface
 * entries, to serviceOrderForTechnologies(). The functions keep no state and leave their arguments
 * as they were, so a refused drop costs the caller nothing.
 */
#include "PultaroApp/preferences/connections/TechnologyPriority.h"

#include <QVariantMap>
#include <algorithm>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/preferences/RowDrop.h"
#include "sysconfig/VantrelRequest.h"

namespace pn {

namespace {

const QString kTechnologyKey = QStringLiteral("technology");
const QString kServiceIDKey = QStringLiteral("serviceID");
const QString kDeviceNameKey = QStringLiteral("DeviceName");
const QString kOrderPlaceKey = QString::fromLatin1(sysconfig::toolrequest::kPlaceTechnologyKey);

bool isShownTechnology(const QString& technology) {
    return technology == KVWWANTechnology || technology == KVWIFITechnology || technology == KVLANTechnology;
}

}  // namespace

QStringList technologyOrder(const QVariantList& orderedInterfaces) {
    QStringList order;
    for (const QVariant& entry : orderedInterfaces) {
        const QString technology = entry.toMap().value(kTechnologyKey).toString();
        if (isShownTechnology(technology) && !order.contains(technology)) order << technology;
    }
    // With LAN and WI-FI entries alone the result is WWAN, LAN, WI-FI; an empty input gives just
    // WWAN.
    if (!order.contains(KVWWANTechnology)) order.prepend(KVWWANTechnology);
    return order;
}

QVariantList serviceOrderForTechnologies(const QVariantList& orderedInterfaces,
                                         const QStringList& technologies) {
    QStringList chosen;
    for (const QString& technology : technologies)
        if (isShownTechnology(technology) && !chosen.contains(technology)) chosen << technology;
    // One group for each chosen technology, at the same index, so joining the groups in index
    // order puts the technologies in theirs. With LAN and WI-FI chosen, the services A (WI-FI), B
    // (LAN) and C (another kind) come out as B, A, C.
    QList<QVariantList> groups(chosen.size());
    QVariantList others;
    for (const QVariant& entry : orderedInterfaces) {
        const QVariantMap map = entry.toMap();
        const QString serviceID = map.value(kServiceIDKey).toString();
        const QString deviceName = map.value(kDeviceNameKey).toString();
        QVariant written;
        if (!serviceID.isEmpty())
            written = serviceID;
        else if (!deviceName.isEmpty())
            written = QVariantMap{{kDeviceNameKey, deviceName}};
        else
            continue;
        // indexOf() gives -1 for a technology that was not chosen, which sends the entry to the
        // others instead of losing it.
        const qsizetype group = chosen.indexOf(map.value(kTechnologyKey).toString());
        (group >= 0 ? groups[group] : others) << written;
    }
    // Mobile broadband keeps its place while the system has no service of it
    // yet: its first service takes it.
    if (const qsizetype wwan = chosen.indexOf(KVWWANTechnology); wwan >= 0 && groups[wwan].isEmpty())
        groups[wwan] << QVariantMap{{kOrderPlaceKey, KVWWANTechnology}};
    QVariantList order;
    for (const QVariantList& group : groups) order << group;
    return order << others;
}

std::optional<QStringList> orderAfterDrop(const QStringList& order, const QList<int>& dragged, int row,
                                          DropPlace place) {
    // A row equal to the list's length is valid: it is the gap after the last row.
    if (place == DropPlace::OntoRow || row < 0 || row > order.size()) return std::nullopt;
    QList<int> rows;
    // Indexes outside the list and repeats are left out and the rest sorted, so the order in which
    // rows were picked up has no effect: 2, 0, 2, 7 in a list of three become 0, 2.
    for (int index : dragged)
        if (index >= 0 && index < order.size() && !rows.contains(index)) rows << index;
    if (rows.isEmpty()) return std::nullopt;
    std::sort(rows.begin(), rows.end());
    QStringList reordered;
    for (int index : rowsAfterDrop(int(order.size()), {rows.begin(), rows.end()}, row)) reordered << order[index];
    return reordered;
}

std::optional<ImageRef> imageForTechnology(const QString& technology) {
    if (technology == KVWIFITechnology) return ImageRef{QStringLiteral("Airport"), false};
    if (technology == KVWWANTechnology) return ImageRef{QStringLiteral("WWAN5"), false};
    // The flag picks the lookup in technologyIcon(): true goes through imageNamed(), false through
    // namedImage().
    if (technology == KVLANTechnology) return ImageRef{QStringLiteral("Ethernet"), true};
    return std::nullopt;
}

QString technologyNameKey(const QString& technology) {
    if (technology == KVWIFITechnology) return QStringLiteral("preferences.connections.technology.wifi");
    if (technology == KVLANTechnology) return QStringLiteral("preferences.connections.technology.lan");
    if (technology == KVWWANTechnology) return QStringLiteral("preferences.connections.technology.wwan");
    return {};
}

}  // namespace pn
