#include "PultaroApp/services/news/UpdateFileCheck.h"

#include <QFile>
#include <cstring>
#include <pugixml.hpp>

#include "PultaroApp/regional/XmlTree.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace pn::news {

namespace {

int depthOf(pugi::xml_node node) {
    int depth = 0;
    for (pugi::xml_node up = node.parent(); up && depth <= kMaxUpdateDepth; up = up.parent()) ++depth;
    return depth;
}

QString structureProblem(const pugi::xml_document& document) {
    QString problem;
    pn::xmltree::forEachDescendantNode(document, [&](pugi::xml_node node) {
        if (node.type() == pugi::node_doctype)
            problem = QStringLiteral("the file declares a document type");
        else if (depthOf(node) > kMaxUpdateDepth)
            problem = QStringLiteral("elements nest deeper than %1 levels").arg(kMaxUpdateDepth);
        return problem.isEmpty();
    });
    return problem;
}

}  // namespace

QString updateContentProblem(const QByteArray& bytes, const char* xpath) {
    if (bytes.size() > kMaxUpdateFileBytes)
        return QStringLiteral("larger than %1 bytes").arg(kMaxUpdateFileBytes);
    // The parser would take a NUL for the end and ignore what follows it.
    if (bytes.contains('\0')) return QStringLiteral("not an XML document: it holds a NUL byte");
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()),
        pugi::parse_default | pugi::parse_doctype | pugi::parse_cdata | pugi::parse_ws_pcdata,
        pugi::encoding_utf8);
    if (!result) {
        return QStringLiteral("not an XML document: %1 at byte %2")
            .arg(QLatin1String(result.description()))
            .arg(result.offset);
    }
    if (!document.document_element()) return QStringLiteral("the document has no element");
    if (QString problem = structureProblem(document); !problem.isEmpty()) return problem;
    try {
        if (document.select_nodes(xpath).empty())
            return QStringLiteral("nothing found at %1").arg(QLatin1String(xpath));
    } catch (const pugi::xpath_exception& e) {
        return QStringLiteral("the check %1 failed: %2").arg(QLatin1String(xpath), QLatin1String(e.what()));
    }
    return {};
}

QString updateFileProblem(const QString& path, const char* xpath) {
    constexpr auto kLimit = static_cast<std::size_t>(kMaxUpdateFileBytes);
    const atomicfile::RegularFileRead file =
        atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error != 0)
        return QStringLiteral("cannot read it: %1")
            .arg(QString::fromStdString(atomicfile::readErrorText(file.error, kLimit)));
    return updateContentProblem(QByteArray::fromStdString(file.text), xpath);
}

}  // namespace pn::news
