#pragma once
// The expenses window's two graphs with sample data: the monthly history
// chart and the live speed graph.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderChartScenes(qreal scale);

}  // namespace uishot
