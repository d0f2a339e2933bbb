#pragma once
// One received PDU taken apart: an SMS-DELIVER (a message or a part of one)
// or an SMS-STATUS-REPORT (the fate of a message sent earlier).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "PultaroApp/foundation/codecs/Gsm7.h"

namespace pn::sms {

// Types of number (bits 6..4 of the type-of-address octet).
inline constexpr int kNumberTypeInternational = 0;
inline constexpr int kNumberTypeNational = 1;
inline constexpr int kNumberTypeAlphanumeric = 4;

// Alphabets of the data-coding scheme.
inline constexpr int kAlphabetGsm7 = 0;
inline constexpr int kAlphabetUcs2 = 1;
inline constexpr int kAlphabet8Bit = 2;
inline constexpr int kAlphabetReserved = 4;

struct AddressInfo {
    int type = 7;     // type of number: 0 international, 1 national ... 4 alphanumeric ... 7
    int npi = 7;      // numbering plan code, 0 to 7
    QString number;   // digits (with "*" and "#" kept), or the alphanumeric name; no "+"
    friend bool operator==(const AddressInfo&, const AddressInfo&) = default;
};

struct FirstOctetInfo {
    int replyPath = 0;
    int udhi = 0;  // a user-data header stands before the text
    int sri = 0;   // status report indication (deliver) or qualifier
    int mms = 0;
    QString mti;   // bits 1..0 as text: "00" deliver, "10" status report
    friend bool operator==(const FirstOctetInfo&, const FirstOctetInfo&) = default;
};

// The data-coding scheme; -1 means not given.
struct DataCoding {
    int dcstype = -1;
    int msgalphabet = -1;
    int msgclass = -1;
    int msgcompression = -1;
    int msgclassvalidity = -1;
    int indactivity = -1;
    int indtype = -1;
    friend bool operator==(const DataCoding&, const DataCoding&) = default;
};

struct MultipartInfo {
    int id = 0;  // the concatenation reference, 8 or 16 bits
    int total = 0;
    int partno = 0;
    // The reference came in the 16-bit element: another reference than the
    // 8-bit one of the same value.
    bool sixteenBitReference = false;
    friend bool operator==(const MultipartInfo&, const MultipartInfo&) = default;
};

struct DecodedPdu {
    enum class Kind { Deliver, StatusReport };
    Kind kind = Kind::Deliver;

    AddressInfo smsc;  // the service centre that delivered it (may be empty)
    FirstOctetInfo firstOctet;
    // Deliver: the sender. Status report: the recipient of the reported message.
    AddressInfo sender;
    int protocolId = 0;
    // Deliver only.
    std::optional<DataCoding> dataCoding;
    // The moment of decoding (what the message is dated with).
    QDateTime timeStamp;
    // Deliver: the service centre's time stamp. Status report: the time the
    // centre received the reported message. Invalid when it does not read.
    QDateTime serviceCentreTime;

    // The user-data header as binary digits, its length octet included;
    // empty without one.
    QString header;
    // Deliver: the text (GSM 7-bit or UCS-2); empty for other alphabets.
    // Status report: the localised notice (empty when the status has none).
    QString text;
    // Deliver with 8-bit data: the octets after the header.
    QByteArray binaryData;
    // Deliver: the user data after the header, as its alphabet counts it:
    // one septet a byte for GSM 7-bit, octets for UCS-2 and 8-bit data. The
    // parts of a long message are joined on it, so that a character split
    // between two parts (an escape and its letter, a surrogate pair) is whole.
    QByteArray userData;
    // GSM 7-bit: the national-language tables the header names, with which
    // the septets are read.
    gsm7::ShiftTables shiftTables;
    // Present when the header holds a concatenation element.
    std::optional<MultipartInfo> multipart;

    // Status report only: the status octet, the discharge time, and whether
    // the status is a final failure (permanent, or temporary with the centre
    // no longer trying).
    int status = -1;
    QDateTime dischargeTime;
    bool deliveryFailed = false;
};

}  // namespace pn::sms
