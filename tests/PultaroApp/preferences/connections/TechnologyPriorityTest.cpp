// The technology priority's rules: the order shown for the system's services,
// the service order written for a chosen technology order, and the editor's
// drop rule.

#include <gtest/gtest.h>

#include <QVariantMap>

#include "PultaroApp/preferences/connections/TechnologyPriority.h"

namespace {

// Services as "serviceID:technology", links without a service as
// ":technology:deviceName".
QVariantList services(const QStringList& entries) {
    // Splits on the colon: ":LAN:eth0" gives "", "LAN" and "eth0", so the map gets a technology
    // and a DeviceName but no serviceID, while "e1:LAN" gets a technology and a serviceID.
    QVariantList list;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(u':');
        // value() answers an empty string for a part that is not there, so a short entry needs no
        // check of its length. The key here is "technology" in lower case, while the place written
        // for the modem uses "Technology".
        QVariantMap described{{QStringLiteral("technology"), parts.value(1)}};
        // The key is left out rather than inserted empty, so an entry without a service has no
        // serviceID at all.
        if (!parts.value(0).isEmpty()) described.insert(QStringLiteral("serviceID"), parts.value(0));
        // ":WWAN" has only two parts and gets no DeviceName, which makes it the place kept for the
        // modem rather than a link.
        if (parts.size() > 2) described.insert(QStringLiteral("DeviceName"), parts.value(2));
        list.append(described);
    }
    return list;
}

// A link without a service has no ID to write, so the expected order holds this map where a
// service would have its ID string.
QVariantMap linkNamed(const QString& deviceName) { return {{QStringLiteral("DeviceName"), deviceName}}; }
// Mobile broadband's place as the service order keeps it.
const QVariantMap kModemPlace{{QStringLiteral("Technology"), QStringLiteral("WWAN")}};

struct OrderCase {
    const char* name;
    QStringList services;
    QStringList order;
};

