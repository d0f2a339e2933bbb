#pragma once
// The preferences window on the Connections pane: its WWAN tab over the
// profiles view's scene and its WI-FI tab over the Wi-Fi networks view's, the
// technology priority editor over it, and the alert of a refused priority.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderConnectionsPaneShots(qreal scale);

}  // namespace uishot
