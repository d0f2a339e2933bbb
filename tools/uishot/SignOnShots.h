#pragma once
// The web sign-on's ask-password panel: empty (nothing stored yet), filled
// (the stored login, the password typed) and with "remember" off (the
// password asked every time), and the sign-on settings on the Services
// pane's user-details tab.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderSignOnShots(qreal scale);

}  // namespace uishot
