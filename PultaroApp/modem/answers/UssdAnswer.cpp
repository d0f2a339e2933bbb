#include "PultaroApp/modem/answers/UssdAnswer.h"

#include <algorithm>

#include "PultaroApp/foundation/strings/Gsm7Text.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HexText.h"

namespace pn::answers {

namespace {

constexpr int kHighestStatus = 9;
constexpr int kHighestDcs = 255;

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Where "+CUSD:" begins a line of the text; -1 when nowhere.
qsizetype cusdLineStart(QStringView text) {
    for (qsizetype at = text.indexOf(u"+CUSD:", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"+CUSD:", at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || isLineEnd(text[at - 1])) return at;
    }
    return -1;
}

qsizetype skipBlanks(QStringView text, qsizetype at) {
    while (at < text.size() && text[at] == u' ') ++at;
    return at;
}

qsizetype skipDigits(QStringView text, qsizetype at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// Where the line after the one holding `at` begins; the text's size when
// there is none.
qsizetype nextLineStart(QStringView text, qsizetype at) {
    while (at < text.size() && !isLineEnd(text[at])) ++at;
    while (at < text.size() && isLineEnd(text[at])) ++at;
    return at;
}

bool isReportNameCharacter(QChar c) { return (c >= u'A' && c <= u'Z') || isDigit(c); }

// A line the modem writes on its own: a final result, or a report or answer
// such as "+CREG: 1" or "^RSSI:12". Menu lines such as "+50 MB: 1 EUR" are not.
bool isModemLine(QStringView line) {
    if (isFinalResult(line)) return true;
    if (line.size() < 3 || (line[0] != u'+' && line[0] != u'^') || !(line[1] >= u'A' && line[1] <= u'Z'))
        return false;
    qsizetype at = 2;
    while (at < line.size() && isReportNameCharacter(line[at])) ++at;
    return at < line.size() && line[at] == u':';
}

// How far a text opened at `from` may run: up to the first later line that
// the modem wrote on its own, so that a quote left open never takes in the
// lines that follow.
qsizetype textLimit(QStringView text, qsizetype from) {
    for (qsizetype line = nextLineStart(text, from); line < text.size(); line = nextLineStart(text, line)) {
        qsizetype end = line;
        while (end < text.size() && !isLineEnd(text[end])) ++end;
        if (isModemLine(text.sliced(line, end - line).trimmed())) return line;
    }
    return text.size();
}

// The closing quote of a text opened before `from`: the first quote after
// which only blanks and an optional ",<dcs>" stand before the line's end.
// Fills the dcs digits; -1 when there is no such quote.
qsizetype closingQuote(QStringView text, qsizetype from, QStringView& dcsDigits) {
    for (qsizetype quote = text.indexOf(u'"', from); quote >= 0; quote = text.indexOf(u'"', quote + 1)) {
        qsizetype at = skipBlanks(text, quote + 1);
        QStringView digits;
        if (at < text.size() && text[at] == u',') {
            const qsizetype start = skipBlanks(text, at + 1);
            at = skipDigits(text, start);
            digits = text.sliced(start, at - start);
            at = skipBlanks(text, at);
        }
        if (at == text.size() || isLineEnd(text[at])) {
            dcsDigits = digits;
            return quote;
        }
    }
    return -1;
}

// "<text>[,<dcs>]" without quotes, as some USB sticks answer (packed hex):
// the text runs to the next comma or the line's end.
UssdResponse withBareText(UssdResponse result, QStringView text, qsizetype at) {
    qsizetype end = at;
    while (end < text.size() && text[end] != u',' && !isLineEnd(text[end])) ++end;
    const QStringView bare = text.sliced(at, end - at).trimmed();
    if (bare.isEmpty() || bare.size() > kLongestUssdText) return result;
    result.text = bare.toString();
    if (end == text.size() || text[end] != u',') return result;
    const qsizetype start = skipBlanks(text, end + 1);
    const qsizetype digitsEnd = skipDigits(text, start);
    const qsizetype after = skipBlanks(text, digitsEnd);
    if (after == text.size() || isLineEnd(text[after]))
        result.dcs = boundedNumber(text.sliced(start, digitsEnd - start), 0, kHighestDcs);
    return result;
}

bool isReadable(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x20 && u <= 0x7E) || u == u'\r' || u == u'\n' || (u >= 0xA1 && u <= 0xFF) || u == 0x20AC;
}

bool isAsciiAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// The text of packed GSM 7-bit hex that a modem gave in answer to a text
// request; none when the text is not such hex. Real texts are not made of
// hex digits alone, and packed hex read as septets gives Latin text: both
// must hold, so that a plain answer such as "1234" is left as it is. An
// answer of decimal digits alone (a code, a number, an amount) is always
// taken as it stands: many of them decode to readable nonsense.
std::optional<QString> textOfStrayPackedHex(const QString& text) {
    if (text.isEmpty() || !octetsOfHex(text)) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return std::nullopt;
    const QString decoded = pn::stringWithHexGSM7String(text);
    if (decoded.isEmpty() || !std::all_of(decoded.begin(), decoded.end(), isReadable) ||
        !std::any_of(decoded.begin(), decoded.end(), isAsciiAlphanumeric))
        return std::nullopt;
    return decoded;
}

}  // namespace

std::optional<UssdResponse> parseUssdResponse(const QString& response) {
    const QStringView text(response);
    const qsizetype start = cusdLineStart(text);
    if (start < 0) return std::nullopt;
    qsizetype at = skipBlanks(text, start + 6);
    const qsizetype statusEnd = skipDigits(text, at);
    const auto status = boundedNumber(text.sliced(at, statusEnd - at), 0, kHighestStatus);
    if (!status) return std::nullopt;
    UssdResponse result;
    result.status = *status;
    at = skipBlanks(text, statusEnd);
    if (at >= text.size() || text[at] != u',') return result;
    at = skipBlanks(text, at + 1);
    if (at >= text.size() || isLineEnd(text[at])) return result;
    if (text[at] != u'"') return withBareText(result, text, at);
    QStringView dcsDigits;
    const qsizetype close = closingQuote(text.first(textLimit(text, at)), at + 1, dcsDigits);
    if (close < 0 || close - at - 1 > kLongestUssdText) return result;
    result.text = text.sliced(at + 1, close - at - 1).toString();
    if (!dcsDigits.isEmpty()) result.dcs = boundedNumber(dcsDigits, 0, kHighestDcs);
    return result;
}

UssdAlphabet ussdAlphabet(int dcs) {
    const int group = (dcs >> 4) & 0x0F;
    if (dcs == 0x11) return UssdAlphabet::Ucs2;
    if ((group & 0x0C) == 0x04 || group == 0x09) {  // general data coding, with or without a header
        switch ((dcs >> 2) & 0x03) {
            case 1:
                return UssdAlphabet::EightBit;
            case 2:
                return UssdAlphabet::Ucs2;
            default:
                return UssdAlphabet::Gsm7;
        }
    }
    if (group == 0x0F && (dcs & 0x04)) return UssdAlphabet::EightBit;
    return UssdAlphabet::Gsm7;
}

std::optional<QString> decodeUssdText(const QString& text, int dcs, bool packed) {
    switch (ussdAlphabet(dcs)) {
        case UssdAlphabet::Ucs2:
            return textOfUcs2Hex(text);
        case UssdAlphabet::EightBit: {
            const auto octets = octetsOfHex(text);
            if (!octets) return std::nullopt;
            return textOfLatin1Bytes(QString::fromLatin1(*octets));
        }
        case UssdAlphabet::Gsm7:
            break;
    }
    if (!packed) return textOfStrayPackedHex(text).value_or(text);
    if (!octetsOfHex(text)) return std::nullopt;
    return pn::stringWithHexGSM7String(text);
}

bool ussdRequestRefused(const QString& response) {
    for (QStringView line : answerLines(response)) {
        if (line.compare(u"ERROR", Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace pn::answers
