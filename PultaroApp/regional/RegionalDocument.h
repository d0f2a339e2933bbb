#pragma once
// Loading the regional document: whitespace-only text and CDATA sections stay
// nodes of their own, so a text split by a CDATA section or by child elements
// reads as several text nodes.

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace pn {

struct RegionalDocumentLoad {
    enum class Status { Loaded, Missing, Invalid };
    Status status = Status::Missing;
    std::shared_ptr<const pugi::xml_document> document;  // set when Loaded
    QString detail;                                      // what went wrong, for the log
};

// Regional documents are small; anything larger is refused as invalid.
inline constexpr qint64 kMaximumRegionalDocumentSize = 8 * 1024 * 1024;

RegionalDocumentLoad loadRegionalDocument(const QString& path);
RegionalDocumentLoad parseRegionalDocument(const QByteArray& bytes);

}  // namespace pn
