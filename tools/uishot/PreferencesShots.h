#pragma once
// The preferences window with the alerts pane (a listed limit, a limit of
// the user's own in the Other field, the United Kingdom texts), the General
// pane (its application and SIM tabs, a refused change, no modem, the United
// Kingdom texts), the Dock pane (its order by region, its visibility tab), the
// Connections pane (ConnectionsPaneShots.h) with its WWAN profiles view
// (ProfilesPreferencesShots.h), the profile editor (ProfileEditorShots.h) and
// the Wi-Fi profile editor (WifiEditorShots.h), the Devices pane, and the
// Services pane with and without the user-details tab.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale);

}  // namespace uishot
