// The encoding half of the codec.

#include "PultaroApp/sms/codec/PNPDUCodec.h"

#include <QRegularExpression>
#include <algorithm>
#include <random>
#include <span>
#include <string_view>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/foundation/codecs/Hex.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "logcore/LCLogMacros.h"

namespace {

// A single GSM 7-bit message holds 160 septets; a part of a longer one 153,
// the rest being taken by the concatenation header. UCS-2: 70 and 67 units.
constexpr size_t kSingleGsmSeptets = 160;
constexpr size_t kGsmPartSeptets = 153;
constexpr size_t kSingleUcs2Units = 70;
constexpr size_t kUcs2PartUnits = 67;
// The longest address TS 23.040 carries.
constexpr qsizetype kMaxRecipientDigits = 20;
constexpr int kInvalidRecipientErrorCode = 74;
constexpr int kTooLongErrorCode = 75;

const QString kDeliveryMethodStatusReport = QStringLiteral("status-report");
const QString kDeliveryMethodPrefix = QStringLiteral("prefix:");

// One part's slice of the septets or code units: [begin, end).
struct SmsPartRange {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

// The parts a message of `count` units is cut into: one when it fits in
// `single`, else slices of at most `perPart`, each shortened by one when it
// would end between the two units of one character (`splitsCharacter(i)`:
// the units i - 1 and i belong together).
template <typename SplitsCharacter>
std::vector<SmsPartRange> smsPartRanges(size_t count, size_t single, size_t perPart,
                                        SplitsCharacter splitsCharacter) {
    if (count <= single) return {SmsPartRange{0, count}};
    std::vector<SmsPartRange> parts;
    for (size_t begin = 0; begin < count;) {
        size_t end = std::min(begin + perPart, count);
        if (end < count && splitsCharacter(end)) --end;
        parts.push_back({begin, end});
        begin = end;
    }
    return parts;
}

// The escape septet only ever stands first in a pair, so a cut right after
// one would separate it from its value.
std::vector<SmsPartRange> gsmPartRanges(const std::vector<std::uint8_t>& septets) {
    return smsPartRanges(septets.size(), kSingleGsmSeptets, kGsmPartSeptets,
                         [&](size_t i) { return septets[i - 1] == pn::gsm7::kEscape; });
}

std::vector<SmsPartRange> ucs2PartRanges(const QString& text) {
    return smsPartRanges(size_t(text.size()), kSingleUcs2Units, kUcs2PartUnits, [&](size_t i) {
        return text.at(qsizetype(i - 1)).isHighSurrogate() && text.at(qsizetype(i)).isLowSurrogate();
    });
}

// The concatenation header: 8-bit reference, total and part number (1-based).
QString concatenationHeader(int reference, size_t total, size_t part) {
    return QStringLiteral("050003%1%2%3")
        .arg(reference, 2, 16, QLatin1Char('0'))
        .arg(int(total), 2, 16, QLatin1Char('0'))
        .arg(int(part), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The septets and the unencodable count of a text.
pn::gsm7::Septets gsmSeptetsOfText(const QString& text) {
    return pn::gsm7::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())));
}

// The address digits of a number: blanks around it and a leading "+" gone.
struct SubmitAddress {
    QString digits;
    bool international = false;
};

SubmitAddress submitAddressDigits(const QString& number) {
    SubmitAddress address{number.trimmed(), false};
    if (address.digits.startsWith(u'+')) {
        address.digits.remove(0, 1);
        address.international = true;
    }
    return address;
}

// Type of address, then the digits in semi-octet order ("*" and "#" as the
// values A and B, an odd count filled with F).
QString semiOctetAddress(const SubmitAddress& address) {
    QString digits = address.digits;
    digits.replace(u'*', u'A').replace(u'#', u'B');
    if (digits.size() % 2 != 0) digits.append(u'F');
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) std::swap(digits[i], digits[i + 1]);
    return (address.international ? QStringLiteral("91") : QStringLiteral("81")) + digits;
}

QString upperHexOctet(qsizetype value) {
    return QStringLiteral("%1").arg(int(value), 2, 16, QLatin1Char('0')).toUpper();
}

// The message centre as a PDU carries it: its digits without blanks, or
// none (the modem's own centre) when it is not a number.
std::optional<QString> usableMessageCentre(const QString& number) {
    QString compact = number;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    if (compact.isEmpty()) return std::nullopt;
    if (!PNPDUCodec::isValidRecipient(compact)) {
        LC_LOG_ERROR("SMS: the message centre is not a number; the modem's own is used");
        return std::nullopt;
    }
    return compact;
}

int randomConcatenationReference() {
    std::random_device seed;
    std::mt19937 generator(seed());
    return std::uniform_int_distribution<int>(0, 255)(generator);
}

}  // namespace

PNPDUCodec::PNPDUCodec(DeliveryMethodLookup deliveryMethod)
    : deliveryMethod_(std::move(deliveryMethod)), smsSequenceId_(randomConcatenationReference()) {}

