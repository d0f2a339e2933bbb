// SMS transfer units in PDU mode: checking an SMS-SUBMIT the terminal sends, and composing the
// SMS-DELIVER and SMS-STATUS-REPORT the network hands over.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

struct SubmitPdu {
    std::string smsc;         // service-centre address carried in the PDU; empty when it has none
    std::string destination;  // digits, "+" first for an international number
    int dcs = 0;
    bool udhi = false;
    bool statusReportRequest = false;  // TP-SRR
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
// The deliver as above, or, for a longer text, its parts (at most 255) joined by a user data
// header with the 8-bit concatenation `reference`: 153 septets or 67 UTF-16 units a part, never
// cutting an escape pair or a surrogate pair.
std::optional<std::vector<DeliverPdu>> deliversOfText(const std::string& smsc, const std::string& originator,
                                                      const std::string& utf8, std::time_t timestamp,
                                                      int reference);

// Values of TP-ST the simulator reports.
namespace reportstatus {
constexpr int kDelivered = 0x00;
constexpr int kPending = 0x20;  // temporary error, the centre keeps trying
constexpr int kFailed = 0x41;   // permanent error: incompatible destination
}  // namespace reportstatus

struct StatusReportPdu {
    std::string smsc;       // as for a deliver
    int reference = 0;      // TP-MR of the SMS-SUBMIT it reports on
    std::string recipient;  // the submit's destination
    std::time_t submitted = 0;
    std::time_t discharged = 0;
    int status = reportstatus::kDelivered;
};

// Raw octets of the SMS-STATUS-REPORT, service-centre part first.
std::string composeStatusReport(const StatusReportPdu& report);

// Octets after the service-centre part.
size_t tpduLengthOf(std::string_view pdu);
// Semi-octet address field: length in digits, type, digits; none for a bad number.
std::optional<std::string> encodeAddress(const std::string& number);

}  // namespace modemsim
