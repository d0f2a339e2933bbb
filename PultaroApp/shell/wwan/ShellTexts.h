#pragma once
// The interface's texts: the zone's default strings table, the key itself
// when the table lacks it.

#include <QString>
#include <QStringList>

namespace pn {

QString localizedText(const QString& key);
inline QString localizedText(const char* key) { return localizedText(QString::fromUtf8(key)); }
// The key's text as a format ("%@" placeholders) filled with the arguments.
QString localizedFormat(const QString& key, const QStringList& arguments);

}  // namespace pn
