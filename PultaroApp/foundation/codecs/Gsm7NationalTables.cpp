/*
 * Builds the shift tables as compile-time constants and finds them by language identifier. Sparse
 * entry lists are spread over full 128-slot tables, in which a slot left at 0 makes toUtf16 turn
 * to the main table. The lookups hand out pointers to static constants, which stay valid for the
 * whole run and must not be freed. Null is an ordinary answer: toUtf16 then uses the default
 * alphabet or the extension table.
 */
#include "PultaroApp/foundation/codecs/Gsm7NationalTables.h"

#include <cstddef>

namespace pn::gsm7 {

namespace {

// The septet serves directly as an array index, so it must be below 128.
struct Entry {
    uint8_t septet;
    char16_t character;
};

// N is deduced from the list, so entries can be added without keeping a count.
template <std::size_t N>
constexpr ShiftTable tableOf(const Entry (&entries)[N]) {
    // The braces zero every slot; the lookups rely on 0 meaning "no character here".
    ShiftTable table{};
    // A septet listed twice would keep its last character.
    for (const Entry& entry : entries) table[entry.septet] = entry.character;
    return table;
}

// The default extension table's characters, with the capital and small
// vowels with an acute accent and the small c with cedilla.
constexpr Entry kSpanishSingleShift[] = {
    {0x09, u'\u00E7'}, {0x0A, u'\f'},      {0x14, u'^'},      {0x28, u'{'},      {0x29, u'}'},
    {0x2F, u'\\'},     {0x3C, u'['},       {0x3D, u'~'},      {0x3E, u']'},      {0x40, u'|'},
    {0x41, u'\u00C1'}, {0x49, u'\u00CD'},  {0x4F, u'\u00D3'}, {0x55, u'\u00DA'}, {0x61, u'\u00E1'},
    {0x65, u'\u20AC'}, {0x69, u'\u00ED'},  {0x6F, u'\u00F3'}, {0x75, u'\u00FA'},
};

// This replaces the extension table rather than adding to it, so the common characters are
// repeated. Without the 0x3C entry, an escaped 0x3C would show the main table's "<" instead of
// "[". The same septet can differ by language: an escaped 0x41 is "Á" in the Spanish table and "À"
// here.
constexpr Entry kPortugueseSingleShift[] = {
    {0x05, u'\u00EA'}, {0x09, u'\u00E7'}, {0x0A, u'\f'},      {0x0B, u'\u00D4'}, {0x0C, u'\u00F4'},
    {0x0E, u'\u00C1'}, {0x0F, u'\u00E1'}, {0x12, u'\u03A6'}, {0x13, u'\u0393'}, {0x14, u'^'},
    {0x15, u'\u03A9'}, {0x16, u'\u03A0'}, {0x17, u'\u03A8'}, {0x18, u'\u03A3'}, {0x19, u'\u0398'},
    {0x1F, u'\u00CA'}, {0x28, u'{'},      {0x29, u'}'},      {0x2F, u'\\'},     {0x3C, u'['},
    {0x3D, u'~'},      {0x3E, u']'},      {0x40, u'|'},      {0x41, u'\u00C0'}, {0x49, u'\u00CD'},
    {0x4F, u'\u00D3'}, {0x55, u'\u00DA'}, {0x5B, u'\u00C3'}, {0x5C, u'\u00D5'}, {0x61, u'\u00C2'},
    {0x65, u'\u20AC'}, {0x69, u'\u00ED'}, {0x6F, u'\u00F3'}, {0x75, u'\u00FA'}, {0x7B, u'\u00E3'},
    {0x7C, u'\u00F5'}, {0x7F, u'\u00E2'},
};

constexpr ShiftTable kSpanishSingleShiftTable = tableOf(kSpanishSingleShift);
constexpr ShiftTable kPortugueseSingleShiftTable = tableOf(kPortugueseSingleShift);

// The escape's slot holds the no-break space, as the default alphabet's does;
// decoding never reads it.
constexpr ShiftTable kPortugueseLockingShiftTable = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00EA', u'\u00E9', u'\u00FA', u'\u00ED',  // 0x00
    u'\u00F3', u'\u00E7', u'\n',     u'\u00D4', u'\u00F4', u'\r',     u'\u00C1', u'\u00E1',  // 0x08
    u'\u0394', u'_',      u'\u00AA', u'\u00C7', u'\u00C0', u'\u221E', u'^',      u'\\',      // 0x10
    u'\u20AC', u'\u00D3', u'|',      u'\u00A0', u'\u00C2', u'\u00E2', u'\u00CA', u'\u00C9',  // 0x18
    u' ',      u'!',      u'"',      u'#',      u'\u00BA', u'%',      u'&',      u'\'',      // 0x20
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',       // 0x28
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',       // 0x30
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',       // 0x38
    u'\u00CD', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',       // 0x40
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',       // 0x48
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',       // 0x50
    u'X',      u'Y',      u'Z',      u'\u00C3', u'\u00D5', u'\u00DA', u'\u00DC', u'\u00A7',  // 0x58
    u'~',      u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',       // 0x60
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',       // 0x68
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',       // 0x70
    u'x',      u'y',      u'z',      u'\u00E3', u'\u00F5', u'`',      u'\u00FC', u'\u00E0',  // 0x78
};

}  // namespace

// Independent of the single-shift choice, since a message names the two separately. With
// Portuguese for both, a plain 0x12 reads as "ª" and an escaped one as "Φ".
const ShiftTable* lockingShiftTable(uint8_t language) {
    return language == kLanguagePortuguese ? &kPortugueseLockingShiftTable : nullptr;
}

const ShiftTable* singleShiftTable(uint8_t language) {
    switch (language) {
        case kLanguageSpanish:
            return &kSpanishSingleShiftTable;
        case kLanguagePortuguese:
            return &kPortugueseSingleShiftTable;
        // Covers identifier 0, the default in ShiftTables, as well as languages without a table.
        default:
            return nullptr;
    }
}

}  // namespace pn::gsm7
