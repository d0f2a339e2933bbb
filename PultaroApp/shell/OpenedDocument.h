#pragma once
// What a document opened by the user holds, decided by the root element's
// one descendant of each recognised name (none or several count as absent),
// in this order: "wifi-connection", "favorite", "wwan-connection".

#include <QString>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

struct OpenedDocument {
    enum class Kind { Unreadable, NotOurs, WifiConnection, Favourite, WwanConnection };
    Kind kind = Kind::Unreadable;
    QString wifiElementXml;  // the "wifi-connection" element, for Kind::WifiConnection
    QString problem;         // why it could not be read, for Kind::Unreadable
};

// Whoever handed the file over chose what it holds: it is read through the
// bounded reader, with the bounds of the profile and favourite readers it is
// handed on to (a larger file is refused unread), and no document type.
inline constexpr pn::xml::XmlLimits kOpenedDocumentLimits{4 * 1024 * 1024, 64, 1 << 20, 4096};

// Reads a regular file only, at most kOpenedDocumentLimits.bytes of it; anything
// else at `path` (a FIFO, a device, a link to one) is refused without waiting.
OpenedDocument readOpenedDocument(const QString& path);
OpenedDocument readOpenedDocumentText(const QByteArray& xml);
