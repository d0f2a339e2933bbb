// Marking a message's text for its page, as the mailbox does when a message
// is selected: a message of 1,000 lines with addresses and numbers, one
// unbroken word of 5,000 characters (letters, and a worst case of separators
// the address expressions stop at), and the longest message a modem can
// deliver (255 parts) made of the longest words searched for web addresses,
// all of separators, in the "latam" zone's three passes and in the plain web
// links of the other zones. The first three must stay well under 100 ms; the
// longest message, the worst any message can be, takes a few milliseconds in
// the "latam" zone too (the web-address finder tries its expression once a
// run of host characters, not from every word boundary). The finder alone
// runs on the same message and on a 20,000-character run of "a.a.a...".

#include <benchmark/benchmark.h>

#include <QString>

#include "PultaroApp/foundation/strings/WebAddressFinder.h"
#include "PultaroApp/sms/render/MessageMarkup.h"

namespace {

QString thousandLines() {
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral(
                    "Línea %1: llama al 55%1 o visita www.ejemplo%1.com, escribe a a%1@ejemplo.mx <b>&</b>\n")
                    .arg(i);
    return text;
}

QString unbrokenWord() { return QString(5000, u'a'); }

// Letters and separators in turn: a word boundary at every character.
QString wordOfSeparators() {
    QString text;
    while (text.size() < 5000) text += QStringLiteral("a.b,c-");
    return text;
}

// 255 parts of 153 characters in words of the longest length searched.
QString longestMessageOfSeparatorWords() {
    const QString word = wordOfSeparators().left(pn::kLongestWordSearchedForWebAddresses);
    QString text;
    while (text.size() < 255 * 153) text += word + u' ';
    return text;
}

void BM_MarkThousandLines(benchmark::State& state, QString (*mark)(const QString&)) {
    const QString text = thousandLines();
    for (auto _ : state) benchmark::DoNotOptimize(mark(text));
}

void BM_MarkUnbrokenWord(benchmark::State& state, QString (*mark)(const QString&)) {
    const QString text = unbrokenWord();
    for (auto _ : state) benchmark::DoNotOptimize(mark(text));
}

void BM_MarkWordOfSeparators(benchmark::State& state, QString (*mark)(const QString&)) {
    const QString text = wordOfSeparators();
    for (auto _ : state) benchmark::DoNotOptimize(mark(text));
}

void BM_MarkLongestMessageOfSeparatorWords(benchmark::State& state, QString (*mark)(const QString&)) {
    const QString text = longestMessageOfSeparatorWords();
    for (auto _ : state) benchmark::DoNotOptimize(mark(text));
}

// The web-address finder alone (also the alerts' link finder).
void BM_FindWebAddresses(benchmark::State& state, QString (*textOf)()) {
    const QString text = textOf();
    for (auto _ : state) benchmark::DoNotOptimize(pn::findWebAddresses(text));
}

QString longRunOfDottedLetters() {
    QString text;
    while (text.size() < 20000) text += QStringLiteral("a.");
    return text;
}

BENCHMARK_CAPTURE(BM_FindWebAddresses, longestMessageOfSeparatorWords, longestMessageOfSeparatorWords)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindWebAddresses, longRunOfDottedLetters, longRunOfDottedLetters)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkThousandLines, latam, pn::sms::messageWithPetitionLinks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkThousandLines, plain, pn::sms::messageWithWebLinks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkUnbrokenWord, latam, pn::sms::messageWithPetitionLinks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkUnbrokenWord, plain, pn::sms::messageWithWebLinks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkWordOfSeparators, latam, pn::sms::messageWithPetitionLinks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkWordOfSeparators, plain, pn::sms::messageWithWebLinks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkLongestMessageOfSeparatorWords, latam, pn::sms::messageWithPetitionLinks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkLongestMessageOfSeparatorWords, plain, pn::sms::messageWithWebLinks)
    ->Unit(benchmark::kMillisecond);

}  // namespace
