// SMS transfer units in PDU mode: checking an SMS-SUBMIT the terminal sends, and composing the
// SMS-DELIVER the network hands over.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

struct SubmitPdu {
    std::string smsc;         // service-centre address carried in the PDU; empty when it has none
    std::string destination;  // digits, "+" first for an international number
    int dcs = 0;
    bool udhi = false;
    int udl = 0;
    std::string userData;  // raw octets
};

// Checks a PDU (raw octets, service-centre part first) against the length given with +CMGS
// (octets after the service-centre part); none when anything is inconsistent.
std::optional<SubmitPdu> parseSubmit(std::string_view pdu, size_t tpduLength);

struct DeliverPdu {
    std::string smsc;        // "+" first for an international number; empty for none
    std::string originator;  // digits ("+" first when international) or an alphanumeric name
    int dcs = 0;
    bool udhi = false;
    int udl = 0;
    std::string userData;
    std::time_t timestamp = 0;
};

// Raw octets of the SMS-DELIVER, service-centre part first.
std::string composeDeliver(const DeliverPdu& deliver);
// A deliver of a text: GSM 7-bit when every character has a GSM form (up to 160), else UCS2
// (up to 70); none when the text does not fit one message or the originator is unusable.
std::optional<DeliverPdu> deliverOfText(const std::string& smsc, const std::string& originator,
                                        const std::string& utf8, std::time_t timestamp);
// Octets after the service-centre part.
size_t tpduLengthOf(std::string_view pdu);
// Semi-octet address field: length in digits, type, digits; none for a bad number.
std::optional<std::string> encodeAddress(const std::string& number);

}  // namespace modemsim
