#pragma once
// The bytes of an XML document as UTF-8, by their byte order mark or the
// encoding their declaration names (platform/xmldeclaration reads it).

#include <QByteArray>
#include <QString>
#include <optional>

namespace pn::xml {

struct Utf8Document {
    QByteArray bytes;  // UTF-8, without a byte order mark
    QString error;     // set when the encoding is one no reader takes
};

Utf8Document asUtf8(const QByteArray& bytes);

}  // namespace pn::xml
