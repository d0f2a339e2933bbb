#pragma once
// The prepay page: the three zones' prepay windows (Czech "cz-", German
// "de-" and Tarvo "tarvo-", Spanish "es-" with the service's settings view)
// and the General pane's own-number query ("general-": the button, asking,
// and the alerts of a query without a number, the radio off and no SIM).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPrepayShots(qreal scale);

}  // namespace uishot
