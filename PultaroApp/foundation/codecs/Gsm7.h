#pragma once
// The GSM 7-bit default alphabet with its extension table, and the packing of
// septets into octets (least significant bits first), as SMS and USSD use them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pn::gsm7 {

inline constexpr uint8_t kEscape = 0x1B;
inline constexpr uint8_t kCarriageReturn = 0x0D;

// The national-language tables a message's header names (see
// Gsm7NationalTables.h), by language identifier; 0, or a language without
// such a table here, leaves the default alphabet or its extension table.
struct ShiftTables {
    uint8_t locking = 0;
    uint8_t single = 0;
    friend bool operator==(const ShiftTables&, const ShiftTables&) = default;
};

struct Septets {
    std::vector<uint8_t> septets;  // one septet per byte; an extension character takes two
    size_t unencodable = 0;        // characters written as "?" for want of a GSM value
};

// Maps UTF-16 code units to septets. Characters of the extension table (form
// feed included) become the escape septet and their value; "ç" goes as "Ç",
// the other accented Latin-1 letters outside the alphabet as their base
// letter ("á" as "a"), the no-break space as a blank. Anything else without a
// GSM value (other controls than LF and CR, the grave accent, U+007F, Latin-1
// signs, every code unit above U+00FF but the Greek capitals and the euro
// sign) becomes "?" and counts as unencodable ("?" itself does not), so that
// a caller can tell that the text needs another encoding.
Septets fromUtf16(std::u16string_view text);

// Packs septets into ceil(7n / 8) octets, any fill bits zero (for SMS user
// data, whose septet count travels beside it).
std::vector<uint8_t> pack(std::span<const uint8_t> septets);

// pack, for texts that carry no septet count (USSD): when seven fill bits
// would remain, a CR fills them, and a final CR that ends on an octet
// boundary is followed by a second CR, so that the receiver neither reads the
// fill as "@" nor takes the wanted CR for fill.
std::vector<uint8_t> packWithCarriageReturnFill(std::span<const uint8_t> septets);

// packWithCarriageReturnFill, as lower-case hexadecimal text.
std::string packToHex(std::span<const uint8_t> septets);

// Every full septet of the octets, floor(8m / 7) of them; trailing bits are fill.
std::vector<uint8_t> unpack(std::span<const uint8_t> octets);

// The text of the septets, read with the tables: an escape makes the next
// septet a character of the single-shift table, or of the extension table
// without one; outside that table the main table's character, as a phone that
// lacks the sender's table shows it, and a second escape (a table not yet
// defined) a blank; an escape at the end gives nothing; a value above 127
// gives "?".
std::u16string toUtf16(std::span<const uint8_t> septets, ShiftTables tables = {});

// The text of hexadecimal packed septets (USSD answers, SIM texts): the first
// length / 2 octets, non-hex digits counting as 0. A CR in the last septet of
// a multiple of seven octets is fill and dropped (see packToHex).
std::u16string decodeHex(std::string_view hex);

// The character of a default-alphabet septet ("?" above 127).
char16_t defaultCharacter(uint8_t septet);

// The extension-table character of a septet, none outside the table.
std::optional<char16_t> extensionCharacter(uint8_t septet);

}  // namespace pn::gsm7
