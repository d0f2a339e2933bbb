#pragma once
// The encoding an XML file declares, as the parser must take its bytes.
// Files from outside say ISO-8859-1 as often as UTF-8; taking every file as
// UTF-8 turns their accented letters into replacement characters.

#include <QByteArray>
#include <optional>
#include <pugixml.hpp>

namespace pn::xmltree {

// What the XML declaration names as the encoding, in lower case; empty
// without a declaration or an encoding in it.
QByteArray declaredEncoding(const QByteArray& bytes);

// How the parser takes a file declaring `declared`: UTF-8 (also for no
// declaration and US-ASCII) or ISO-8859-1; nothing for any other encoding.
std::optional<pugi::xml_encoding> parserEncoding(const QByteArray& declared);

}  // namespace pn::xmltree
