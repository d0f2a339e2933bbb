/*
 * Null handling for variant containers, with isNullObject as the single test behind both helpers.
 * A valid QVariant holding an empty string or zero counts as an object.
 */
#include "PultaroApp/foundation/strings/Collections.h"

#include <cstddef>

namespace pn {

bool isNullObject(const QVariant& value) {
    return !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

void setObjectForKey(QVariantMap& dictionary, const QVariant& object, const QString& key,
                     const QVariant& valueForNil) {
    if (!isNullObject(object)) {
        dictionary.insert(key, object);
    } else if (!isNullObject(valueForNil)) {
        // insert replaces an earlier value; when both are null, an existing entry under the key
        // stays.
        dictionary.insert(key, valueForNil);
    }
}

QVariantList arrayRemovingNullObjects(const QVariantList& array) {
    QVariantList kept;
    kept.reserve(array.size());
    for (const QVariant& element : array) {
        if (!isNullObject(element)) kept.append(element);
    }
    return kept;
}

}  // namespace pn
