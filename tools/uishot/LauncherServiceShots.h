#pragma once
// The web launchers' and the security suite's scenes: the customizable
// settings view (the intranet as it starts, the internet with an address and
// a profile of its own), the plain view of a service without settings, and
// the dock's security menu with both products offered for download.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderLauncherServiceShots(qreal scale);

}  // namespace uishot
