#pragma once
// The messaging's alerts as the notices make them: the failure alert of a
// prepaid user (with the top-up link) and of a contract user, the offline
// warning with its box, the question about unsent messages at quit, and the
// operator's panel; then the windows' scenes (SmsWindowShots.h).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderSmsShots(qreal scale);

}  // namespace uishot
