#pragma once
// The preferences window with the alerts pane (a listed limit, a limit of
// the user's own in the Other field, the United Kingdom texts) and with the
// General pane (its application and SIM tabs, a refused change, no modem,
// the United Kingdom texts).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale);

}  // namespace uishot
