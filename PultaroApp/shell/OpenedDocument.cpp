/*
 * Sorts a document the user opened into one of the recognised kinds, or says why it could not be
 * read. The path variant reads the file within a size limit and hands its bytes to the text
 * variant, which parses them and looks for the known elements. Failures end as Kind::Unreadable
 * with a text in the problem field, and only a Wi-Fi document carries its element on to the
 * caller.
 */
#include "PultaroApp/shell/OpenedDocument.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"
#include "PultaroApp/regional/XmlElementHelpers.h"
#include "platform/atomicfile/WholeFileRead.h"

OpenedDocument readOpenedDocumentText(const QByteArray& xml) {
    // Blank texts stay, so that the Wi-Fi element is handed on as written.
    const pn::xml::XmlRead read =
        pn::xml::parseBoundedXml(xml, kOpenedDocumentLimits, pn::xml::Damage::Refused, pn::xml::BlankText::Kept);
    if (!read) return {OpenedDocument::Kind::Unreadable, {}, read.error};
    const pugi::xml_node root = read.document->document_element();
    if (const pugi::xml_node wifi = uniqueChildNamed(root, "wifi-connection")) {
        std::ostringstream out;
        // Raw format adds no indentation or line breaks of its own, which would alter the blank
        // texts kept above.
        wifi.print(out, "", pugi::format_raw);
        return {OpenedDocument::Kind::WifiConnection, QString::fromStdString(out.str()), {}};
    }
    // A repeated element does not stop the search: two "favorite" elements beside one
    // "wwan-connection" give WwanConnection.
    if (uniqueChildNamed(root, "favorite")) return {OpenedDocument::Kind::Favourite, {}, {}};
    if (uniqueChildNamed(root, "wwan-connection")) return {OpenedDocument::Kind::WwanConnection, {}, {}};
    return {OpenedDocument::Kind::NotOurs, {}, {}};
}

OpenedDocument readOpenedDocument(const QString& path) {
    // Whoever handed us the path chose what lies there: a FIFO or a device is
    // refused at once, never waited on or read without end.
    constexpr auto kLimit = static_cast<std::size_t>(kOpenedDocumentLimits.bytes);
    const atomicfile::RegularFileRead file = atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error == 0) return readOpenedDocumentText(QByteArray::fromStdString(file.text));
    const auto localized = [](const char* key) {
        return pn::StringsTables::shared().localizedString(QString::fromLatin1(key));
    };
    QString problem;
    if (file.error == atomicfile::kNotRegularFile) {
        problem = localized("error.open.document.not.a.file");
    } else if (file.error == EFBIG) {
        problem = localized("error.open.document.too.large");
    } else {
        // Any other non-zero error is an errno value, and strerror answers in the locale's
        // encoding, hence the local 8-bit conversion.
        problem = QString::fromLocal8Bit(std::strerror(file.error));
    }
    return {OpenedDocument::Kind::Unreadable, {}, problem};
}
