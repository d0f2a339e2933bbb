/*
 * Converts between SMS transfer units as raw octets and the structs that describe them.
 * parseSubmit walks an incoming PDU field by field, checking lengths before it reads on. For the
 * other direction, deliversOfText tries deliverOfText first and splits the text only if that
 * fails; composeDeliver then turns each resulting struct into octets. The count in udl is in
 * septets for 7-bit text and in octets otherwise, so it has to change together with dcs and
 * userData.
 */
#include "tools/modemsim/SmsPdu.h"

#include <cctype>

#include "tools/modemsim/Charset.h"
#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/SimCard.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

constexpr size_t kMaxAddressDigits = 20;

// The cast matters where char is signed: 0x91 would otherwise come out negative. The index is not
// checked here, so callers make sure it lies inside the PDU.
unsigned char octet(std::string_view pdu, size_t index) { return static_cast<unsigned char>(pdu[index]); }

enum class Alphabet { Gsm7, EightBit, Ucs2 };

Alphabet alphabetOf(int dcs) {
    int group = dcs & 0xF0;
    // In these two groups bits 2 and 3 choose the alphabet: 0x04 is 8-bit, 0x08 is UCS2, and the
    // remaining values count as 7-bit. In group 0xF0 bit 2 alone decides.
    if ((dcs & 0xC0) == 0x00 || (dcs & 0xC0) == 0x40) {
        int bits = (dcs >> 2) & 0x03;
        return bits == 1 ? Alphabet::EightBit : bits == 2 ? Alphabet::Ucs2 : Alphabet::Gsm7;
    }
    if (group == 0xE0) return Alphabet::Ucs2;
    if (group == 0xF0) return (dcs & 0x04) ? Alphabet::EightBit : Alphabet::Gsm7;
    return Alphabet::Gsm7;
}

std::string decodeSemiOctets(std::string_view octets, size_t digits) {
    static const char kDigits[] = "0123456789*#abc";
    std::string out;
    for (size_t i = 0; i < digits; ++i) {
        unsigned char b = static_cast<unsigned char>(octets[i / 2]);
        // Low nibble first, the reverse of swappedDigits: 21 F3 read as four digits gives "123?".
        // The '?' stands for the filler F, and callers decide whether it is acceptable.
        int value = i % 2 == 0 ? (b & 0x0F) : (b >> 4);
        out.push_back(value < 15 ? kDigits[value] : '?');
    }
    return out;
}

// The service-centre part of a PDU the network composes: its length in octets, type, digits.
std::string centreOctets(const std::string& smsc) {
    if (smsc.empty()) return std::string(1, '\0');
    std::string address = encodeAddress(smsc).value_or(std::string("\x00\x81", 2));
    // encodeAddress puts the number of digits first, but this field counts octets, type included.
    // "+4412" is encoded as 04 91 44 21 and becomes 03 91 44 21.
    return static_cast<char>(address.size() - 1) + address.substr(1);
}

std::string timestampOctets(std::time_t timestamp) {
    std::tm t{};
    gmtime_r(&timestamp, &t);
    // The final 0 is the time zone, an offset of zero because gmtime_r gives UTC.
    int fields[] = {t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0};
    std::string out;
    // Decimal digits with the units in the high nibble, so the year 24 becomes 0x42.
    for (int value : fields) out.push_back(static_cast<char>(((value % 10) << 4) | (value / 10)));
    return out;
}

// A user data header that UDHI announces: its length octet, then information elements (identifier,
// length, data) that fill it exactly, all within the user data. With 7-bit text the header
// also has to fit the septets the length counts (`septets`, -1 for octet alphabets).
bool holdsHeader(std::string_view userData, int septets) {
    if (userData.empty()) return false;
    size_t headerLength = octet(userData, 0);
    size_t headerOctets = 1 + headerLength;
    if (headerLength == 0 || headerOctets > userData.size()) return false;
    // Rounds the header up to whole septets: 6 octets are 48 bits and take 7 septets.
    if (septets >= 0 && (headerOctets * 8 + 6) / 7 > static_cast<size_t>(septets)) return false;
    size_t at = 1;
    while (at < headerOctets) {
        if (at + 2 > headerOctets) return false;
        // Steps over identifier, length and data. In 05 00 03 and three data octets, it goes from
        // 1 to 6, the end of the header; an element that overruns it fails the final comparison.
        at += 2 + octet(userData, at + 1);
    }
    return at == headerOctets;
}

}  // namespace

