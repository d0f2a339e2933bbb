#pragma once
// The technology priority as the Connections pane shows and changes it: the
// system's service order (with the machine's links that have no service yet
// after it) reduced to WWAN, WI-FI and LAN, the service order that a chosen
// technology order gives, and where a drop in the priority editor's list
// puts the dragged technologies.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "PultaroApp/foundation/images/ThemedImages.h"

namespace pn {

// The technologies in the order of their first service (services of other
// kinds are skipped; mobile broadband's place counts as its service). WWAN is
// always part of it: first when the system lists neither a modem service nor
// its place.
QStringList technologyOrder(const QVariantList& orderedInterfaces);

// The service order to write for `technologies`: every service of the first
// technology, in their former order, then those of the second, and so on;
// the services of the technologies not named follow, in their former order,
// so none is dropped. A service is its ID (a text); a link without a service
// yet (an entry with a "DeviceName" but no "serviceID") is a map of its
// "DeviceName", for which the helper makes the service. Entries with neither
// are left out; when no service is WWAN's, its place in the order is a map of
// "Technology" to "WWAN", which the system keeps for the modem's first
// service.
QVariantList serviceOrderForTechnologies(const QVariantList& orderedInterfaces,
                                         const QStringList& technologies);

enum class DropPlace { BetweenRows, OntoRow };

// The list after its rows `dragged` were dropped at `row` (0 to the list's
// length): the rows keep their former order and go where the drop was,
// counted without them. None when the drop is refused: onto a row, at a row
// outside the list, or without a row of the list to move.
std::optional<QStringList> orderAfterDrop(const QStringList& order, const QList<int>& dragged, int row,
                                          DropPlace place);

// The picture of a technology's icon; none for other technologies.
std::optional<ImageRef> imageForTechnology(const QString& technology);

// The strings key of the name a technology is shown with; none for other
// technologies.
QString technologyNameKey(const QString& technology);

}  // namespace pn
