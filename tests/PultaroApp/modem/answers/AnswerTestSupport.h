#pragma once
// Answers as a modem sends them, for the tables of the answer parsers.

#include <QString>
#include <ostream>

#include "PultaroApp/modem/port/ATLogString.h"

namespace answertest {

// Bytes as the port reads them: Latin-1, one character per byte.
inline QString bytes(const char* text) { return QString::fromLatin1(text); }

// About 100 KB of unsolicited reports with the answer after them.
inline QString afterManyReports(const char* answer) {
    QString text;
    while (text.size() < 100 * 1024) text += QLatin1String("\r\n^RSSI:12\r\n+CREG: 1\r\n+CMTI: \"SM\",3\r\n");
    return text + bytes(answer);
}

// A line of 100 KB: the prefix followed by the filler, with no line end.
inline QString hugeLine(const char* prefix, QChar filler) {
    return bytes(prefix) + QString(100 * 1024, filler);
}

// An answer as failure messages show it: escaped, and cut short when long.
inline void printAnswer(const QString& answer, std::ostream* os) {
    constexpr qsizetype kShown = 80;
    *os << '"' << ATLogString(answer.left(kShown).toLatin1()) << '"';
    if (answer.size() > kShown) *os << "... (" << answer.size() << " characters)";
}

}  // namespace answertest
