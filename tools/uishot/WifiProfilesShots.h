#pragma once
// The Connections pane's Wi-Fi tab: saved networks with one selected, and
// the tab without NetworkManager.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderWifiProfilesShots(qreal scale);

}  // namespace uishot
