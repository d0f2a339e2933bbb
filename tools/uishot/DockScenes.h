#pragma once
// The dock window in each state of a connection, rendered over fakes.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

// (state name, picture) for: no device, PIN asked, registered, connecting,
// connected with traffic, unread messages on the SMS entry, roaming, error;
// and the help panel.
QList<std::pair<QString, QImage>> renderDockScenes(qreal scale);

}  // namespace uishot
