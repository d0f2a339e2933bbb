#include "PultaroApp/foundation/xml/XmlEncoding.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <array>
#include <cstring>
#include <initializer_list>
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

// ISO-8859-15 is Latin-1 but for eight places (the euro sign, Š š Ž ž Œ œ Ÿ),
// read here so that it never depends on the platform's converters.
QByteArray fromLatin9(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        switch (c.unicode()) {
            case 0xA4: c = QChar(0x20AC); break;
            case 0xA6: c = QChar(0x0160); break;
            case 0xA8: c = QChar(0x0161); break;
            case 0xB4: c = QChar(0x017D); break;
            case 0xB8: c = QChar(0x017E); break;
            case 0xBC: c = QChar(0x0152); break;
            case 0xBD: c = QChar(0x0153); break;
            case 0xBE: c = QChar(0x0178); break;
            default: break;
        }
    }
    return text.toUtf8();
}

enum class Encoding { Utf8, Windows1252, Latin9, OtherSingleByte, Other };

bool isAnyLabel(const QByteArray& name, std::initializer_list<const char*> labels) {
    for (const char* label : labels)
        if (name == label) return true;
    return false;
}

// "iso-8859-N", "iso8859-N" or "iso_8859-N": N, else 0.
int isoPart(const QByteArray& name) {
    for (const char* prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        if (!name.startsWith(prefix)) continue;
        bool number = false;
        const int part = name.mid(qsizetype(std::strlen(prefix))).toInt(&number);
        return number ? part : 0;
    }
    return 0;
}

// The single-byte encodings in use for Western, Central and Eastern European,
// Cyrillic, Greek, Turkish, Baltic and Vietnamese text, by the name the
// platform's converters know them; empty for any other.
QByteArray singleByteEncodingName(const QByteArray& name) {
    if (const int part = isoPart(name); part >= 2 && part <= 16 && part != 12)
        return "ISO-8859-" + QByteArray::number(part);
    for (const char* prefix : {"windows-", "cp", "x-cp"}) {
        if (!name.startsWith(prefix)) continue;
        bool number = false;
        const int page = name.mid(qsizetype(std::strlen(prefix))).toInt(&number);
        if (number && page >= 1250 && page <= 1258) return "windows-" + QByteArray::number(page);
    }
    if (isAnyLabel(name, {"koi8-r", "koi8-u"})) return name.toUpper();
    return {};
}

// Labels as the WHATWG encoding standard reads them: ISO-8859-1 and US-ASCII
// documents are windows-1252, whose quotes, dashes and euro sign are where
// ISO-8859-1 has invisible control codes.
Encoding encodingNamed(const QByteArray& name) {
    if (isAnyLabel(name, {"", "utf-8", "utf8"})) return Encoding::Utf8;
    if (isAnyLabel(name, {"us-ascii", "ascii", "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1",
                       "windows-1252", "cp1252", "x-cp1252"}))
        return Encoding::Windows1252;
    if (isAnyLabel(name, {"iso-8859-15", "iso8859-15", "iso_8859-15", "latin-9", "latin9", "l9"}))
        return Encoding::Latin9;
    if (!singleByteEncodingName(name).isEmpty()) return Encoding::OtherSingleByte;
    return Encoding::Other;
}

// Through the platform's converter for that encoding, when it has one.
std::optional<QByteArray> fromSingleByte(const QByteArray& bytes, const QByteArray& name) {
    QStringDecoder decode(singleByteEncodingName(name).constData());
    if (!decode.isValid()) return std::nullopt;
    const QString text = decode(bytes);
    return text.toUtf8();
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
        case Encoding::Windows1252: return {fromWindows1252(bytes), {}};
        case Encoding::Latin9: return {fromLatin9(bytes), {}};
        case Encoding::OtherSingleByte:
            if (std::optional<QByteArray> utf8 = fromSingleByte(bytes, declared)) return {*utf8, {}};
            break;
        case Encoding::Other: break;
    }
    return {{}, QStringLiteral("the document declares the encoding \"%1\", which is not read")
                    .arg(QString::fromLatin1(declared.left(40)))};
}

}  // namespace pn::xml
