#include "PultaroApp/regional/RegionalDocument.h"

#include <QFile>
#include <QFileInfo>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

namespace pn {

RegionalDocumentLoad parseRegionalDocument(const QByteArray& bytes) {
    RegionalDocumentLoad load;
    // Whitespace-only text stays a node, and CDATA sections stay nodes of their own.
    pn::xml::XmlRead read =
        pn::xml::parseBoundedXml(bytes, kRegionalDocumentLimits, pn::xml::Damage::Refused, pn::xml::BlankText::Kept);
    if (!read) {
        load.status = RegionalDocumentLoad::Status::Invalid;
        load.detail = read.error;
        return load;
    }
    load.status = RegionalDocumentLoad::Status::Loaded;
    load.document = std::move(read.document);
    return load;
}

RegionalDocumentLoad loadRegionalDocument(const QString& path) {
    RegionalDocumentLoad load;
    QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        load.detail = QStringLiteral("no file at %1").arg(path);
        return load;
    }
    // From here on the document exists, so failing to read it makes it invalid.
    load.status = RegionalDocumentLoad::Status::Invalid;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.detail = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return load;
    }
    // Read one byte past the limit, so an oversized file is seen as such.
    QByteArray bytes = file.read(kRegionalDocumentLimits.bytes + 1);
    if (file.error() != QFileDevice::NoError) {
        load.detail = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return load;
    }
    return parseRegionalDocument(bytes);
}

}  // namespace pn
