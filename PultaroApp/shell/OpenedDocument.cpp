#include "PultaroApp/shell/OpenedDocument.h"

#include <QFile>
#include <pugixml.hpp>
#include <sstream>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/regional/XmlElementHelpers.h"

OpenedDocument readOpenedDocumentText(const QByteArray& xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) return {OpenedDocument::Kind::Unreadable, {}, QString::fromUtf8(parsed.description())};
    const pugi::xml_node root = document.document_element();
    if (const pugi::xml_node wifi = uniqueChildNamed(root, "wifi-connection")) {
        std::ostringstream out;
        wifi.print(out, "", pugi::format_raw);
        return {OpenedDocument::Kind::WifiConnection, QString::fromStdString(out.str()), {}};
    }
    if (uniqueChildNamed(root, "favorite")) return {OpenedDocument::Kind::Favourite, {}, {}};
    if (uniqueChildNamed(root, "wwan-connection")) return {OpenedDocument::Kind::WwanConnection, {}, {}};
    return {OpenedDocument::Kind::NotOurs, {}, {}};
}

OpenedDocument readOpenedDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {OpenedDocument::Kind::Unreadable, {}, file.errorString()};
    if (file.size() > kMaxOpenedDocumentBytes)
        return {OpenedDocument::Kind::Unreadable,
                {},
                pn::StringsTables::shared().localizedString(QStringLiteral("error.open.document.too.large"))};
    return readOpenedDocumentText(file.readAll());
}
