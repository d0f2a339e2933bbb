#pragma once
// The Czech prepay window: empty, with a balance, its progress panel, with
// the modem's radio off; the alerts of a top-up answer, a refused voucher,
// the radio off and an empty answer (error 352); and the self-care
// service's refusal off the operator's access points (error 91).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderPrepayCZShots(qreal scale);

}  // namespace uishot
