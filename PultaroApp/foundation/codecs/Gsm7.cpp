#include "PultaroApp/foundation/codecs/Gsm7.h"

#include <array>
#include <optional>

#include "PultaroApp/foundation/codecs/Gsm7NationalTables.h"
#include "PultaroApp/foundation/codecs/Hex.h"

namespace pn::gsm7 {
namespace {

// The default alphabet. The escape's slot holds the no-break space so that the
// table has a character for every septet; decoding never reads it.
constexpr ShiftTable kDefaultAlphabet = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',  // 0x00
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',  // 0x08
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',  // 0x10
    u'\u03A3', u'\u0398', u'\u039E', u'\u00A0', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',  // 0x18
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',      // 0x20
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',       // 0x28
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',       // 0x30
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',       // 0x38
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',       // 0x40
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',       // 0x48
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',       // 0x50
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',  // 0x58
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',       // 0x60
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',       // 0x68
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',       // 0x70
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',  // 0x78
};

struct Extension {
    uint8_t septet;
    char16_t character;
};

constexpr Extension kExtensionTable[] = {
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['},  {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'\u20AC'},
};

// Accented Latin-1 letters outside the alphabet go as their base letter: a
// reader still understands the word, and the message keeps the 7-bit length.
struct Fold {
    char16_t accented;
    char16_t base;
};

constexpr Fold kLatin1Folds[] = {
    {u'\u00C0', u'A'}, {u'\u00C1', u'A'}, {u'\u00C2', u'A'}, {u'\u00C3', u'A'}, {u'\u00C8', u'E'},
    {u'\u00CA', u'E'}, {u'\u00CB', u'E'}, {u'\u00CC', u'I'}, {u'\u00CD', u'I'}, {u'\u00CE', u'I'},
    {u'\u00CF', u'I'}, {u'\u00D2', u'O'}, {u'\u00D3', u'O'}, {u'\u00D4', u'O'}, {u'\u00D5', u'O'},
    {u'\u00D9', u'U'}, {u'\u00DA', u'U'}, {u'\u00DB', u'U'}, {u'\u00DD', u'Y'}, {u'\u00E1', u'a'},
    {u'\u00E2', u'a'}, {u'\u00E3', u'a'}, {u'\u00EA', u'e'}, {u'\u00EB', u'e'}, {u'\u00ED', u'i'},
    {u'\u00EE', u'i'}, {u'\u00EF', u'i'}, {u'\u00F3', u'o'}, {u'\u00F4', u'o'}, {u'\u00F5', u'o'},
    {u'\u00FA', u'u'}, {u'\u00FB', u'u'}, {u'\u00FD', u'y'}, {u'\u00FF', u'y'},
};

constexpr uint16_t kUnencodable = 0xFFFF;
constexpr uint16_t escaped(uint8_t septet) { return uint16_t(kEscape << 8 | septet); }

// The GSM code of one code unit: a septet, escaped(septet) for an extension
// character, or kUnencodable.
uint16_t codeFor(char16_t unit) {
    switch (unit) {
        case u'\n':
            return 0x0A;
        case u'\r':
            return 0x0D;
        case u'@':
            return 0x00;
        case u'$':
            return 0x02;
        case u'_':
            return 0x11;
        // The alphabet's 0x09 is printed as a capital in the standard's table but
        // was meant for the small letter; both go as 0x09.
        case u'\u00E7':
            return 0x09;
        // The escape's own slot would make a lone escape, which eats the next
        // character at the receiver: a no-break space goes as a plain blank.
        case u'\u00A0':
            return 0x20;
        case u'`':
            return kUnencodable;
        case 0x7F:
            return kUnencodable;
        default:
            break;
    }
    for (const Extension& e : kExtensionTable) {
        if (e.character == unit) return escaped(e.septet);
    }
    if (unit < 0x20) return kUnencodable;
    if (unit < 0x7F) return unit;
    for (uint8_t s = 0; s < kDefaultAlphabet.size(); ++s) {
        if (kDefaultAlphabet[s] == unit && s != kEscape) return s;
    }
    for (const Fold& f : kLatin1Folds) {
        if (f.accented == unit) return f.base;
    }
    return kUnencodable;
}

}  // namespace

Septets fromUtf16(std::u16string_view text) {
    Septets out;
    out.septets.reserve(text.size() * 2);
    for (char16_t unit : text) {
        const uint16_t code = codeFor(unit);
        if (code == kUnencodable) {
            out.septets.push_back('?');
            ++out.unencodable;
        } else if (code > 0xFF) {
            out.septets.push_back(kEscape);
            out.septets.push_back(uint8_t(code & 0x7F));
        } else {
            out.septets.push_back(uint8_t(code));
        }
    }
    return out;
}

std::vector<uint8_t> pack(std::span<const uint8_t> septets) {
    std::vector<uint8_t> octets;
    octets.reserve((septets.size() * 7 + 7) / 8);
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t s : septets) {
        bits |= uint32_t(s & 0x7F) << count;
        count += 7;
        while (count >= 8) {
            octets.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) octets.push_back(uint8_t(bits));
    return octets;
}

std::vector<uint8_t> packWithCarriageReturnFill(std::span<const uint8_t> septets) {
    // Without a separate length, seven zero fill bits would read as a final
    // "@": a CR fills them instead. A wanted final CR that ends on an octet
    // boundary gets a second CR, or the receiver would take it for fill.
    const bool sevenFillBits = septets.size() % 8 == 7;
    const bool endsInCrOnBoundary =
        !septets.empty() && septets.size() % 8 == 0 && septets.back() == kCarriageReturn;
    if (!sevenFillBits && !endsInCrOnBoundary) return pack(septets);
    std::vector<uint8_t> filled(septets.begin(), septets.end());
    filled.push_back(kCarriageReturn);
    return pack(filled);
}

std::string packToHex(std::span<const uint8_t> septets) {
    return hexString(packWithCarriageReturnFill(septets));
}

std::vector<uint8_t> unpack(std::span<const uint8_t> octets) {
    std::vector<uint8_t> septets;
    septets.reserve(octets.size() * 8 / 7);
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t o : octets) {
        bits |= uint32_t(o) << count;
        count += 8;
        while (count >= 7) {
            septets.push_back(uint8_t(bits & 0x7F));
            bits >>= 7;
            count -= 7;
        }
    }
    return septets;
}

