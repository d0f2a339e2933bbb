#pragma once
// The character set a modem writes its text fields in ("AT+CSCS"), and the
// reading of a field in it: operator names, phonebook names.

#include <QString>
#include <QStringView>
#include <optional>

namespace pn::answers {

enum class CharacterSet {
    Text,  // IRA, 8859-1, UTF-8 and the like: the bytes as they are
    Gsm,   // one byte per septet of the GSM 7-bit default alphabet
    Ucs2,  // hexadecimal UTF-16 big-endian
};

// The set named by the first "+CSCS: "<name>"" line: "GSM", "UCS2", any other
// name as text. None when there is no such line.
std::optional<CharacterSet> parseCharacterSet(const QString& response);

// The text of a field (without its quotes) written in the set. Text: its
// UTF-8 reading when the bytes are valid UTF-8, else Latin-1. GSM: the
// default alphabet with its extension table ("@" is "¡", byte 0 is "@").
// UCS2: the hexadecimal's text. None when the field is not valid in the set
// (a byte above 127 in GSM, hexadecimal that is not whole UCS2 units).
std::optional<QString> textInCharacterSet(QStringView field, CharacterSet charset);

}  // namespace pn::answers
