#pragma once
// The favourites: the window with operator and user favourites (the
// operator's banner of "latam" and the plain one of another zone), the
// settings view, the editor sheet (new, edit, a name clash) and the question
// that offers an imported favourite's profile.

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderFavouritesShots(qreal scale);

}  // namespace uishot
