#include "PultaroApp/sms/codec/PduAddress.h"

#include <algorithm>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"

namespace pn::sms {

int typeOfNumber(std::uint8_t typeOfAddress) {
    const int bits = (typeOfAddress >> 4) & 0x07;
    return bits == 0 ? 7 : bits - 1;
}

int numberingPlan(std::uint8_t typeOfAddress) {
    switch (typeOfAddress & 0x0F) {
        case 0x1:
            return 0;
        case 0x3:
            return 1;
        case 0x4:
            return 2;
        case 0x8:
            return 3;
        case 0x9:
            return 4;
        case 0xA:
            return 5;
        case 0xF:
            return 6;
        default:
            return 7;
    }
}

QString semiOctetDigits(std::span<const std::uint8_t> octets, std::size_t count) {
    static constexpr char16_t kSemiOctetCharacters[] = u"0123456789*#abc";
    QString digits;
    digits.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count && i / 2 < octets.size(); ++i) {
        const std::uint8_t octet = octets[i / 2];
        const int semiOctet = i % 2 == 0 ? (octet & 0x0F) : (octet >> 4);
        if (semiOctet != 0xF) digits.append(QChar(kSemiOctetCharacters[semiOctet]));
    }
    return digits;
}

AddressInfo decodeAddress(std::uint8_t semiOctets, std::uint8_t typeOfAddress,
                          std::span<const std::uint8_t> value) {
    AddressInfo address;
    address.type = typeOfNumber(typeOfAddress);
    address.npi = numberingPlan(typeOfAddress);
    if (address.type == kNumberTypeAlphanumeric) {
        // The septets the length covers, not every septet the octets hold:
        // seven characters are 13 semi-octets, whose seven octets have room
        // for an eighth septet of zero fill that would read as a trailing "@".
        std::vector<std::uint8_t> septets = gsm7::unpack(value);
        septets.resize(std::min<std::size_t>(septets.size(), semiOctets * 4u / 7u));
        // Some gateways count whole octets (14 for seven characters): the
        // seven fill bits then read as an eighth septet of zero, "@". A final
        // "@" is fill when the septets before it already reach the last octet.
        if (!septets.empty() && septets.back() == 0 && (septets.size() - 1) * 7 > (value.size() - 1) * 8)
            septets.pop_back();
        address.number = QString::fromStdU16String(gsm7::toUtf16(septets));
    } else {
        address.number = semiOctetDigits(value, semiOctets);
    }
    return address;
}

QString alphanumericNameReadAgain(const QString& name) {
    constexpr std::uint8_t kAlphanumericType = 0xD0;
    constexpr std::size_t kMaxAddressOctets = 10;
    const gsm7::Septets septets = gsm7::fromUtf16(name.toStdU16String());
    if (septets.unencodable > 0 || gsm7::toUtf16(septets.septets) != name.toStdU16String()) return name;
    const std::vector<std::uint8_t> octets = gsm7::pack(septets.septets);
    if (octets.size() > kMaxAddressOctets) return name;
    return decodeAddress(static_cast<std::uint8_t>(2 * octets.size()), kAlphanumericType, octets).number;
}

}  // namespace pn::sms
