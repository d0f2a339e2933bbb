#pragma once
// The Spanish pay-and-go window and its own-number query: asking (the
// progress panel), answered (the window again) and failed (the alert).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPrepayESShots(qreal scale);

}  // namespace uishot
