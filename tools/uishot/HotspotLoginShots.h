#pragma once
// The hotspot login window: the partner network detected (logging in), a
// failed login, and a partner's partner location with its alert.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderHotspotLoginShots(qreal scale);

}  // namespace uishot
