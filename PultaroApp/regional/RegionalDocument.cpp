#include "PultaroApp/regional/RegionalDocument.h"

#include <QFile>
#include <QFileInfo>

namespace pn {

namespace {

// Whitespace-only text stays a node, and CDATA sections stay nodes of their own.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_cdata;

}  // namespace

RegionalDocumentLoad parseRegionalDocument(const QByteArray& bytes) {
    RegionalDocumentLoad load;
    if (bytes.size() > kMaximumRegionalDocumentSize) {
        load.status = RegionalDocumentLoad::Status::Invalid;
        load.detail = QStringLiteral("document larger than %1 bytes").arg(kMaximumRegionalDocumentSize);
        return load;
    }
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result result = document->load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (!result || !document->document_element()) {
        load.status = RegionalDocumentLoad::Status::Invalid;
        load.detail = result ? QStringLiteral("no root element")
                             : QStringLiteral("%1 at offset %2").arg(result.description()).arg(result.offset);
        return load;
    }
    load.status = RegionalDocumentLoad::Status::Loaded;
    load.document = std::move(document);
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
    QByteArray bytes = file.read(kMaximumRegionalDocumentSize + 1);
    if (file.error() != QFileDevice::NoError) {
        load.detail = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return load;
    }
    return parseRegionalDocument(bytes);
}

}  // namespace pn
