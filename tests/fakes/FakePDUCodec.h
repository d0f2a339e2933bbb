/*
 * Scripts the SMS conversion steps one by one: a call is written to the shared recorder with its
 * input or its input's size, then answered from public fields that the test fills beforehand.
 * Nothing is really converted, so an answer need not fit its input.
 */
#pragma once
// A PDU codec that records each conversion and answers what the test sets.

#include "PultaroApp/sms/PNPDUCodec.h"
#include "fakes/CallRecorder.h"

class FakePDUCodec final : public PNPDUCodec {
  public:
    explicit FakePDUCodec(CallRecorder& recorder) : recorder_(recorder) {}
    QString decodeMessageHex2bin(int n, const QString& hexString) override {
        recorder_.record(QStringLiteral("pdu.decodeMessageHex2bin %1 %2").arg(n).arg(hexString));
        // decodeMessageDec8bbin7bbin answers from this same field, so a test that runs both steps
        // gets equal text from them unless it changes the field in between.
        return binary;
    }
    QString decodeMessageDec8bbin7bbin(int n, const QString& eightBin) override {
        recorder_.record(QStringLiteral("pdu.decodeMessageDec8bbin7bbin %1 %2").arg(n).arg(eightBin));
        return binary;
    }
    QString decodeMessage7BBin2Message(const QString& bits) override {
        recorder_.record("pdu.decodeMessage7BBin2Message " + bits);
        return text;
    }
    int unicode_to_7bits(const QString& input, std::vector<std::uint8_t>& outputBuffer,
                         int& packedLength) override {
        recorder_.record("pdu.unicode_to_7bits " + input);
        outputBuffer = septets;
        // The length reported is the number of septets, not of packed octets: three entries give
        // 3.
        packedLength = static_cast<int>(septets.size());
        return unencodable;
    }
    int packGSM7(const std::vector<std::uint8_t>& input, QString& intoPdu) override {
        recorder_.record(QStringLiteral("pdu.packGSM7 %1").arg(input.size()));
        intoPdu = pdu;
        // Counts two characters of the text as one octet, so a pdu of six characters answers 3 and
        // one of seven also answers 3.
        return static_cast<int>(pdu.size() / 2);
    }

    QString binary;                     // answer of the two binary-digit steps
    QString text;                       // answer of decodeMessage7BBin2Message
    std::vector<std::uint8_t> septets;  // written by unicode_to_7bits
    int unencodable = 0;                // answered by unicode_to_7bits
    QString pdu;                        // written by packGSM7

  private:
    CallRecorder& recorder_;
};
