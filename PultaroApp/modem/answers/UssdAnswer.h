#pragma once
// The network's answer to a USSD request:
// "+CUSD: <m>[,"<str>"[,<dcs>]]", where the text may run over several lines
// (menus) or, on some USB sticks, come without quotes (packed hex, one line),
// and its decoding by the data coding scheme (3GPP TS 23.038).

#include <QString>
#include <optional>

namespace pn::answers {

struct UssdResponse {
    int status = 0;               // 0 done, 1 more input wanted, 2 ended by the network, 4 not supported, 5 time-out
    std::optional<QString> text;  // as the modem wrote it; none when the answer carries no text
    std::optional<int> dcs;       // none when the modem leaves it off
};

// The first "+CUSD:" line (with the lines its quoted text runs over). A text
// whose closing quote never comes, or longer than kLongestUssdText, counts as
// no text; a text without quotes runs to the next comma or the line's end. A
// quoted text never runs into a line the modem writes on its own (a final
// result, a "+NAME:" report): a quote left open before one is no text.
// None when there is no readable "+CUSD:" line.
std::optional<UssdResponse> parseUssdResponse(const QString& response);

inline constexpr qsizetype kLongestUssdText = 2048;

enum class UssdAlphabet { Gsm7, EightBit, Ucs2 };

// The alphabet of a data coding scheme of a cell broadcast / USSD string.
// Reserved values read as GSM 7-bit.
UssdAlphabet ussdAlphabet(int dcs);

// The text of a USSD string. UCS2 is hexadecimal UTF-16 big-endian; 8-bit
// data is hexadecimal octets (shown as UTF-8 when valid, else Latin-1); GSM
// 7-bit is packed septets in hexadecimal when `packed` (modems that take and
// give USSD packed), else the text as the modem converted it, unless that is
// itself packed hex of a readable text (modems that answer a text request
// packed all the same), which is decoded. None when the hexadecimal the
// alphabet calls for can't be read.
std::optional<QString> decodeUssdText(const QString& text, int dcs, bool packed);

// A modem that takes USSD requests only packed refuses text with a bare
// "ERROR" line.
bool ussdRequestRefused(const QString& response);

}  // namespace pn::answers
