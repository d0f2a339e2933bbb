#pragma once
// The hotspot finder over Mexican hotspots: every hotspot listed, a search
// that finds nothing, the loading panel, and a plan request's answer window.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderHotspotShots(qreal scale);

}  // namespace uishot
