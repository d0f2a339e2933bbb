#pragma once
// The national-language shift tables of GSM 7-bit that the zone's phones use:
// a message's header names them by language (TS 23.038 identifiers). A
// locking-shift table takes the default alphabet's place for the whole
// message; a single-shift table takes the extension table's place for the
// septet after each escape. Spanish has a single-shift table only;
// Portuguese has both.

#include <array>
#include <cstdint>

namespace pn::gsm7 {

inline constexpr uint8_t kLanguageSpanish = 2;
inline constexpr uint8_t kLanguagePortuguese = 3;

// A table by septet; 0 where it has no character.
using ShiftTable = std::array<char16_t, 128>;

// The language's locking-shift table; null when it has none here (Spanish,
// or a language this build does not know).
const ShiftTable* lockingShiftTable(uint8_t language);

// The language's single-shift table; null when it has none here.
const ShiftTable* singleShiftTable(uint8_t language);

}  // namespace pn::gsm7
