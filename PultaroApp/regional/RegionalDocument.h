#pragma once
// Loading the regional document through the bounded reader (no document type,
// the declared encoding, the limits below): whitespace-only text and CDATA
// sections stay nodes of their own, so a text split by a CDATA section or by
// child elements reads as several text nodes.

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

namespace pn {

struct RegionalDocumentLoad {
    enum class Status { Loaded, Missing, Invalid };
    Status status = Status::Missing;
    std::shared_ptr<const pugi::xml_document> document;  // set when Loaded
    QString detail;                                      // what went wrong, for the log
};

// The bundled documents are small, but a zone's may grow with its operators'
// numbers and texts: the bounds leave room for that and refuse anything beyond
// as invalid.
inline constexpr pn::xml::XmlLimits kRegionalDocumentLimits{8 * 1024 * 1024, 64, 1 << 21, 64 * 1024};

RegionalDocumentLoad loadRegionalDocument(const QString& path);
RegionalDocumentLoad parseRegionalDocument(const QByteArray& bytes);

}  // namespace pn