size_t tpduLengthOf(std::string_view pdu) {
    if (pdu.empty()) return 0;
    // The first octet counts the service-centre octets after itself, hence the 1.
    size_t sca = 1 + octet(pdu, 0);
    return pdu.size() > sca ? pdu.size() - sca : 0;
}

std::optional<std::string> encodeAddress(const std::string& number) {
    bool international = !number.empty() && number.front() == '+';
    std::string digits = international ? number.substr(1) : number;
    if (digits.empty() || digits.size() > kMaxAddressDigits) return std::nullopt;
    for (char c : digits)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#')) return std::nullopt;
    std::string out;
    // Counts digits, not octets, so a reader can tell an odd number's filler from a digit.
    out.push_back(static_cast<char>(digits.size()));
    out.push_back(static_cast<char>(international ? 0x91 : 0x81));
    out += swappedDigits(digits);
    return out;
}

std::optional<SubmitPdu> parseSubmit(std::string_view pdu, size_t tpduLength) {
    SubmitPdu submit;
    if (pdu.empty()) return std::nullopt;
    size_t scaLength = octet(pdu, 0);
    // 11 octets are the type and 20 digits. The 7 are the single octets each submit has: first
    // octet, reference, address length, address type, protocol identifier, coding scheme and data
    // length. That minimum also covers the reads up to the address type.
    if (scaLength > 11 || 1 + scaLength + tpduLength != pdu.size() || tpduLength < 7) return std::nullopt;
    if (scaLength > 0) {
        if (scaLength < 2) return std::nullopt;
        bool international = (octet(pdu, 1) & 0x70) == 0x10;
        // The octet count can't tell whether the last nibble is a digit, so both are decoded and
        // trailing filler is dropped afterwards.
        std::string digits = decodeSemiOctets(pdu.substr(2, scaLength - 1), (scaLength - 1) * 2);
        while (!digits.empty() && digits.back() == '?') digits.pop_back();
        submit.smsc = (international ? "+" : "") + digits;
    }
    std::string_view tpdu = pdu.substr(1 + scaLength);
    size_t i = 0;
    unsigned char first = octet(tpdu, i++);
    if ((first & 0x03) != 0x01) return std::nullopt;  // not an SMS-SUBMIT
    submit.udhi = (first & 0x40) != 0;
    submit.statusReportRequest = (first & 0x20) != 0;
    int validityFormat = (first >> 3) & 0x03;
    ++i;  // message reference, the modem assigns its own
    size_t digits = octet(tpdu, i++);
    if (digits == 0 || digits > kMaxAddressDigits) return std::nullopt;
    unsigned char type = octet(tpdu, i++);
    size_t addressOctets = (digits + 1) / 2;
    // The 2 covers the protocol identifier and the coding scheme, which are read before the next
    // size check.
    if (i + addressOctets + 2 > tpdu.size()) return std::nullopt;
    std::string number = decodeSemiOctets(tpdu.substr(i, addressOctets), digits);
    // Here the digit count is given and the filler lies outside it, so a '?' means a bad digit.
    if (number.find('?') != std::string::npos) return std::nullopt;
    submit.destination = ((type & 0x70) == 0x10 ? "+" : "") + number;
    i += addressOctets;
    ++i;  // protocol identifier
    submit.dcs = octet(tpdu, i++);
    // No validity period for format 0, one octet for the relative format 2, seven for the other
    // two.
    size_t validityLength = validityFormat == 0 ? 0 : validityFormat == 2 ? 1 : 7;
    i += validityLength;
    if (i >= tpdu.size()) return std::nullopt;
    submit.udl = octet(tpdu, i++);
    Alphabet alphabet = alphabetOf(submit.dcs);
    // Septets are rounded up to whole octets: 10 septets are 70 bits and need 9 octets.
    size_t dataOctets =
        alphabet == Alphabet::Gsm7 ? (static_cast<size_t>(submit.udl) * 7 + 7) / 8 : submit.udl;
    if ((alphabet == Alphabet::Gsm7 && submit.udl > 160) || (alphabet != Alphabet::Gsm7 && submit.udl > 140))
        return std::nullopt;
    // Too many octets are refused as well as too few, so userData holds exactly what udl
    // announces.
    if (i + dataOctets != tpdu.size()) return std::nullopt;
    submit.userData = std::string(tpdu.substr(i));
    if (submit.udhi && !holdsHeader(submit.userData, alphabet == Alphabet::Gsm7 ? submit.udl : -1))
        return std::nullopt;
    return submit;
}

