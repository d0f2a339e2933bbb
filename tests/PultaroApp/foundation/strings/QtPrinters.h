/*
 * Puts QString and QStringList values in quotes in GoogleTest's failure messages, so that blanks
 * at the ends show.
 */
#pragma once
// Readable failure messages for Qt text types.

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral("\", \"")).prepend(u'"').append(u'"').toStdString() << ']';
}
