#pragma once
// The plan windows: the plan manager waiting, showing a menu answer and an
// error; the mobility plan window (with and without a modem), its progress
// panel, and its answer window with an answer and with an empty one.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPlanShots(qreal scale);

}  // namespace uishot