std::string composeDeliver(const DeliverPdu& deliver) {
    std::string out = centreOctets(deliver.smsc);
    out.push_back(static_cast<char>(0x04 | (deliver.udhi ? 0x40 : 0x00)));  // SMS-DELIVER, no more messages
    // Whatever encodeAddress refuses is sent as an alphanumeric name.
    if (std::optional<std::string> address = encodeAddress(deliver.originator)) {
        out += *address;
    } else {
        std::u32string name = decodeUtf8(deliver.originator).value_or(U"?");
        const std::string septets = gsm7FromText(name).value_or("?");
        const std::string packed = gsm7Pack(septets);
        // Useful semi-octets: the septets' bits, not the octets' (seven characters are 13, not 14).
        out.push_back(static_cast<char>((septets.size() * 7 + 3) / 4));
        out.push_back(static_cast<char>(0xD0));  // alphanumeric
        out += packed;
    }
    out.push_back('\0');  // protocol identifier
    out.push_back(static_cast<char>(deliver.dcs));
    out += timestampOctets(deliver.timestamp);
    out.push_back(static_cast<char>(deliver.udl));
    out += deliver.userData;
    return out;
}

std::optional<DeliverPdu> deliverOfText(const std::string& smsc, const std::string& originator,
                                        const std::string& utf8, std::time_t timestamp) {
    std::optional<std::u32string> text = decodeUtf8(utf8);
    if (!text || originator.empty()) return std::nullopt;
    // Only an originator that is no valid number has to pass as a name, so a number of 21 digits
    // fails on the 11-character limit.
    if (!encodeAddress(originator)) {
        std::optional<std::u32string> name = decodeUtf8(originator);
        if (!name || name->size() > 11 || !gsm7FromText(*name)) return std::nullopt;
    }
    DeliverPdu deliver;
    deliver.smsc = smsc;
    deliver.originator = originator;
    deliver.timestamp = timestamp;
    // Extension characters count as two septets, so fewer than 160 characters can already be too
    // many.
    if (std::optional<std::string> septets = gsm7FromText(*text)) {
        if (septets->size() > 160) return std::nullopt;
        deliver.dcs = 0x00;
        deliver.udl = static_cast<int>(septets->size());
        deliver.userData = gsm7Pack(*septets);
        return deliver;
    }
    std::string units = *fromHex(utf8ToUcs2Hex(utf8));
    if (units.size() > 140) return std::nullopt;
    deliver.dcs = 0x08;
    deliver.udl = static_cast<int>(units.size());
    deliver.userData = units;
    return deliver;
}

