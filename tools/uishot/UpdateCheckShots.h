#pragma once
// The update check's alert offering a new release, and the details form of
// zone "kyrauk" with its two numbers.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderUpdateCheckShots(qreal scale);

}  // namespace uishot
