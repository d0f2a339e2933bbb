#pragma once
// The dock with the operator services of each latam document (Mexico,
// Argentina), made by the regional manager through the application's
// service factory into the service list, as at launch.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderServicesShots(qreal scale);

}  // namespace uishot