QStringList PNPDUCodec::encodeMessage(const QString& text, const QString& recipient,
                                      const QString& messageCenter, bool deliveryNotification, Error* error) {
    if (std::optional<Error> refused = recipientError(recipient)) {
        if (error) *error = *refused;
        return {};
    }
    if (std::optional<Error> tooLong = tooLongError(text, deliveryNotification)) {
        if (error) *error = *tooLong;
        return {};
    }
    QString encoding;
    const std::vector<UserDataPart> parts = encodeUserData(text, deliveryNotification, &encoding);
    const std::optional<QString> centre = usableMessageCentre(messageCenter);
    const QString center = centre ? encodeSMSC(*centre) : QStringLiteral("00");
    const bool statusReport =
        deliveryNotification && deliveryMethod_ && deliveryMethod_(encoding) == kDeliveryMethodStatusReport;
    const QString destination = encodePhone(recipient);

    QStringList pdus;
    pdus.reserve(qsizetype(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // SMS-SUBMIT without validity period: a single part rejects duplicates,
        // a part of several carries a header; 0x20 asks for a status report.
        int firstOctet = parts.size() == 1 ? 0x05 : 0x41;
        if (statusReport && last) firstOctet |= 0x20;
        pdus.append(center + upperHexOctet(firstOctet) + QStringLiteral("00") + destination +
                    QStringLiteral("00") + encoding + upperHexOctet(parts[i].length) +
                    parts[i].hex.toUpper());
    }
    return pdus;
}

std::vector<PNPDUCodec::UserDataPart> PNPDUCodec::encodeUserData(const QString& text,
                                                                 bool deliveryNotification,
                                                                 QString* encoding) {
    // The 7-bit attempt always comes first (and moves the reference when it
    // splits, even if UCS-2 then carries the text).
    int unencodable = 0;
    std::vector<UserDataPart> parts = encodeUserDataUsing7bits(
        deliveryNotification ? prefixedMessage(text, KVGSM7EncodingMarker) : text, &unencodable);
    if (unencodable == 0) {
        if (encoding) *encoding = KVGSM7EncodingMarker;
        return parts;
    }
    if (encoding) *encoding = KVUCS2EncodingMarker;
    return encodeUserDataUsingUCS2(deliveryNotification ? prefixedMessage(text, KVUCS2EncodingMarker) : text);
}

std::vector<PNPDUCodec::UserDataPart> PNPDUCodec::encodeUserDataUsing7bits(const QString& text,
                                                                           int* noEncodeableCount) {
    std::vector<std::uint8_t> septets;
    int count = 0;
    const int unencodable = unicode_to_7bits(text, septets, count);
    if (noEncodeableCount) *noEncodeableCount = unencodable;

    const std::vector<SmsPartRange> ranges = gsmPartRanges(septets);
    if (ranges.size() == 1) {
        QString hex;
        packGSM7(septets, hex);
        return {UserDataPart{count, hex}};
    }
    advanceReference();
    std::vector<UserDataPart> parts;
    parts.reserve(ranges.size());
    for (size_t k = 0; k < ranges.size(); ++k) {
        // The six-octet header takes 48 bits: one fill bit brings the septets
        // to a septet boundary. Packing seven zero septets in front and
        // leaving out the first six octets gives exactly that.
        std::vector<std::uint8_t> aligned(7, 0);
        aligned.insert(aligned.end(), septets.begin() + long(ranges[k].begin),
                       septets.begin() + long(ranges[k].end));
        const std::vector<std::uint8_t> octets = pn::gsm7::pack(aligned);
        const std::string body = pn::hexString(std::span(octets).subspan(6));
        parts.push_back(
            {int(ranges[k].size()) + 7, concatenationHeader(smsSequenceId_, ranges.size(), k + 1) +
                                            QString::fromStdString(body).toUpper()});
    }
    return parts;
}

std::vector<PNPDUCodec::UserDataPart> PNPDUCodec::encodeUserDataUsingUCS2(const QString& text) {
    auto bigEndianHex = [&](const SmsPartRange& range) {
        std::vector<std::uint8_t> octets;
        octets.reserve(range.size() * 2);
        for (size_t i = range.begin; i < range.end; ++i) {
            const char16_t unit = text.at(qsizetype(i)).unicode();
            octets.push_back(std::uint8_t(unit >> 8));
            octets.push_back(std::uint8_t(unit));
        }
        return QString::fromStdString(pn::hexString(octets)).toUpper();
    };
    const std::vector<SmsPartRange> ranges = ucs2PartRanges(text);
    if (ranges.size() == 1) return {UserDataPart{int(text.size()) * 2, bigEndianHex(ranges[0])}};
    advanceReference();
    std::vector<UserDataPart> parts;
    parts.reserve(ranges.size());
    for (size_t k = 0; k < ranges.size(); ++k) {
        parts.push_back(
            {int(ranges[k].size()) * 2 + 6,
             concatenationHeader(smsSequenceId_, ranges.size(), k + 1) + bigEndianHex(ranges[k])});
    }
    return parts;
}

QString PNPDUCodec::prefixedMessage(const QString& text, const QString& encoding) const {
    if (!deliveryMethod_) return text;
    const std::optional<QString> method = deliveryMethod_(encoding);
    if (!method || !method->startsWith(kDeliveryMethodPrefix)) return text;
    return method->mid(kDeliveryMethodPrefix.size()) + text;
}

QString PNPDUCodec::encodeSMSC(const QString& number) const {
    // Its length counts the octets that follow: type of address and digit pairs.
    const SubmitAddress address = submitAddressDigits(number);
    return upperHexOctet((address.digits.size() + 1) / 2 + 1) + semiOctetAddress(address);
}

QString PNPDUCodec::encodePhone(const QString& number) const {
    // Its length counts the digits, the F filler left out.
    const SubmitAddress address = submitAddressDigits(number);
    return upperHexOctet(address.digits.size()) + semiOctetAddress(address);
}

QString PNPDUCodec::encodigForMessage(const QString& text) const {
    return gsmSeptetsOfText(text).unencodable > 0 ? KVUCS2EncodingMarker : KVGSM7EncodingMarker;
}

QString PNPDUCodec::textAsSent(const QString& text) const {
    const pn::gsm7::Septets gsm = gsmSeptetsOfText(text);
    if (gsm.unencodable > 0) return text;
    return QString::fromStdU16String(pn::gsm7::toUtf16(gsm.septets));
}

PNPDUCodec::MessageSize PNPDUCodec::sizeOfMessage(const QString& text, bool deliveryNotification) const {
    // The same choice and the same cuts as encodeUserData, so that what the
    // user is shown is what goes out.
    const pn::gsm7::Septets gsm =
        gsmSeptetsOfText(deliveryNotification ? prefixedMessage(text, KVGSM7EncodingMarker) : text);
    if (gsm.unencodable == 0) {
        const std::vector<SmsPartRange> ranges = gsmPartRanges(gsm.septets);
        const size_t room = ranges.size() == 1 ? kSingleGsmSeptets : kGsmPartSeptets;
        return {int(room - ranges.back().size()), int(ranges.size())};
    }
    const QString ucs2 = deliveryNotification ? prefixedMessage(text, KVUCS2EncodingMarker) : text;
    const std::vector<SmsPartRange> ranges = ucs2PartRanges(ucs2);
    const size_t room = ranges.size() == 1 ? kSingleUcs2Units : kUcs2PartUnits;
    return {int(room - ranges.back().size()), int(ranges.size())};
}

bool PNPDUCodec::isValidRecipient(const QString& number) {
    QStringView digits = QStringView(number).trimmed();
    if (digits.startsWith(u'+')) digits = digits.mid(1);
    if (digits.isEmpty() || digits.size() > kMaxRecipientDigits) return false;
    // "*" and "#" only ever come with a number ("*111#"); alone they
    // address no one.
    bool anyDigit = false;
    for (QChar c : digits) {
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && c != u'*' && c != u'#') return false;
        anyDigit = anyDigit || digit;
    }
    return anyDigit;
}

