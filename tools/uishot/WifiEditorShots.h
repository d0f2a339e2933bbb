#pragma once
// The Wi-Fi profile editor: new (entry mode), filled (editing a WPA2
// network), with invalid input (accept disabled), and in search mode over a
// scan of networks in range (a personal network chosen, and an enterprise one
// refused).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderWifiEditorShots(qreal scale);

}  // namespace uishot
