#pragma once
// Reading a profile file from disk. Profile files also come from outside
// (exchange files, operator updates), so they are read as bounded documents;
// on top of the document's bounds a file holds a bounded number of profiles
// and sub-profiles. A file whose only damage is unclosed or mismatched tags
// is read up to the damage, like a repair pass.

#include <QString>
#include <memory>
#include <string>
#include <pugixml.hpp>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

namespace pn::profilexml {

inline constexpr qint64 kMaximumFileSize = 4 * 1024 * 1024;
inline constexpr int kMaximumDepth = 64;
inline constexpr int kMaximumTextLength = 4096;
inline constexpr int kMaximumConnections = 1000;  // `wwan-connection` elements in one file
inline constexpr int kMaximumSubProfiles = 32;    // `profile` elements in one connection
inline constexpr pn::xml::XmlLimits kProfileFileLimits{kMaximumFileSize, kMaximumDepth, 1 << 20, kMaximumTextLength};

struct ProfileDocument {
    enum class Status { Loaded, Missing, Invalid };
    Status status = Status::Missing;
    std::shared_ptr<pugi::xml_document> document;  // set when Loaded
    QString error;                                 // what is wrong, for the user and the log
};

ProfileDocument readProfileDocument(const QString& path);
ProfileDocument parseProfileDocument(const char* bytes, size_t size);

// Why the reader would refuse a text in `subtree` (the node and everything
// below it); empty when it would take them all. Writers check what they
// build with it, so that a file the application writes always reads back.
QString textProblem(pugi::xml_node subtree);

// Every `wwan-connection` element of the document, in document order.
std::vector<pugi::xml_node> connectionElements(const pugi::xml_document& document);

// Writing. Texts typed by the user may hold characters that XML cannot carry;
// they are written as U+FFFD so that the file always reads back.
std::string xmlText(const QString& text);
// Appends an element holding the text (empty: no text node).
void addText(pugi::xml_node parent, const char* name, const QString& text);
// A path given as "~" or "~/…" made absolute under the user's home folder.
QString expandedPath(const QString& path);

}  // namespace pn::profilexml
