#pragma once
// The preferences window on the Connections pane: its WWAN and WI-FI tabs
// (with sample views standing in for the technologies' own), the technology
// priority editor over it, and the alert of a refused priority.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderConnectionsPaneShots(qreal scale);

}  // namespace uishot
