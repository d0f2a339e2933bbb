#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"

#include <QDir>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "PultaroApp/regional/XmlTree.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace pn::profilexml {

namespace {

ProfileDocument invalid(QString error) {
    return {ProfileDocument::Status::Invalid, nullptr, std::move(error)};
}

// A character XML 1.0 cannot carry: control characters other than tab, line
// feed and carriage return (a numeric reference such as "&#1;" decodes to one).
bool hasForbiddenCharacter(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') return true;
    }
    return false;
}

QString checkText(const char* text, const char* what) {
    if (std::strlen(text) > static_cast<size_t>(kMaximumTextLength)) {
        return QStringLiteral("a %1 is longer than %2 bytes")
            .arg(QLatin1String(what))
            .arg(kMaximumTextLength);
    }
    if (hasForbiddenCharacter(text))
        return QStringLiteral("a %1 holds a control character").arg(QLatin1String(what));
    return {};
}

// The texts of one node: its name, its value and its attributes.
QString nodeTextProblem(pugi::xml_node node) {
    QString problem = checkText(node.name(), "name");
    if (problem.isEmpty()) problem = checkText(node.value(), "text");
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (!problem.isEmpty()) break;
        problem = checkText(attribute.name(), "name");
        if (problem.isEmpty()) problem = checkText(attribute.value(), "attribute value");
    }
    return problem;
}

// Visits `top` and every node below it in document order, with each node's
// depth below `top` (0 for `top`), until `visit` answers a problem.
template <typename Visit>
QString walk(pugi::xml_node top, Visit visit) {
    int depth = 0;
    pugi::xml_node node = top;
    while (node) {
        if (QString problem = visit(node, depth); !problem.isEmpty()) return problem;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == top) return {};
        node = node.next_sibling();
    }
    return {};
}

// One pass over every node: depth, text sizes and characters.
QString checkBounds(const pugi::xml_document& document) {
    return walk(document, [](pugi::xml_node node, int depth) {
        if (depth > kMaximumDepth)
            return QStringLiteral("elements nest deeper than %1 levels").arg(kMaximumDepth);
        return nodeTextProblem(node);
    });
}

QString checkCounts(const pugi::xml_document& document) {
    const auto connections = connectionElements(document);
    if (connections.size() > static_cast<size_t>(kMaximumConnections)) {
        return QStringLiteral("more than %1 profiles in one file").arg(kMaximumConnections);
    }
    for (const auto& connection : connections) {
        if (pn::xmltree::descendants(connection, "profile").size() >
            static_cast<size_t>(kMaximumSubProfiles)) {
            return QStringLiteral("a profile has more than %1 sub-profiles").arg(kMaximumSubProfiles);
        }
    }
    return {};
}

}  // namespace

QString textProblem(pugi::xml_node subtree) {
    return walk(subtree, [](pugi::xml_node node, int) { return nodeTextProblem(node); });
}

ProfileDocument parseProfileDocument(const char* bytes, size_t size) {
    // The parser would take a NUL for the end and ignore what follows it.
    if (const void* nul = size > 0 ? std::memchr(bytes, '\0', size) : nullptr) {
        return invalid(QStringLiteral("not an XML document: a NUL byte at byte %1")
                           .arg(static_cast<const char*>(nul) - bytes));
    }
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result =
        document->load_buffer(bytes, size, pugi::parse_default, pugi::encoding_utf8);
    // pugixml keeps what it read before the error: unclosed or mismatched tags
    // then leave the document as far as it was well formed.
    const bool repaired =
        result.status == pugi::status_end_element_mismatch || result.status == pugi::status_bad_end_element;
    if (!result && !repaired) {
        return invalid(QStringLiteral("not an XML document: %1 at byte %2")
                           .arg(QLatin1String(result.description()))
                           .arg(result.offset));
    }
    if (!document->document_element()) return invalid(QStringLiteral("the document has no element"));
    QString problem = checkBounds(*document);
    if (problem.isEmpty()) problem = checkCounts(*document);
    if (!problem.isEmpty()) return invalid(problem);
    return {ProfileDocument::Status::Loaded, std::move(document), {}};
}

ProfileDocument readProfileDocument(const QString& path) {
    // A FIFO or a device in the file's place is refused at once, never waited on.
    constexpr auto kLimit = static_cast<std::size_t>(kMaximumFileSize);
    const atomicfile::RegularFileRead file =
        atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error == ENOENT)
        return {ProfileDocument::Status::Missing, nullptr, QStringLiteral("%1 does not exist").arg(path)};
    if (file.error != 0) {
        const QString why = QString::fromStdString(atomicfile::readErrorText(file.error, kLimit));
        return invalid(QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    ProfileDocument read = parseProfileDocument(file.text.data(), file.text.size());
    if (read.status != ProfileDocument::Status::Loaded) read.error = path + QStringLiteral(": ") + read.error;
    return read;
}

std::vector<pugi::xml_node> connectionElements(const pugi::xml_document& document) {
    return pn::xmltree::descendants(document, "wwan-connection");
}

std::string xmlText(const QString& text) {
    QString clean = text;
    for (QChar& c : clean) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') c = QChar(0xFFFD);
    }
    return clean.toStdString();
}

void addText(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node element = parent.append_child(name);
    if (!text.isEmpty()) element.text().set(xmlText(text).c_str());
}

QString expandedPath(const QString& path) {
    if (path == u'~' || path.startsWith(QStringLiteral("~/"))) return QDir::homePath() + path.mid(1);
    return path;
}

}  // namespace pn::profilexml
