#pragma once
// The SMS PDU codec: SMS-SUBMIT PDUs (hexadecimal, service-centre field
// first, as the modem's PDU mode takes them) from text and a recipient, the
// length count the compose views show, and received SMS-DELIVER and
// SMS-STATUS-REPORT PDUs taken apart. Septets come from the application's one
// GSM 7-bit alphabet (foundation/codecs/Gsm7.h).
//
// Not thread-safe: one instance per thread (the message pipeline shares one
// on the main thread; other users make their own).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/sms/codec/DecodedPdu.h"

// Encoding markers, also the data-coding octet written into the PDU.
inline const QString KVGSM7EncodingMarker = QStringLiteral("00");
inline const QString KVUCS2EncodingMarker = QStringLiteral("08");

class PNPDUCodec {
  public:
    // The regional delivery-notice method for an encoding marker
    // ("status-report", "prefix:<text>", anything else, or none).
    using DeliveryMethodLookup = std::function<std::optional<QString>(const QString& marker)>;

    // One user-data part: its length (septets for GSM 7-bit, octets for
    // UCS-2, header included) and the user data as hexadecimal text.
    struct UserDataPart {
        int length = 0;
        QString hex;
        friend bool operator==(const UserDataPart&, const UserDataPart&) = default;
    };

    // The reference starts at a random value 0..255. Without a lookup no
    // delivery method applies (no prefix, no status report).
    explicit PNPDUCodec(DeliveryMethodLookup deliveryMethod = {});

    int smsSequenceId() const { return smsSequenceId_; }
    void setSmsSequenceId(int id) { smsSequenceId_ = id & 0xFF; }

    // ---- Encoding ----
    // One PDU per part, in part order (upper-case hexadecimal). A recipient
    // that is not an optional "+" followed by digits, "*" and "#", at least
    // one of them a digit (blanks around it ignored), or a text of more than
    // kMaxParts parts, is refused: no PDU, and the reason in `error`. A
    // message centre that is not such a number (blanks inside ignored) gives
    // way to the modem's own.
    QStringList encodeMessage(const QString& text, const QString& recipient, const QString& messageCenter,
                              bool deliveryNotification = false, Error* error = nullptr);
    // The user-data parts of the text and the marker chosen ("00" or "08").
    std::vector<UserDataPart> encodeUserData(const QString& text, bool deliveryNotification,
                                             QString* encoding = nullptr);
    std::vector<UserDataPart> encodeUserDataUsing7bits(const QString& text, int* noEncodeableCount = nullptr);
    std::vector<UserDataPart> encodeUserDataUsingUCS2(const QString& text);
    // The text with the regional delivery-notice prefix for the marker, or unchanged.
    QString prefixedMessage(const QString& text, const QString& encoding) const;
    QString encodeSMSC(const QString& number) const;
    QString encodePhone(const QString& number) const;
    // "08" when the text holds a character the GSM 7-bit alphabet lacks, else "00".
    QString encodigForMessage(const QString& text) const;
    // The text as the recipient reads it: sent in GSM 7-bit, the letters the
    // alphabet lacks go replaced ("está" as "esta", "ç" as "Ç"); sent in
    // UCS-2, it is unchanged.
    QString textAsSent(const QString& text) const;
    // The characters still free in the last part and the number of parts,
    // counted exactly as encodeUserData splits the text.
    struct MessageSize {
        int charactersLeft = 160;
        int parts = 1;
        friend bool operator==(const MessageSize&, const MessageSize&) = default;
    };
    MessageSize sizeOfMessage(const QString& text, bool deliveryNotification) const;

    // True when the number is one a PDU can carry (see encodeMessage).
    static bool isValidRecipient(const QString& number);
    // Why the number cannot be a recipient; none when it can.
    static std::optional<Error> recipientError(const QString& number);
    // The refusal of a recipient no message can go to, quoting it as written.
    static Error refusedRecipientError(const QString& asWritten);
    // A concatenated message counts its parts in one octet.
    static constexpr int kMaxParts = 255;
    // Why the text cannot go as one message (more than kMaxParts parts); none when it can.
    std::optional<Error> tooLongError(const QString& text, bool deliveryNotification) const;

    // ---- Decoding ----
    // The PDU (hexadecimal, service-centre field first) taken apart; none when
    // it is neither a deliver nor a status report, or when it is cut short,
    // malformed or not hexadecimal (`reason` then says why). A status report
    // whose status has no notice (the centre still trying) has an empty text.
    std::optional<pn::sms::DecodedPdu> decodeMessage(const QString& pdu, QString* reason = nullptr) const;

    // ---- Binary-digit steps (GSM 7-bit hexadecimal texts) ----
    QString decodeMessageHex2bin(int octets, const QString& hexString) const;
    QString decodeMessageDec8bbin7bbin(int octets, const QString& eightBin) const;
    QString decodeMessage7BBin2Message(const QString& binary) const;
    // One septet per byte (an extension character takes two); answers the
    // number of characters without a GSM value.
    int unicode_to_7bits(const QString& text, std::vector<std::uint8_t>& outputBuffer, int& packedLength) const;
    // The septets packed, as lower-case hexadecimal; answers the octet count.
    int packGSM7(const std::vector<std::uint8_t>& septets, QString& intoPdu) const;

  private:
    void advanceReference();

    DeliveryMethodLookup deliveryMethod_;
    int smsSequenceId_ = 0;
};
