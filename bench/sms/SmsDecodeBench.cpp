// Decoding 10,000 received PDUs, as the pipeline does when it reads a full
// SIM's worth of messages many times over: GSM 7-bit texts of every length,
// concatenated parts, UCS-2 texts, alphanumeric senders and status reports.
// One iteration decodes all of them and must stay well under 50 ms.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/sms/codec/PduDecoder.h"

namespace {

constexpr int kPduCount = 10000;

QString hexOf(const std::vector<std::uint8_t>& octets) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(octets.data()), qsizetype(octets.size())).toHex());
}

QString octetHex(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')); }

// A deliver from an international number (or a named sender) with GSM 7-bit text.
QString gsmDeliver(int length, int seed, bool namedSender) {
    std::vector<std::uint8_t> septets;
    for (int i = 0; i < length; ++i)
        septets.push_back(static_cast<std::uint8_t>(0x20 + (seed + i * 7) % 0x5F));
    const QString sender =
        namedSender ? QStringLiteral("0DD0D4327B5C66C700") : QStringLiteral("0D91255115325476F8");
    return QStringLiteral("07911326040000F004") + sender + QStringLiteral("000062213101230000") +
           octetHex(length) + hexOf(pn::gsm7::pack(septets));
}

// Part `part` of three, GSM 7-bit, with an 8-bit reference.
QString concatenatedPart(int reference, int part) {
    std::vector<std::uint8_t> septets(7, 0);
    for (int i = 0; i < 153; ++i) septets.push_back(static_cast<std::uint8_t>('a' + (i + part) % 26));
    std::vector<std::uint8_t> packed = pn::gsm7::pack(septets);
    const std::vector<std::uint8_t> header = {
        5, 0, 3, static_cast<std::uint8_t>(reference), 3, static_cast<std::uint8_t>(part)};
    std::copy(header.begin(), header.end(), packed.begin());
    return QStringLiteral("07911326040000F0440D91255115325476F8000062213101230000A0") + hexOf(packed);
}

QString ucs2Deliver(int length) {
    QString userData;
    for (int i = 0; i < length; ++i)
        userData += QStringLiteral("%1").arg(0x0430 + i % 32, 4, 16, QLatin1Char('0'));
    return QStringLiteral("07911326040000F0040D91255115325476F8000862213101230000") + octetHex(2 * length) +
           userData;
}

QString statusReport(int status) {
    return QStringLiteral("0891255105000000F0062A0D91255115325476F86221310123000062213101530000") +
           octetHex(status);
}

QStringList variedPdus() {
    QStringList pdus;
    for (int i = 0; pdus.size() < kPduCount; ++i) {
        switch (i % 5) {
            case 0:
                pdus << gsmDeliver(i % 161, i, false);
                break;
            case 1:
                pdus << gsmDeliver(i % 40, i, true);
                break;
            case 2:
                pdus << concatenatedPart(i % 256, 1 + i % 3);
                break;
            case 3:
                pdus << ucs2Deliver(i % 71);
                break;
            default:
                pdus << statusReport(i % 2 == 0 ? 0x00 : 0x41);
                break;
        }
    }
    return pdus;
}

void BM_DecodeTenThousandPdus(benchmark::State& state) {
    const QStringList pdus = variedPdus();
    for (const QString& pdu : pdus) {
        if (!pn::sms::decodePdu(pdu)) {
            state.SkipWithError("a benchmark PDU does not decode");
            return;
        }
    }
    for (auto _ : state) {
        for (const QString& pdu : pdus) benchmark::DoNotOptimize(pn::sms::decodePdu(pdu));
    }
}

BENCHMARK(BM_DecodeTenThousandPdus)->Unit(benchmark::kMillisecond);

}  // namespace
