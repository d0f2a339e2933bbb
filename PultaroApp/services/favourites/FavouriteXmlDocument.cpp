#include "PultaroApp/services/favourites/FavouriteXmlDocument.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include "PultaroApp/regional/XmlDeclaredEncoding.h"
#include "PultaroApp/regional/XmlTree.h"
#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace pn::favouritexml {

namespace {

FavouriteDocument invalid(QString error) { return {nullptr, std::move(error)}; }

int depthOf(pugi::xml_node node) {
    int depth = 0;
    for (pugi::xml_node up = node.parent(); up && depth <= kMaximumDepth; up = up.parent()) ++depth;
    return depth;
}

QString boundsProblem(const pugi::xml_document& document) {
    QString problem;
    int favourites = 0;
    pn::xmltree::forEachDescendantNode(document, [&](pugi::xml_node node) {
        if (node.type() == pugi::node_doctype) {
            problem = QStringLiteral("the file declares a document type, which favourites files never do");
        } else if (depthOf(node) > kMaximumDepth) {
            problem = QStringLiteral("elements nest deeper than %1 levels").arg(kMaximumDepth);
        } else if (node.type() == pugi::node_element && std::strcmp(node.name(), "favorite") == 0 &&
                   ++favourites > kMaximumFavourites) {
            problem = QStringLiteral("more than %1 favourites in one file").arg(kMaximumFavourites);
        }
        return problem.isEmpty();
    });
    // Text lengths and characters as every file reader of ours bounds them.
    if (problem.isEmpty()) problem = pn::profilexml::textProblem(document);
    return problem;
}

}  // namespace

std::vector<XmlElementView> FavouriteDocument::favouriteElements() const {
    const XmlElementView root = XmlElementView::documentElement(document);
    if (!root) return {};
    // Any depth counts, the root element too.
    std::vector<XmlElementView> found;
    if (root.name() == u"favorite") found.push_back(root);
    for (XmlElementView& element : root.descendantsNamed("favorite")) found.push_back(std::move(element));
    return found;
}

FavouriteDocument parseFavouriteDocument(const char* bytes, size_t size) {
    // The parser would take a NUL for the end and ignore what follows it.
    if (size > 0 && std::memchr(bytes, '\0', size))
        return invalid(QStringLiteral("not an XML document: it holds a NUL byte"));
    const QByteArray declared = pn::xmltree::declaredEncoding(QByteArray::fromRawData(bytes, qsizetype(size)));
    const std::optional<pugi::xml_encoding> encoding = pn::xmltree::parserEncoding(declared);
    if (!encoding) {
        return invalid(QStringLiteral("the file declares the encoding \"%1\"; favourites are UTF-8 or ISO-8859-1")
                           .arg(QString::fromLatin1(declared)));
    }
    auto document = std::make_shared<pugi::xml_document>();
    // The document type is kept so that it can be refused: its entities are
    // never expanded, and a file that needs them is not one of ours.
    const pugi::xml_parse_result result =
        document->load_buffer(bytes, size, pugi::parse_default | pugi::parse_doctype, *encoding);
    if (!result) {
        return invalid(QStringLiteral("not an XML document: %1 at byte %2")
                           .arg(QLatin1String(result.description()))
                           .arg(result.offset));
    }
    if (!document->document_element()) return invalid(QStringLiteral("the document has no element"));
    if (QString problem = boundsProblem(*document); !problem.isEmpty()) return invalid(problem);
    return {std::move(document), {}};
}

FavouriteDocument readFavouriteDocument(const QString& path) {
    // The size is checked before anything is parsed; a FIFO or a device in
    // the file's place is refused at once, never waited on.
    constexpr auto kLimit = static_cast<std::size_t>(kMaximumFileSize);
    const atomicfile::RegularFileRead file =
        atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error != 0) {
        const QString why = QString::fromStdString(atomicfile::readErrorText(file.error, kLimit));
        return invalid(QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    FavouriteDocument read = parseFavouriteDocument(file.text.data(), file.text.size());
    if (!read) read.error = path + QStringLiteral(": ") + read.error;
    return read;
}

}  // namespace pn::favouritexml