// A technology ranks where it first appears: in w1, e1, m, w2 the second Wi-Fi service adds
// nothing. When no entry names WWAN it is put first, even for an empty list, but a kept ":WWAN"
// entry fixes its place.
TEST(TechnologyPriority, TheOrderFollowsTheFirstServiceOfEachTechnology) {
    const OrderCase cases[] = {
        {"Wi-Fi, Ethernet, modem, Wi-Fi",
         {"w1:WI-FI", "e1:LAN", "m:WWAN", "w2:WI-FI"},
         {"WI-FI", "LAN", "WWAN"}},
        {"no modem service: WWAN first", {"w:WI-FI", "e:LAN"}, {"WWAN", "WI-FI", "LAN"}},
        {"other kinds skipped", {"b:KVBluetooth", "e:LAN", "f:KVFireWire", "m:WWAN"}, {"LAN", "WWAN"}},
        {"modem only", {"m:WWAN"}, {"WWAN"}},
        {"no services", {}, {"WWAN"}},
        {"a cable without a service after the services", {"m:WWAN", ":LAN:eth0"}, {"WWAN", "LAN"}},
        {"the place kept for the modem before its service",
         {"e:LAN", ":WWAN", "w:WI-FI"},
         {"LAN", "WWAN", "WI-FI"}},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(pn::technologyOrder(services(c.services)), c.order) << c.name;
}

// The sent list mixes ID strings with maps for links and for the modem's place, so it is a
// QVariantList and not a QStringList.
struct ServiceOrderCase {
    const char* name;
    QStringList services;
    QStringList technologies;
    QVariantList sent;
};

// Services are gathered by technology in the chosen order, stable within each group, and whatever
// the order does not name follows. With LAN, WI-FI, WWAN chosen, m, e1, w, e2 becomes e1, e2, w,
// m.
TEST(TechnologyPriority, TheServiceOrderGroupsEachTechnologyAndKeepsTheOthersAfter) {
    const ServiceOrderCase cases[] = {
        {"each group in its former order",
         {"m:WWAN", "e1:LAN", "w:WI-FI", "e2:LAN"},
         {"LAN", "WI-FI", "WWAN"},
         {"e1", "e2", "w", "m"}},
        {"a Bluetooth service follows the three groups",
         {"b:KVBluetooth", "m:WWAN", "e:LAN", "w:WI-FI"},
         {"WI-FI", "WWAN", "LAN"},
         {"w", "m", "e", "b"}},
        {"services of other kinds keep their order among themselves",
         {"f:KVFireWire", "w:WI-FI", "b:KVBluetooth"},
         {"WWAN", "WI-FI", "LAN"},
         {kModemPlace, "w", "f", "b"}},
        {"no modem service: the place WWAN is given is kept for it",
         {"w:WI-FI", "e:LAN"},
         {"LAN", "WWAN", "WI-FI"},
         {"e", kModemPlace, "w"}},
        {"the place already kept moves with WWAN",
         {"e:LAN", ":WWAN", "w:WI-FI"},
         {"WWAN", "WI-FI", "LAN"},
         {kModemPlace, "w", "e"}},
        {"a technology left out of the order follows too",
         {"e:LAN", "w:WI-FI", "m:WWAN"},
         {"WWAN", "WI-FI"},
         {"m", "w", "e"}},
        {"a technology named twice counts once, an unknown one not at all",
         {"e:LAN", "w:WI-FI"},
         {"WI-FI", "WI-FI", "KVBluetooth", "LAN"},
         {"w", "e"}},
        {"an entry without a service ID or a device name is left out",
         {"e:LAN", ":WI-FI", "w:WI-FI"},
         {"WI-FI", "LAN"},
         {"w", "e"}},
        {"links without a service go with their technology, by their device name",
         {"m:WWAN", ":LAN:eth0", ":WI-FI:wlan0", "e:LAN"},
         {"LAN", "WWAN", "WI-FI"},
         {linkNamed("eth0"), "e", "m", linkNamed("wlan0")}},
    };
    for (const ServiceOrderCase& c : cases)
        EXPECT_EQ(pn::serviceOrderForTechnologies(services(c.services), c.technologies), c.sent) << c.name;
}

// The row counts positions in the list before the drag, from 0 to its size, and an empty result
// means the drop is refused.
struct DropCase {
    const char* name;
    QStringList order;
    QList<int> dragged;
    int row;
    pn::DropPlace place;
    std::optional<QStringList> result;
};

// Dragged rows above the drop shift the target up as they leave: with a and b dragged to position
// 3 of four, c and d remain and the pair goes in at 3 - 2 = 1, giving c, a, b, d. The rows keep
// their list order although the drag names them as 1, 0.
TEST(TechnologyPriority, ADropBetweenRowsMovesTheDraggedRowsThere) {
    using pn::DropPlace;
    const QStringList three = {"WWAN", "WI-FI", "LAN"};
    const DropCase cases[] = {
        {"the last row to the top", three, {2}, 0, DropPlace::BetweenRows, QStringList{"LAN", "WWAN", "WI-FI"}},
        {"the first row to the end", three, {0}, 3, DropPlace::BetweenRows, QStringList{"WI-FI", "LAN", "WWAN"}},
        {"rows 0 and 1 to position 3 of four",
         {"a", "b", "c", "d"},
         {1, 0},
         3,
         DropPlace::BetweenRows,
         QStringList{"c", "a", "b", "d"}},
        {"a row dropped where it is", three, {1}, 1, DropPlace::BetweenRows, three},
        {"onto a row: refused", three, {2}, 0, DropPlace::OntoRow, std::nullopt},
        {"beyond the list: refused", three, {0}, 4, DropPlace::BetweenRows, std::nullopt},
        {"no row of the list dragged: refused", three, {3, -1}, 0, DropPlace::BetweenRows, std::nullopt},
    };
    for (const DropCase& c : cases) EXPECT_EQ(pn::orderAfterDrop(c.order, c.dragged, c.row, c.place), c.result) << c.name;
}

}  // namespace
