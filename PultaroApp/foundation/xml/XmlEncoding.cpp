#include "PultaroApp/foundation/xml/XmlEncoding.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <array>
#include <string_view>

#include "platform/xmldeclaration/XmlDeclaration.h"

namespace pn::xml {

namespace {

// What windows-1252 puts at 0x80..0x9F, where ISO-8859-1 has control
// characters; the five codes it leaves free read as U+FFFD.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

QByteArray fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text.toUtf8();
}

enum class Encoding { Utf8, Latin1, Windows1252, Other };

Encoding encodingNamed(const QByteArray& name) {
    if (name.isEmpty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii")
        return Encoding::Utf8;
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" || name == "latin1" ||
        name == "latin-1")
        return Encoding::Latin1;
    if (name == "windows-1252" || name == "cp1252" || name == "x-cp1252") return Encoding::Windows1252;
    return Encoding::Other;
}

}  // namespace

Utf8Document asUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return {bytes.mid(3), {}};
    // A byte order mark of UTF-16 or UTF-32, or a first "<" written in one of them.
    const std::optional<QStringConverter::Encoding> wide = QStringConverter::encodingForData(bytes, u'<');
    if (wide && *wide != QStringConverter::Utf8) {
        QStringDecoder decode(*wide);
        QString text = decode(bytes);
        if (text.startsWith(QChar::ByteOrderMark)) text.remove(0, 1);
        return {text.toUtf8(), {}};
    }
    const QByteArray declared =
        QByteArray::fromStdString(platform::declaredXmlEncoding(std::string_view(bytes.constData(), bytes.size())));
    switch (encodingNamed(declared)) {
        case Encoding::Utf8: return {bytes, {}};
        case Encoding::Latin1: return {QString::fromLatin1(bytes).toUtf8(), {}};
        case Encoding::Windows1252: return {fromWindows1252(bytes), {}};
        case Encoding::Other: break;
    }
    return {{}, QStringLiteral("the document declares the encoding \"%1\", which is not read")
                    .arg(QString::fromLatin1(declared.left(40)))};
}

}  // namespace pn::xml