char16_t defaultCharacter(uint8_t septet) { return septet < 128 ? kDefaultAlphabet[septet] : u'?'; }

std::optional<char16_t> extensionCharacter(uint8_t septet) {
    for (const Extension& e : kExtensionTable) {
        if (e.septet == septet) return e.character;
    }
    return std::nullopt;
}

namespace {

// The character of the septet after an escape: the single-shift table's (or
// the extension table's), else the main table's, as TS 23.038 has a phone
// show an escape it cannot read; a second escape announces a table not yet
// defined, shown as a blank.
char16_t shiftedCharacter(uint8_t septet, const ShiftTable* singleShift, const ShiftTable& main) {
    if (septet >= 128) return u'?';
    if (septet == kEscape) return u' ';
    if (singleShift) {
        if (const char16_t c = (*singleShift)[septet]; c != 0) return c;
    } else if (const std::optional<char16_t> c = extensionCharacter(septet)) {
        return *c;
    }
    return main[septet];
}

}  // namespace

std::u16string toUtf16(std::span<const uint8_t> septets, ShiftTables tables) {
    const ShiftTable* locking = lockingShiftTable(tables.locking);
    const ShiftTable& main = locking ? *locking : kDefaultAlphabet;
    const ShiftTable* singleShift = singleShiftTable(tables.single);
    std::u16string text;
    text.reserve(septets.size());
    bool escape = false;
    for (uint8_t s : septets) {
        if (escape) {
            text.push_back(shiftedCharacter(s, singleShift, main));
            escape = false;
        } else if (s == kEscape) {
            escape = true;
        } else {
            text.push_back(s < 128 ? main[s] : u'?');
        }
    }
    return text;
}

std::u16string decodeHex(std::string_view hex) {
    std::vector<uint8_t> septets = unpack(dataWithHexString(hex.substr(0, hex.size() / 2 * 2)));
    // A final CR where seven fill bits would be is fill, not text.
    if (!septets.empty() && septets.size() % 8 == 0 && septets.back() == kCarriageReturn) septets.pop_back();
    return toUtf16(septets);
}

}  // namespace pn::gsm7
