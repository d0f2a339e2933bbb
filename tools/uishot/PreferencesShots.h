#pragma once
// The preferences window with the alerts pane (a listed limit, a limit of
// the user's own in the Other field, the United Kingdom texts), the General
// pane (its application and SIM tabs, a refused change, no modem, the United
// Kingdom texts), the Dock pane (its order by region, its visibility tab), the
// Devices pane, the Services pane with and without the user-details tab, and
// the Connections pane (ConnectionsPaneShots.h).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale);

}  // namespace uishot
