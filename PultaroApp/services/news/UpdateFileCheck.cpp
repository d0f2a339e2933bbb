#include "PultaroApp/services/news/UpdateFileCheck.h"

#include <pugixml.hpp>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

namespace pn::news {

namespace {

// Update files are the documents the other readers take: no text of theirs
// is longer than a profile's or a hotspot's.
constexpr pn::xml::XmlLimits kUpdateFileLimits{kMaxUpdateFileBytes, kMaxUpdateDepth, 4 << 20, 4096};

QString contentProblem(const pn::xml::XmlRead& read, const char* xpath) {
    if (!read) return read.error;
    try {
        if (read.document->select_nodes(xpath).empty())
            return QStringLiteral("nothing found at %1").arg(QLatin1String(xpath));
    } catch (const pugi::xpath_exception& e) {
        return QStringLiteral("the check %1 failed: %2").arg(QLatin1String(xpath), QLatin1String(e.what()));
    }
    return {};
}

}  // namespace

QString updateContentProblem(const QByteArray& bytes, const char* xpath) {
    return contentProblem(pn::xml::parseBoundedXml(bytes, kUpdateFileLimits), xpath);
}

QString updateFileProblem(const QString& path, const char* xpath) {
    return contentProblem(pn::xml::readBoundedXml(path, kUpdateFileLimits), xpath);
}

}  // namespace pn::news
