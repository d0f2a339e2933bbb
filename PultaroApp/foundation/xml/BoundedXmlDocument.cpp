#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include "PultaroApp/foundation/xml/XmlEncoding.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace pn::xml {

namespace {

XmlRead invalid(QString error) { return {XmlRead::Status::Invalid, nullptr, std::move(error)}; }

// A character XML 1.0 cannot carry: control characters other than tab, line
// feed and carriage return (a numeric reference such as "&#1;" decodes to one).
bool hasForbiddenCharacter(const char* text) {
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') return true;
    }
    return false;
}

QString checkText(const char* text, const char* what, qsizetype textLength) {
    if (std::strlen(text) > static_cast<size_t>(textLength))
        return QStringLiteral("a %1 is longer than %2 bytes").arg(QLatin1String(what)).arg(textLength);
    if (hasForbiddenCharacter(text)) return QStringLiteral("a %1 holds a control character").arg(QLatin1String(what));
    return {};
}

// The texts of one node: its name, its value and its attributes.
QString nodeTextProblem(pugi::xml_node node, qsizetype textLength) {
    QString problem = checkText(node.name(), "name", textLength);
    if (problem.isEmpty()) problem = checkText(node.value(), "text", textLength);
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (!problem.isEmpty()) break;
        problem = checkText(attribute.name(), "name", textLength);
        if (problem.isEmpty()) problem = checkText(attribute.value(), "attribute value", textLength);
    }
    return problem;
}

// A reference to character zero ("&#0;", "&#x00;"): the parser would end
// the text there, silently, so it is refused like any control character.
bool refersToCharacterZero(const QByteArray& bytes) {
    for (qsizetype at = bytes.indexOf("&#"); at >= 0; at = bytes.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        const bool hex = i < bytes.size() && (bytes[i] == 'x' || bytes[i] == 'X');
        if (hex) ++i;
        const qsizetype digits = i;
        while (i < bytes.size() && bytes[i] == '0') ++i;
        if (i > digits && i < bytes.size() && bytes[i] == ';') return true;
    }
    return false;
}

// A '[' outside the quoted identifiers opens the internal subset.
bool hasInternalSubset(const char* declaration) {
    char quote = 0;
    for (const char* p = declaration; *p; ++p) {
        if (quote != 0) {
            if (*p == quote) quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '[') {
            return true;
        }
    }
    return false;
}

bool isSkippedDocumentType(pugi::xml_node doctypeNode, DocumentType doctype) {
    return doctype == DocumentType::SkippedWithoutSubset && !hasInternalSubset(doctypeNode.value());
}

// One pass over every node: the document type, the depth and every text.
QString boundsProblem(const pugi::xml_document& document, const XmlLimits& limits, DocumentType doctype) {
    QString problem;
    walkXml(document, [&](pugi::xml_node node, int depth) {
        // Only the prolog's: the one node left out of the tree below.
        if (node.type() == pugi::node_doctype && !(depth == 1 && isSkippedDocumentType(node, doctype)))
            problem = QStringLiteral("the document declares a document type, which is refused");
        else if (depth > limits.depth)
            problem = QStringLiteral("elements nest deeper than %1 levels").arg(limits.depth);
        else
            problem = nodeTextProblem(node, limits.textLength);
        return problem.isEmpty();
    });
    return problem;
}

unsigned blankTextOption(BlankText blanks) {
    switch (blanks) {
        case BlankText::Dropped: return 0;
        case BlankText::Kept: return pugi::parse_ws_pcdata;
        case BlankText::KeptWhenAlone: return pugi::parse_ws_pcdata_single;
    }
    return 0;
}

}  // namespace

QString textProblem(pugi::xml_node subtree, qsizetype textLength) {
    QString problem;
    walkXml(subtree, [&](pugi::xml_node node, int) {
        problem = nodeTextProblem(node, textLength);
        return problem.isEmpty();
    });
    return problem;
}

XmlRead parseBoundedXml(const QByteArray& raw, const XmlLimits& limits, Damage damage, BlankText blanks,
                        DocumentType doctype) {
    if (raw.size() > limits.bytes) return invalid(QStringLiteral("larger than %1 bytes").arg(limits.bytes));
    if (raw.count('<') > limits.tags)
        return invalid(QStringLiteral("more than %1 tags in one document").arg(limits.tags));
    const Utf8Document utf8 = asUtf8(raw);
    if (!utf8.error.isEmpty()) return invalid(utf8.error);
    const QByteArray& bytes = utf8.bytes;
    // The parser would take a NUL for the end and ignore what follows it.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return invalid(QStringLiteral("not an XML document: a NUL byte at byte %1").arg(nul));
    if (refersToCharacterZero(bytes)) return invalid(QStringLiteral("a text holds a control character"));
    auto document = std::make_shared<pugi::xml_document>();
    // The document type is kept so that it can be refused: its entities are
    // never expanded.
    const pugi::xml_parse_result result = document->load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_doctype | blankTextOption(blanks),
        pugi::encoding_utf8);
    // The parser keeps what it read before the error: unclosed or mismatched
    // tags then leave the document as far as it was well formed.
    const bool repaired = damage == Damage::ReadAsFarAsItGoes &&
                          (result.status == pugi::status_end_element_mismatch ||
                           result.status == pugi::status_bad_end_element);
    if (!result && !repaired) {
        return invalid(QStringLiteral("not an XML document: %1 at byte %2")
                           .arg(QLatin1String(result.description()))
                           .arg(result.offset));
    }
    if (QString problem = boundsProblem(*document, limits, doctype); !problem.isEmpty()) return invalid(problem);
    // A document type that passed is of no use to any reader.
    for (pugi::xml_node node = document->first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_doctype) document->remove_child(node);
        node = next;
    }
    if (!document->document_element()) return invalid(QStringLiteral("the document has no element"));
    return {XmlRead::Status::Read, std::move(document), {}};
}

XmlRead readBoundedXml(const QString& path, const XmlLimits& limits, Damage damage, BlankText blanks) {
    // A FIFO or a device in the file's place is refused at once, never waited on.
    const auto limit = static_cast<std::size_t>(limits.bytes);
    const atomicfile::RegularFileRead file = atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), limit);
    if (file.error == ENOENT)
        return {XmlRead::Status::Missing, nullptr, QStringLiteral("%1 does not exist").arg(path)};
    if (file.error != 0) {
        const QString why = QString::fromStdString(atomicfile::readErrorText(file.error, limit));
        return invalid(QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    XmlRead read = parseBoundedXml(QByteArray::fromStdString(file.text), limits, damage, blanks);
    if (!read) read.error = path + QStringLiteral(": ") + read.error;
    return read;
}

}  // namespace pn::xml
