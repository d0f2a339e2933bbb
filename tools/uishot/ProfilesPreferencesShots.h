#pragma once
// The Connections pane's WWAN profiles view alone: in the "latam" zone with
// log sending and a user profile selected, and in the "gb" subzone with its
// own introduction.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderProfilesPreferencesShots(qreal scale);

}  // namespace uishot
