/*
 * Turns a sub-favourite's fields into a map of plain values, with the flags as 0 or 1.
 */
#include "PultaroApp/services/favourites/KVSubFavouriteValues.h"

QVariantMap KVSubFavouriteValues::asDictionary() const {
    // Null texts become empty ones, so readers of the map always find a string.
    auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    QVariantMap d;
    d.insert(QStringLiteral("connectionName"), text(connectionName_));
    d.insert(QStringLiteral("file"), text(file_));
    d.insert(QStringLiteral("url"), text(url_));
    d.insert(QStringLiteral("useConnection"), int(useConnection_));
    d.insert(QStringLiteral("showAsService"), int(showAsService_));
    d.insert(QStringLiteral("erasable"), false);
    return d;
}
