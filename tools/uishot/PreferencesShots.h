#pragma once
// The preferences window with the alerts pane: a listed limit, a limit of
// the user's own (the Other field) and the United Kingdom texts.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale);

}  // namespace uishot
