#pragma once
// The contacts window over an address book in memory: empty, with 200
// people, narrowed by a search (the matches marked), the address book out of
// reach; and the contact editor: a new contact, one filled from the book,
// and one that cannot be accepted yet (no mobile number).

#include <QImage>
#include <QList>
#include <QString>
#include <utility>

namespace uishot {

QList<std::pair<QString, QImage>> renderContactsShots(qreal scale);

}  // namespace uishot