namespace {

constexpr size_t kMaxParts = 255;
constexpr size_t kPartSeptets = 153;     // 160 less the 7 septets of the header
constexpr size_t kPartUcs2Octets = 134;  // 140 less the 6 octets of the header

std::string concatenationHeader(int reference, size_t total, size_t part) {
    // Five octets follow the first: element 0x00, its length 3, then reference, total and part.
    // Only the low eight bits of the reference fit, so 260 is sent as 4.
    return {0x05,
            0x00,
            0x03,
            static_cast<char>(reference & 0xFF),
            static_cast<char>(total),
            static_cast<char>(part)};
}

// Characters in the units the message counts: GSM septets (an extension character is two) or
// UTF-16 octets (a character outside the basic plane is four).
std::vector<std::string> unitsPerCharacter(const std::u32string& text, bool gsm7) {
    std::vector<std::string> out;
    for (char32_t c : text) {
        if (gsm7) {
            // Dereferenced unchecked: gsm7 may be true only if the whole text has a GSM form,
            // which deliversOfText tests beforehand.
            out.push_back(*gsm7FromText(std::u32string(1, c)));
        } else {
            out.push_back(*fromHex(utf8ToUcs2Hex(encodeUtf8(std::u32string(1, c)))));
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<DeliverPdu>> deliversOfText(const std::string& smsc, const std::string& originator,
                                                      const std::string& utf8, std::time_t timestamp,
                                                      int reference) {
    std::optional<DeliverPdu> whole = deliverOfText(smsc, originator, utf8, timestamp);
    if (whole) return std::vector<DeliverPdu>{*whole};
    // Not one message: either the sender is unusable (the empty text always fits) or it is long.
    const std::optional<DeliverPdu> blank = deliverOfText(smsc, originator, "", timestamp);
    // Also the template for the parts, with service centre, originator and timestamp filled in.
    if (!blank) return std::nullopt;
    std::optional<std::u32string> text = decodeUtf8(utf8);
    if (!text) return std::nullopt;
    const bool gsm7 = gsm7FromText(*text).has_value();
    const size_t room = gsm7 ? kPartSeptets : kPartUcs2Octets;
    std::vector<std::string> parts(1);
    for (const std::string& units : unitsPerCharacter(*text, gsm7)) {
        // A character moves to the next part whole. With 152 septets used, an extension character
        // would make 154, over 153, so it opens a new part and this one stays a septet short.
        if (parts.back().size() + units.size() > room) parts.emplace_back();
        parts.back() += units;
    }
    // The header gives the total and the part number one octet each.
    if (parts.size() > kMaxParts) return std::nullopt;
    std::vector<DeliverPdu> delivers;
    for (size_t i = 0; i < parts.size(); ++i) {
        DeliverPdu deliver = *blank;
        deliver.udhi = true;
        const std::string header = concatenationHeader(reference, parts.size(), i + 1);
        if (gsm7) {
            // Seven septets hold the header and one fill bit, so the text starts on a septet.
            std::string packed = gsm7Pack(std::string(7, '\0') + parts[i]);
            deliver.dcs = 0x00;
            deliver.udl = static_cast<int>(7 + parts[i].size());
            // The seven zero septets are 49 bits. Dropping the first 6 octets removes 48 of them
            // for the real header to replace, and the one left is the fill bit before the text.
            deliver.userData = header + packed.substr(header.size());
        } else {
            deliver.dcs = 0x08;
            deliver.udl = static_cast<int>(header.size() + parts[i].size());
            deliver.userData = header + parts[i];
        }
        delivers.push_back(std::move(deliver));
    }
    return delivers;
}

std::string composeStatusReport(const StatusReportPdu& report) {
    std::string out = centreOctets(report.smsc);
    out.push_back(0x06);  // SMS-STATUS-REPORT, no more messages, the report of a submit
    out.push_back(static_cast<char>(report.reference & 0xFF));
    // A recipient encodeAddress refuses goes out as an address of no digits, which keeps the later
    // fields in place.
    out += encodeAddress(report.recipient).value_or(std::string("\x00\x81", 2));
    out += timestampOctets(report.submitted);
    out += timestampOctets(report.discharged);
    out.push_back(static_cast<char>(report.status & 0xFF));
    return out;
}

}  // namespace modemsim