int PNPDUCodec::unicode_to_7bits(const QString& text, std::vector<std::uint8_t>& outputBuffer,
                                 int& packedLength) const {
    pn::gsm7::Septets septets = gsmSeptetsOfText(text);
    outputBuffer = std::move(septets.septets);
    packedLength = int(outputBuffer.size());
    return int(septets.unencodable);
}

int PNPDUCodec::packGSM7(const std::vector<std::uint8_t>& septets, QString& intoPdu) const {
    const std::vector<std::uint8_t> octets = pn::gsm7::pack(septets);
    intoPdu = QString::fromStdString(pn::hexString(octets));
    return int(octets.size());
}

std::optional<Error> PNPDUCodec::recipientError(const QString& number) {
    if (isValidRecipient(number)) return std::nullopt;
    return refusedRecipientError(number);
}

Error PNPDUCodec::refusedRecipientError(const QString& asWritten) {
    const pn::StringsTables& strings = pn::StringsTables::shared();
    Error error{Error::kPultaroErrorDomain, kInvalidRecipientErrorCode, {}};
    error.userInfo.insert(
        Error::kLocalizedDescriptionKey,
        pn::fillLocalizedFormat(strings.localizedString(QStringLiteral("sms.error.invalid.recipient")),
                                {asWritten.trimmed()}));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                          strings.localizedString(QStringLiteral("sms.error.invalid.recipient.msg")));
    return error;
}

std::optional<Error> PNPDUCodec::tooLongError(const QString& text, bool deliveryNotification) const {
    if (sizeOfMessage(text, deliveryNotification).parts <= kMaxParts) return std::nullopt;
    Error error{Error::kPultaroErrorDomain, kTooLongErrorCode, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          pn::fillLocalizedFormat(pn::StringsTables::shared().localizedString(
                                                      QStringLiteral("sms.error.too.long")),
                                                  {QString::number(kMaxParts)}));
    return error;
}

void PNPDUCodec::advanceReference() { smsSequenceId_ = (smsSequenceId_ + 1) % 256; }
