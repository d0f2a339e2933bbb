/*
 * Finds the character set a modem reports and turns a field written in it into text. The set that
 * parseCharacterSet returns chooses the reader in textInCharacterSet: hexadecimal for UCS2, the
 * 7-bit alphabet for GSM, plain bytes for the rest. Nothing is kept between calls, so the caller
 * has to pass the set with each field.
 */
#include "PultaroApp/modem/answers/CharacterSet.h"

#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HexText.h"

namespace pn::answers {

namespace {

std::optional<QString> textOfGsmBytes(QStringView field) {
    std::vector<uint8_t> septets;
    septets.reserve(static_cast<size_t>(field.size()));
    for (QChar c : field) {
        // A septet holds seven bits, so a larger value refuses the whole field.
        if (c.unicode() > 0x7F) return std::nullopt;
        septets.push_back(static_cast<uint8_t>(c.unicode()));
    }
    return QString::fromStdU16String(gsm7::toUtf16(septets));
}

}  // namespace

std::optional<CharacterSet> parseCharacterSet(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CSCS");
        const auto name = value ? unquoted(*value) : std::nullopt;
        // A value opening with a parenthesis is a list of supported sets, not the set in use.
        if (!name || name->isEmpty() || value->startsWith(u'(')) continue;
        if (name->compare(u"GSM", Qt::CaseInsensitive) == 0) return CharacterSet::Gsm;
        if (name->compare(u"UCS2", Qt::CaseInsensitive) == 0) return CharacterSet::Ucs2;
        return CharacterSet::Text;
    }
    return std::nullopt;
}

std::optional<QString> textInCharacterSet(QStringView field, CharacterSet charset) {
    switch (charset) {
        case CharacterSet::Ucs2:
            return textOfUcs2Hex(field);
        case CharacterSet::Gsm:
            return textOfGsmBytes(field);
        case CharacterSet::Text:
            break;
    }
    return textOfLatin1Bytes(field);
}

}  // namespace pn::answers
