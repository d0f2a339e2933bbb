#pragma once
// The news and updates window: the news tab with unread news and its
// count, and the updates tab with an update chosen for installing.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderNewsShots(qreal scale);

}  // namespace uishot
