#pragma once
// One named notification: who sent it and what it carries.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

struct Notification {
    QString name;
    // The sender: an object (see senderOf) or a value such as a technology
    // text. Observers filter on it by equality, objects by identity.
    QVariant sender;
    QVariantMap userInfo;
};

inline QVariant senderOf(QObject* object) { return QVariant::fromValue(object); }

}  // namespace platform
