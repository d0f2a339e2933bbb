// Encoding a six-part message into its SMS-SUBMIT PDUs, as the store does when
// a long message is queued: in GSM 7-bit (with extension characters) and in
// UCS-2. Each must stay well under a millisecond.

#include <benchmark/benchmark.h>

#include <QString>

#include "PultaroApp/sms/codec/PNPDUCodec.h"

namespace {

// Six parts of 153 septets, a euro sign (two septets) every tenth character.
QString sixPartGsmText() {
    QString text;
    for (int i = 0; text.size() < 800; ++i)
        text += i % 10 == 9 ? QStringLiteral("\u20AC") : QStringLiteral("a");
    return text;
}

// Six parts of 67 units.
QString sixPartUcs2Text() { return QStringLiteral("\u0434").repeated(67 * 5 + 30); }

void encodeSixParts(benchmark::State& state, const QString& text) {
    PNPDUCodec codec;
    if (codec.encodeMessage(text, QStringLiteral("+34600111222"), QStringLiteral("+34600000000")).size() !=
        6) {
        state.SkipWithError("the text does not make six parts");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.encodeMessage(text, "+34600111222", "+34600000000", true));
}

void BM_EncodeSixPartGsmMessage(benchmark::State& state) { encodeSixParts(state, sixPartGsmText()); }
void BM_EncodeSixPartUcs2Message(benchmark::State& state) { encodeSixParts(state, sixPartUcs2Text()); }

BENCHMARK(BM_EncodeSixPartGsmMessage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeSixPartUcs2Message)->Unit(benchmark::kMicrosecond);

}  // namespace
