#include "tools/modemsim/Gsm7.h"

#include <array>

namespace modemsim {

namespace {

constexpr char32_t kEscape = 0x1B;

constexpr std::array<char32_t, 128> kDefaultAlphabet = {
    U'@',      U'\u00A3', U'$',      U'\u00A5', U'\u00E8', U'\u00E9', U'\u00F9', U'\u00EC', U'\u00F2',
    U'\u00C7', U'\n',     U'\u00D8', U'\u00F8', U'\r',     U'\u00C5', U'\u00E5', U'\u0394', U'_',
    U'\u03A6', U'\u0393', U'\u039B', U'\u03A9', U'\u03A0', U'\u03A8', U'\u03A3', U'\u0398', U'\u039E',
    kEscape,   U'\u00C6', U'\u00E6', U'\u00DF', U'\u00C9', U' ',      U'!',      U'"',      U'#',
    U'\u00A4', U'%',      U'&',      U'\'',     U'(',      U')',      U'*',      U'+',      U',',
    U'-',      U'.',      U'/',      U'0',      U'1',      U'2',      U'3',      U'4',      U'5',
    U'6',      U'7',      U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',
    U'?',      U'\u00A1', U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',      U'P',
    U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',      U'X',      U'Y',
    U'Z',      U'\u00C4', U'\u00D6', U'\u00D1', U'\u00DC', U'\u00A7', U'\u00BF', U'a',      U'b',
    U'c',      U'd',      U'e',      U'f',      U'g',      U'h',      U'i',      U'j',      U'k',
    U'l',      U'm',      U'n',      U'o',      U'p',      U'q',      U'r',      U's',      U't',
    U'u',      U'v',      U'w',      U'x',      U'y',      U'z',      U'\u00E4', U'\u00F6', U'\u00F1',
    U'\u00FC', U'\u00E0',
};

struct Extension {
    unsigned char septet;
    char32_t character;
};

constexpr std::array<Extension, 10> kExtension = {{
    {0x0A, U'\f'},
    {0x14, U'^'},
    {0x28, U'{'},
    {0x29, U'}'},
    {0x2F, U'\\'},
    {0x3C, U'['},
    {0x3D, U'~'},
    {0x3E, U']'},
    {0x40, U'|'},
    {0x65, U'\u20AC'},
}};

}  // namespace

std::optional<std::string> gsm7FromText(std::u32string_view text) {
    std::string septets;
    for (char32_t c : text) {
        bool found = false;
        for (size_t i = 0; i < kDefaultAlphabet.size(); ++i) {
            if (kDefaultAlphabet[i] == c && c != kEscape) {
                septets.push_back(static_cast<char>(i));
                found = true;
                break;
            }
        }
        for (size_t i = 0; !found && i < kExtension.size(); ++i) {
            if (kExtension[i].character == c) {
                septets.push_back(static_cast<char>(kEscape));
                septets.push_back(static_cast<char>(kExtension[i].septet));
                found = true;
            }
        }
        if (!found) return std::nullopt;
    }
    return septets;
}

std::u32string gsm7ToText(std::string_view septets) {
    std::u32string text;
    for (size_t i = 0; i < septets.size(); ++i) {
        unsigned char s = static_cast<unsigned char>(septets[i]) & 0x7F;
        if (s != kEscape) {
            text.push_back(kDefaultAlphabet[s]);
            continue;
        }
        if (i + 1 >= septets.size()) break;
        unsigned char next = static_cast<unsigned char>(septets[++i]) & 0x7F;
        char32_t c = U' ';
        for (const Extension& e : kExtension)
            if (e.septet == next) c = e.character;
        text.push_back(c);
    }
    return text;
}

std::string gsm7Pack(std::string_view septets) {
    std::string octets;
    unsigned int carry = 0;
    int carryBits = 0;
    for (unsigned char s : septets) {
        carry |= static_cast<unsigned int>(s & 0x7F) << carryBits;
        carryBits += 7;
        while (carryBits >= 8) {
            octets.push_back(static_cast<char>(carry & 0xFF));
            carry >>= 8;
            carryBits -= 8;
        }
    }
    if (carryBits > 0) octets.push_back(static_cast<char>(carry & 0xFF));
    return octets;
}

std::optional<std::string> gsm7Unpack(std::string_view octets, size_t count) {
    if ((count * 7 + 7) / 8 > octets.size()) return std::nullopt;
    std::string septets;
    for (size_t i = 0; i < count; ++i) {
        size_t bit = i * 7;
        unsigned int value = static_cast<unsigned char>(octets[bit / 8]);
        if (bit / 8 + 1 < octets.size())
            value |= static_cast<unsigned int>(static_cast<unsigned char>(octets[bit / 8 + 1])) << 8;
        septets.push_back(static_cast<char>((value >> (bit % 8)) & 0x7F));
    }
    return septets;
}

}  // namespace modemsim
