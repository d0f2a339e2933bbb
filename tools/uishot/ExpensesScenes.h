#pragma once
// The expenses window over a real accounting model on virtual time, in the
// states a user meets: a month of traffic, each alert level, roaming, no SIM,
// the history tab and the billing-day sheet.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderExpensesScenes(qreal scale);

}  // namespace uishot
