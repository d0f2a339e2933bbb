/*
 * Turns hardware addresses, IPv4 addresses and PPP passwords into the forms the entities keep, and
 * hardware addresses and passwords back again. The functions share no state. A parser builds its
 * result in a local and hands it over once the whole input is accepted, so a caller does not see
 * half a value.
 */
#include "sysconfig/NetPrefConversions.h"

#include <arpa/inet.h>

#include <cstring>

#include "platform/plist/Utf8.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string NetPrefUtilCreateStringWithMacAddress(const MacAddress& address) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) text += ':';
        text += kHex[address[i] >> 4];
        text += kHex[address[i] & 0x0F];
    }
    return text;
}

std::int32_t NetPrefUtilStringToMacAddress(const std::string& text, MacAddress& address) {
    // Six groups of two digits and five colons make 17 characters.
    if (text.size() > 17) return -1;
    MacAddress parsed{};
    std::size_t pos = 0;
    for (std::size_t group = 0; group < parsed.size(); ++group) {
        if (group > 0) {
            if (pos >= text.size() || text[pos] != ':') return -1;
            ++pos;
        }
        int value = 0, digits = 0;
        // Stopping after two digits keeps the value within 0 to 255. In "123:..." the 3 is left
        // over and fails the colon check of the next group.
        while (pos < text.size() && digits < 2 && hexDigit(text[pos]) >= 0) {
            value = value * 16 + hexDigit(text[pos++]);
            ++digits;
        }
        if (digits == 0) return -1;
        parsed[group] = static_cast<std::uint8_t>(value);
    }
    if (pos != text.size()) return -1;
    address = parsed;
    return kNoErr;
}

std::string NetPrefUtilCreateStringWithInetAddress(std::uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    // The address is already in network byte order, as in_addr wants it, so no swap is made.
    a.s_addr = address;
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

plist::Array NetPrefUtilCreateArrayWithInetAddresses(const std::vector<std::uint32_t>& addresses) {
    plist::Array texts;
    for (auto a : addresses) texts.emplace_back(NetPrefUtilCreateStringWithInetAddress(a));
    return texts;
}

std::int32_t NetPrefUtilCopyEncodedPPPPassword(const std::string& password, plist::Data& encoded) {
    encoded.clear();
    const std::optional<std::u32string> codePoints = plist::decodeUtf8(password);
    if (!codePoints) return kKeyPathNotDictionaryErr;
    std::u16string units;
    for (char32_t cp : *codePoints) {
        if (cp < 0x10000) {
            units.push_back(static_cast<char16_t>(cp));
        } else {
            // A code point above 0xFFFF becomes a surrogate pair: U+1F600 leaves 0xF600, whose top
            // bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    encoded.resize(units.size() * sizeof(char16_t));
    if (!units.empty()) std::memcpy(encoded.data(), units.data(), encoded.size());
    return kNoErr;
}

std::int32_t NetPrefUtilDecodePPPPassword(const plist::Data& encoded, std::string& password) {
    password.clear();
    if (encoded.size() % 2 != 0) return kKeyPathNotDictionaryErr;
    std::u16string units(encoded.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), encoded.data(), encoded.size());
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by a low one; at the end of the data or before
            // another unit it is refused.
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return kKeyPathNotDictionaryErr;
            }
            // The increment consumes the low half as well: 0xD83D and 0xDE00 give 0x10000 + 0xF400
            // + 0x200, which is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return kKeyPathNotDictionaryErr;
        }
        plist::appendUtf8(text, cp);
    }
    password = std::move(text);
    return kNoErr;
}

}  // namespace sysconfig
