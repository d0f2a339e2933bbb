#pragma once
// What a document opened by the user holds, decided by the root element's
// one descendant of each recognised name (none or several count as absent),
// in this order: "wifi-connection", "favorite", "wwan-connection".

#include <QString>

struct OpenedDocument {
    enum class Kind { Unreadable, NotOurs, WifiConnection, Favourite, WwanConnection };
    Kind kind = Kind::Unreadable;
    QString wifiElementXml;  // the "wifi-connection" element, for Kind::WifiConnection
    QString problem;         // why it could not be read, for Kind::Unreadable
};

// Documents above this size are refused unread.
inline constexpr qint64 kMaxOpenedDocumentBytes = 4 * 1024 * 1024;

// Reads a regular file only, at most kMaxOpenedDocumentBytes of it; anything
// else at `path` (a FIFO, a device, a link to one) is refused without waiting.
OpenedDocument readOpenedDocument(const QString& path);
OpenedDocument readOpenedDocumentText(const QByteArray& xml);
