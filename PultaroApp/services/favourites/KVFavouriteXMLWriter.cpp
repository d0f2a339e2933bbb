// The writing half of KVFavouriteXMLCodec: exchange files.

#include <QDir>
#include <QFile>
#include <sstream>

#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"

namespace {

using pn::profilexml::addText;
using pn::profilexml::expandedPath;
using pn::profilexml::xmlText;

// Both forms suit the reading side, which takes use-connection as a yes or no and userdata as a
// whole number.
const char* flag(bool value) { return value ? "1" : "0"; }

// Gives the reason to the log and to the caller, and returns false so that each failing step can
// end with it.
bool refuse(QString* error, const QString& text) {
    LC_LOG_VERBOSE("failed saving the XML favourite file");
    LC_LOG_WARN("%s", qUtf8Printable(text));
    if (error) *error = text;
    return false;
}

}  // namespace

// The document is built and checked in memory first, so a refusal at any of these steps leaves a
// file already at `path` as it was.
bool KVFavouriteXMLCodec::exportFavourite(const KVFavourite& favourite, const KVProfilev2* profile,
                                          const QString& path, const QString& zone, QString* error) const {
    const KVSubFavourite* sub = favourite.subFavourite();
    if (!sub) return refuse(error, QStringLiteral("a favourite without launch data cannot be written to %1").arg(path));

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child("kova");
    root.append_attribute("country").set_value(xmlText(zone).c_str());

    pugi::xml_node element = root.append_child("favorite");
    element.append_attribute("readonly").set_value(flag(!favourite.isUserDefined()));
    element.append_attribute("userdata").set_value(flag(favourite.sendUserData()));
    addText(element, "name", favourite.name());
    // For a web favourite this gives exactly "0", the text loadSubFavourite compares with before
    // it lets the address open.
    addText(element, "type", QString::number(sub->type()));
    addText(element, "url", sub->url());
    addText(element, "file", sub->file());
    element.append_child("use-connection").text().set(flag(sub->useConnection()));
    element.append_child("show-as-service").text().set(flag(sub->showAsService()));
    addText(element, "connection-name", sub->connectionName());

    // Decides both whether the profile is written and which file mode is used below, so the two
    // cannot drift apart. A profile passed for a favourite that uses no connection is left out.
    const bool withProfile = sub->useConnection() && profile;
    if (withProfile) KVProfileXMLCodec().exportProfileFavourite(*profile, root);

    // Whatever is written must read back.
    if (const QString problem = pn::profilexml::textProblem(document); !problem.isEmpty())
        return refuse(error, QStringLiteral("the favourite cannot be written to %1: %2").arg(path, problem));
    std::ostringstream out;
    // The encoding has to match the one named in the declaration above.
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string bytes = out.str();
    // The limit is the one set for reading: 4194304 bytes still pass, one more is refused.
    // Checking the bytes, not the characters, counts multi-byte letters and indentation too.
    if (bytes.size() > static_cast<size_t>(pn::favouritexml::kMaximumFileSize))
        return refuse(error, QStringLiteral("the favourite would make %1 too large").arg(path));

    // A profile carries its password, merely obfuscated: only the owner may read such a file.
    const atomicfile::Result written =
        atomicfile::replaceFile(QFile::encodeName(expandedPath(path)).toStdString(), bytes, withProfile ? 0600 : 0644);
    // The message is decoded from the system's local encoding before it goes to the log and the
    // caller.
    if (written.replaced) return true;
    return refuse(error, QString::fromLocal8Bit(written.message));
}
