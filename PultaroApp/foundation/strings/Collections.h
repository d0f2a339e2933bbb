#pragma once
// Dictionary and array helpers that treat an invalid QVariant, or one holding
// nullptr, as "no object".

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace pn {

bool isNullObject(const QVariant& value);

// Stores `object` under `key`, or `valueForNil` when `object` is null; stores
// nothing when both are null.
void setObjectForKey(QVariantMap& dictionary, const QVariant& object, const QString& key,
                     const QVariant& valueForNil);

// The elements that are not null, in order.
QVariantList arrayRemovingNullObjects(const QVariantList& array);

}  // namespace pn
