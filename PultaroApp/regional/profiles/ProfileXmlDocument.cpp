/*
 * Reads profile files under fixed limits and prepares text for writing them. Both entry points,
 * from a path or from bytes, hand their bounded read to profileDocument(), which adds the limits
 * on profile counts and yields Loaded, Missing or Invalid. The document pointer is set only for
 * Loaded, so the status has to be checked before it is used.
 */
#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"

#include <QDir>

#include "PultaroApp/regional/XmlTree.h"

namespace pn::profilexml {

namespace {

ProfileDocument invalid(QString error) {
    return {ProfileDocument::Status::Invalid, nullptr, std::move(error)};
}

// An empty result means the counts are in bounds. Elements are counted at any depth, so nested
// ones count too: 1000 connections pass, 1001 are refused.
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

ProfileDocument profileDocument(pn::xml::XmlRead read) {
    // Missing is sorted out first because the next check turns every other failed read into
    // Invalid, and callers could then not tell an absent file from a bad one.
    if (read.status == pn::xml::XmlRead::Status::Missing)
        return {ProfileDocument::Status::Missing, nullptr, std::move(read.error)};
    if (!read) return invalid(std::move(read.error));
    if (QString problem = checkCounts(*read.document); !problem.isEmpty()) return invalid(problem);
    return {ProfileDocument::Status::Loaded, std::move(read.document), {}};
}

}  // namespace

QString textProblem(pugi::xml_node subtree) { return pn::xml::textProblem(subtree, kMaximumTextLength); }

ProfileDocument parseProfileDocument(const char* bytes, size_t size) {
    return profileDocument(pn::xml::parseBoundedXml(QByteArray(bytes, qsizetype(size)), kProfileFileLimits,
                                                    pn::xml::Damage::ReadAsFarAsItGoes));
}

ProfileDocument readProfileDocument(const QString& path) {
    ProfileDocument read = profileDocument(
        pn::xml::readBoundedXml(path, kProfileFileLimits, pn::xml::Damage::ReadAsFarAsItGoes));
    // The messages of checkCounts() do not name the file, so the path is put in front here; an
    // error that already starts with it is left alone.
    if (read.status == ProfileDocument::Status::Invalid && !read.error.startsWith(path))
        read.error = path + QStringLiteral(": ") + read.error;
    return read;
}

std::vector<pugi::xml_node> connectionElements(const pugi::xml_document& document) {
    return pn::xmltree::descendants(document, "wwan-connection");
}

std::string xmlText(const QString& text) {
    QString clean = text;
    for (QChar& c : clean) {
        // Tab, line feed and carriage return are kept. U+0000 is replaced as well, so the c_str()
        // in addText() cannot cut the text short.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') c = QChar(0xFFFD);
    }
    return clean.toStdString();
}

void addText(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node element = parent.append_child(name);
    if (!text.isEmpty()) element.text().set(xmlText(text).c_str());
}

QString expandedPath(const QString& path) {
    // mid(1) keeps the slash: "~/a" becomes the home path followed by "/a". A form such as
    // "~other/a" is returned unchanged.
    if (path == u'~' || path.startsWith(QStringLiteral("~/"))) return QDir::homePath() + path.mid(1);
    return path;
}

}  // namespace pn::profilexml
