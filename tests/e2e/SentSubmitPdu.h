#pragma once
// An SMS-SUBMIT the simulated modem accepted with +CMGS (hex as typed),
// taken apart by the simulator's own decoder: the whole-road tests check what
// went out against this, not against the application's encoder.

#include <QString>
#include <algorithm>
#include <optional>
#include <string>

#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/SmsPdu.h"

namespace e2etest {

inline std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string toUtf8(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

struct SentPart {
    modemsim::SubmitPdu submit;
    std::optional<int> reference;  // of the concatenation element
    int part = 1;
    int total = 1;
    int textSeptets = 0;
    std::string text;  // UTF-8
};

// None for a PDU that does not parse, or one not in the GSM 7-bit alphabet.
inline std::optional<SentPart> takeApart(const std::string& hex) {
    const std::string pdu = fromHex(hex);
    std::optional<modemsim::SubmitPdu> submit = modemsim::parseSubmit(pdu, modemsim::tpduLengthOf(pdu));
    if (!submit || submit->dcs != 0) return std::nullopt;
    SentPart sent;
    sent.submit = *submit;
    std::size_t headerOctets = 0;
    if (submit->udhi) {
        const auto& data = submit->userData;
        headerOctets = 1 + static_cast<unsigned char>(data.at(0));
        for (std::size_t at = 1; at + 1 < headerOctets;) {
            const int element = static_cast<unsigned char>(data[at]);
            const std::size_t length = static_cast<unsigned char>(data[at + 1]);
            const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(data.at(at + 2 + i)); };
            if (element == 0x00 && length == 3) {
                sent.reference = octet(0);
                sent.total = octet(1);
                sent.part = octet(2);
            } else if (element == 0x08 && length == 4) {
                sent.reference = octet(0) << 8 | octet(1);
                sent.total = octet(2);
                sent.part = octet(3);
            }
            at += 2 + length;
        }
    }
    const std::optional<std::string> septets = modemsim::gsm7Unpack(submit->userData, submit->udl);
    if (!septets) return std::nullopt;
    const std::size_t skipped = (headerOctets * 8 + 6) / 7;  // the header and its fill bits
    const std::string text = septets->substr(std::min(skipped, septets->size()));
    sent.textSeptets = static_cast<int>(text.size());
    sent.text = toUtf8(modemsim::gsm7ToText(text));
    return sent;
}

}  // namespace e2etest
