#pragma once
// The German top-up windows, zone de and Tarvo: the window with the balance
// answer, a refused voucher and the radio-off alert, the progress panel, and
// Tarvo's SMS panel and bank-transfer page.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPrepayDEShots(qreal scale);

}  // namespace uishot
