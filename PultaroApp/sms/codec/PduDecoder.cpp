/*
 * Hexadecimal text becomes octets, which a PduReader then walks once from front to back. Each
 * reading function consumes its own fields and leaves the cursor at the next one, so the order of
 * the calls is the order of the fields in the PDU. decodePdu reads the head, then lets the low two
 * bits of the first octet choose readDeliver or readStatusReport, which complete the same
 * DecodedPdu. The first step that fails writes a reason, if the caller wants one, and its empty
 * result is passed straight up. decodePduSender repeats the walk only as far as the address.
 */
#include "PultaroApp/sms/codec/PduDecoder.h"

#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/sms/codec/DataCodingScheme.h"
#include "PultaroApp/sms/codec/PduAddress.h"
#include "PultaroApp/sms/codec/PduReader.h"
#include "PultaroApp/sms/codec/PduTimeStamp.h"
#include "PultaroApp/sms/codec/StatusReportNotice.h"
#include "PultaroApp/sms/codec/UserDataHeader.h"

namespace pn::sms {

namespace {

// Longer than any SMS PDU (12 octets of service centre, 164 of message):
// such text is refused before it is read.
constexpr std::size_t kMaxPduOctets = 256;
// The limit is on the length field, which counts semi-octets: 20 of them fill 10 octets.
constexpr std::size_t kMaxAddressSemiOctets = 20;
// Both user-data limits describe the same room: 160 septets of 7 bits are 1120 bits, exactly 140
// octets.
constexpr int kMaxUserDataSeptets = 160;
constexpr int kMaxUserDataOctets = 140;

// Returning nullopt_t lets one return statement serve functions whose optionals hold different
// types. A null `reason` means the caller does not want the text.
std::nullopt_t refusePdu(QString* reason, const char* why) {
    if (reason) *reason = QString::fromLatin1(why);
    return std::nullopt;
}

// The same for the user-data functions, which answer with a bool because they fill a DecodedPdu in
// place.
bool refuseUserData(QString* reason, const char* why) {
    refusePdu(reason, why);
    return false;
}

// Digits of either case are accepted, but nothing else, not even a blank or a line end. The length
// is checked first, so the loop works on complete pairs and a bounded amount of text.
std::optional<std::vector<std::uint8_t>> octetsOfHex(QStringView hex, QString* reason) {
    if (hex.isEmpty()) return refusePdu(reason, "empty PDU");
    if (hex.size() % 2 != 0) return refusePdu(reason, "odd number of hexadecimal digits");
    // Compared in digits, two to an octet: 512 digits pass, 514 are refused.
    if (static_cast<std::size_t>(hex.size()) > 2 * kMaxPduOctets)
        return refusePdu(reason, "longer than any PDU");
    std::vector<std::uint8_t> octets;
    octets.reserve(static_cast<std::size_t>(hex.size() / 2));
    // The first digit of the current pair, or -1 while the next digit starts a new pair. As the
    // count is even, no half octet is left over when the loop ends.
    int high = -1;
    for (const QChar character : hex) {
        const char16_t c = character.unicode();
        int value = -1;
        if (c >= u'0' && c <= u'9')
            value = c - u'0';
        else if (c >= u'A' && c <= u'F')
            value = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            value = c - u'a' + 10;
        if (value < 0) return refusePdu(reason, "not hexadecimal");
        if (high < 0) {
            high = value;
        } else {
            // The shift binds tighter than the "or": for "7F", 7 << 4 is 112, and 112 | 15 is 127.
            octets.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    return octets;
}

// Eight digits per octet, the highest bit first and leading zeros kept: 0x05 gives "00000101".
QString binaryDigitsOf(std::span<const std::uint8_t> octets) {
    QString digits;
    digits.reserve(static_cast<qsizetype>(octets.size() * 8));
    for (const std::uint8_t octet : octets) {
        for (int bit = 7; bit >= 0; --bit) digits.append((octet >> bit) & 1 ? u'1' : u'0');
    }
    return digits;
}

// Splits the octet into its flags. For example 0x44 (binary 01000100) sets udhi and mms, leaves
// replyPath and sri at 0 and gives the mti text "00".
FirstOctetInfo decodeFirstOctet(std::uint8_t octet) {
    FirstOctetInfo info;
    info.replyPath = (octet >> 7) & 1;
    info.udhi = (octet >> 6) & 1;
    info.sri = (octet >> 5) & 1;
    info.mms = (octet >> 2) & 1;
    // Bit 1 is written before bit 0, so a status report (0x02) reads "10". The choice between the
    // kinds of PDU is made on the octet itself, not on this text.
    info.mti = QString(QChar((octet & 0x02) ? u'1' : u'0')) + QChar((octet & 0x01) ? u'1' : u'0');
    return info;
}

// The length here counts octets, the type of address included, while the length readAddress meets
// counts semi-octets. A length of 7 is one type octet and six octets of digits, up to 12 digits. A
// length of 0 is valid and gives an address with its default fields.
std::optional<AddressInfo> readServiceCentre(PduReader& reader, QString* reason) {
    const std::optional<std::uint8_t> length = reader.octet();
    if (!length) return refusePdu(reason, "empty PDU");
    AddressInfo centre;
    if (*length == 0) return centre;
    const auto field = reader.take(*length);
    if (!field) return refusePdu(reason, "service centre address runs past the end");
    // The field has at least this one octet, because a zero length has already returned.
    centre.type = typeOfNumber((*field)[0]);
    centre.npi = numberingPlan((*field)[0]);
    // The field does not say how many digits are useful, so every half octet is asked for. An odd
    // number ends in the filler 0xF, which semiOctetDigits drops.
    centre.number = semiOctetDigits(field->subspan(1), 2 * (field->size() - 1));
    return centre;
}

constexpr std::uint8_t kDeliverType = 0x00;
constexpr std::uint8_t kStatusReportType = 0x02;

// The service centre and the first octet, into `pdu`: the first octet's
// value, none when the PDU ends first.
std::optional<std::uint8_t> readHead(PduReader& reader, DecodedPdu& pdu, QString* reason) {
    std::optional<AddressInfo> centre = readServiceCentre(reader, reason);
    if (!centre) return std::nullopt;
    pdu.smsc = std::move(*centre);
    const std::optional<std::uint8_t> firstOctet = reader.octet();
    if (!firstOctet) return refusePdu(reason, "cut short before the first octet");
    pdu.firstOctet = decodeFirstOctet(*firstOctet);
    return firstOctet;
}

// Reads the length, the type of address and the value of a sender or recipient, and leaves the
// cursor just after them. The length is judged before the value is taken, so an overlong address
// is reported as such even when the PDU also ends early.
std::optional<AddressInfo> readAddress(PduReader& reader, QString* reason) {
    const std::optional<std::uint8_t> semiOctets = reader.octet();
    const std::optional<std::uint8_t> typeOfAddress = reader.octet();
    if (!semiOctets || !typeOfAddress) return refusePdu(reason, "cut short in the address");
    if (*semiOctets > kMaxAddressSemiOctets) return refusePdu(reason, "address longer than 20 digits");
    // Two digits share an octet and an odd last one still takes a whole octet: 11 digits take (11
    // + 1) / 2 = 6.
    const auto value = reader.take((*semiOctets + 1u) / 2u);
    if (!value) return refusePdu(reason, "address runs past the end");
    return decodeAddress(*semiOctets, *typeOfAddress, *value);
}

// The stamp, invalid when its digits give no date; none when the PDU ends first.
std::optional<QDateTime> readTimeStamp(PduReader& reader, QString* reason) {
    const auto octets = reader.take(kTimeStampOctets);
    if (!octets) return refusePdu(reason, "cut short in a time stamp");
    // take() gave exactly seven octets, which first<>() needs in order to make the fixed-size span
    // that decodeTimeStamp accepts.
    return decodeTimeStamp(octets->first<kTimeStampOctets>());
}

// The header (length octet first) at the start of the user data: fills
// "header" and "multipart"; false when it is malformed.
bool readUserDataHeader(std::span<const std::uint8_t> header, DecodedPdu& pdu, QString* reason) {
    // `header` must hold at least its length octet, as both callers ensure, or subspan(1) would be
    // out of range. The binary text keeps that octet, while the elements are read from behind it.
    bool malformed = false;
    pdu.header = binaryDigitsOf(header);
    pdu.multipart = concatenationElement(header.subspan(1), &malformed);
    return !malformed || refuseUserData(reason, "user-data header element runs past the header");
}

// The user data after the length octet `length`: text (GSM 7-bit, UCS-2) or
// octets (8-bit data), behind the header when "udhi" says there is one.
bool readUserData(std::span<const std::uint8_t> rest, int length, DecodedPdu& pdu, QString* reason) {
    // The -1 stands for a data coding that gave no result.
    const int alphabet = pdu.dataCoding ? pdu.dataCoding->msgalphabet : -1;
    const bool withHeader = pdu.firstOctet.udhi != 0;
    if (alphabet == kAlphabetGsm7) {
        // For GSM 7-bit text the length counts septets, the header's share included; for the other
        // alphabets it counts octets.
        if (length > kMaxUserDataSeptets) return refuseUserData(reason, "user-data length above 160 septets");
        // Rounded up to whole octets: 5 septets are 35 bits and take (35 + 7) / 8 = 5 octets.
        const std::size_t octetCount = (static_cast<std::size_t>(length) * 7 + 7) / 8;
        if (rest.size() < octetCount) return refuseUserData(reason, "user data shorter than its length");
        const std::span<const std::uint8_t> data = rest.first(octetCount);
        std::vector<std::uint8_t> septets = gsm7::unpack(data);
        // The octets can have room for one septet more than the length says: 7 septets need 7
        // octets, whose 56 bits would hold an eighth. Cutting to the length keeps those fill bits
        // out of the text.
        septets.resize(static_cast<std::size_t>(length));
        std::size_t headerSeptets = 0;
        if (withHeader) {
            // The header's first octet does not count itself, hence the extra one.
            const std::size_t headerOctets = data.empty() ? 0 : data[0] + 1u;
            // The text starts at the next septet boundary after the header. A header of 6 octets
            // is 48 bits, so (48 + 6) / 7 = 7 septets are skipped, the last of them ending in one
            // fill bit.
            headerSeptets = (headerOctets * 8 + 6) / 7;
            // This test also protects data.first() below: the header's septets cover all its bits,
            // so a header that fits in the septets fits in the octets too.
            if (data.empty() || headerSeptets > septets.size())
                return refuseUserData(reason, "user-data header longer than the user data");
            if (!readUserDataHeader(data.first(headerOctets), pdu, reason)) return false;
            // Must come before the text is read, since the tables decide which characters the
            // septets stand for.
            pdu.shiftTables = nationalLanguageTables(data.subspan(1, headerOctets - 1));
        }
        // userData keeps one septet per byte, unpacked and without the header, which is the form
        // userDataText expects for this alphabet.
        const auto text = std::span<const std::uint8_t>(septets).subspan(headerSeptets);
        pdu.userData = QByteArray(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size()));
        pdu.text = userDataText(alphabet, pdu.userData, pdu.shiftTables);
        return true;
    }
    if (alphabet != kAlphabetUcs2 && alphabet != kAlphabet8Bit) return true;  // nothing this codec can show
    if (length > kMaxUserDataOctets) return refuseUserData(reason, "user-data length above 140 octets");
    if (rest.size() < static_cast<std::size_t>(length))
        return refuseUserData(reason, "user data shorter than its length");
    std::span<const std::uint8_t> body = rest.first(static_cast<std::size_t>(length));
    if (withHeader) {
        // The empty case is tested first because the length octet is read from body[0]. A header
        // that fills the body exactly is accepted and leaves empty user data.
        if (body.empty() || body[0] + 1u > body.size())
            return refuseUserData(reason, "user-data header longer than the user data");
        if (!readUserDataHeader(body.first(body[0] + 1u), pdu, reason)) return false;
        body = body.subspan(body[0] + 1u);
    }
    pdu.userData = QByteArray(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
    // Octets of 8-bit data are kept as they are, and `text` stays empty.
    if (alphabet == kAlphabet8Bit) {
        pdu.binaryData = pdu.userData;
        return true;
    }
    pdu.text = userDataText(alphabet, pdu.userData);
    return true;
}

// `pdu` arrives with its head filled in and is returned only when every later field has been read,
// so a refusal never hands out a half-filled result. The data coding has to be stored before
// readUserData, which takes the alphabet from it.
std::optional<DecodedPdu> readDeliver(PduReader& reader, DecodedPdu pdu, QString* reason) {
    std::optional<AddressInfo> sender = readAddress(reader, reason);
    if (!sender) return std::nullopt;
    pdu.sender = std::move(*sender);
    const std::optional<std::uint8_t> protocolId = reader.octet();
    const std::optional<std::uint8_t> scheme = reader.octet();
    if (!protocolId || !scheme) return refusePdu(reason, "cut short before the time stamp");
    pdu.protocolId = *protocolId;
    pdu.dataCoding = decodeDataCoding(*scheme);
    // Only a missing stamp refuses the PDU. One whose digits make no date is kept as an invalid
    // QDateTime and the message still decodes.
    std::optional<QDateTime> stamp = readTimeStamp(reader, reason);
    if (!stamp) return std::nullopt;
    pdu.serviceCentreTime = *stamp;
    const std::optional<std::uint8_t> length = reader.octet();
    if (!length) return refusePdu(reason, "cut short before the user-data length");
    // Octets beyond the stated length are ignored rather than refused.
    if (!readUserData(reader.rest(), *length, pdu, reason)) return std::nullopt;
    return pdu;
}

// The recipient goes into `sender`, so both kinds of PDU name the other party in the same field.
// The message reference is read only to move the cursor past it.
std::optional<DecodedPdu> readStatusReport(PduReader& reader, DecodedPdu pdu, QString* reason) {
    pdu.kind = DecodedPdu::Kind::StatusReport;
    if (!reader.octet()) return refusePdu(reason, "cut short before the message reference");
    std::optional<AddressInfo> recipient = readAddress(reader, reason);
    if (!recipient) return std::nullopt;
    pdu.sender = std::move(*recipient);
    std::optional<QDateTime> centreTime = readTimeStamp(reader, reason);
    if (!centreTime) return std::nullopt;
    std::optional<QDateTime> dischargeTime = readTimeStamp(reader, reason);
    if (!dischargeTime) return std::nullopt;
    const std::optional<std::uint8_t> status = reader.octet();
    if (!status) return refusePdu(reason, "cut short before the status");
    pdu.serviceCentreTime = *centreTime;
    pdu.dischargeTime = *dischargeTime;
    pdu.status = *status;
    // The same boundary smsBodyForStatus uses for its error notice: 0x30, stored by the centre, is
    // no failure, while 0x40 and above are.
    pdu.deliveryFailed = *status >= 0x40;
    // The optional parameters: an indicator octet, then the protocol id when its bit 0 says so.
    const std::optional<std::uint8_t> parameters = reader.octet();
    // A report may end before these parameters. If the indicator promises a protocol id but the
    // octets run out, the id is taken as 0 and the report still decodes.
    if (parameters && (*parameters & 0x01)) pdu.protocolId = reader.octet().value_or(0);
    // A report that only says the centre is still trying has no notice: it
    // decodes, with an empty text, and nothing shows it.
    // The recipient as it is written to: "+" before an international number.
    const QString writtenTo =
        pdu.sender.type == kNumberTypeInternational && !pdu.sender.number.isEmpty() ? u'+' + pdu.sender.number
                                                                                    : pdu.sender.number;
    pdu.text = smsBodyForStatus(*status, writtenTo, *centreTime, *dischargeTime).value_or(QString());
    return pdu;
}

}  // namespace

// For GSM 7-bit each byte is one septet; for UCS-2 two bytes make a character, the high one first,
// so 0x04 0x1F gives U+041F.
QString userDataText(int alphabet, const QByteArray& userData, gsm7::ShiftTables shiftTables) {
    const auto units = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(userData.constData()),
                                                     static_cast<std::size_t>(userData.size()));
    if (alphabet == kAlphabetGsm7) return QString::fromStdU16String(gsm7::toUtf16(units, shiftTables));
    if (alphabet != kAlphabetUcs2) return {};
    QString text;
    text.reserve(static_cast<qsizetype>(units.size() / 2));
    // An odd last octet is dropped: 5 octets give 2 characters. Surrogate pairs pass through as
    // two units, which is how QString stores them.
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) text.append(QChar(char16_t(units[i] << 8 | units[i + 1])));
    return text;
}

// `octets` has to live as long as `reader`, which holds only a span over it.
std::optional<DecodedPdu> decodePdu(QStringView hex, QString* reason) {
    const std::optional<std::vector<std::uint8_t>> octets = octetsOfHex(hex, reason);
    if (!octets) return std::nullopt;
    PduReader reader(*octets);
    DecodedPdu pdu;
    const std::optional<std::uint8_t> firstOctet = readHead(reader, pdu, reason);
    if (!firstOctet) return std::nullopt;
    // The moment of decoding by this machine's clock, kept apart from the time the service centre
    // stamped.
    pdu.timeStamp = QDateTime::currentDateTimeUtc();
    switch (*firstOctet & 0x03) {
        case kDeliverType:
            return readDeliver(reader, std::move(pdu), reason);
        case kStatusReportType:
            return readStatusReport(reader, std::move(pdu), reason);
        default:
            return refusePdu(reason, "neither a deliver nor a status report");
    }
}

// Gives no reason for a failure and never looks behind the address, so faults in later fields do
// not matter here.
std::optional<AddressInfo> decodePduSender(QStringView hex) {
    const std::optional<std::vector<std::uint8_t>> octets = octetsOfHex(hex, nullptr);
    if (!octets) return std::nullopt;
    PduReader reader(*octets);
    DecodedPdu head;
    const std::optional<std::uint8_t> firstOctet = readHead(reader, head, nullptr);
    // A head that could not be read becomes -1, which the next test rejects together with the
    // unwanted kinds.
    const int kind = firstOctet ? *firstOctet & 0x03 : -1;
    if (kind != kDeliverType && kind != kStatusReportType) return std::nullopt;
    // A report's recipient follows its message reference.
    if (kind == kStatusReportType && !reader.octet()) return std::nullopt;
    return readAddress(reader, nullptr);
}

}  // namespace pn::sms
