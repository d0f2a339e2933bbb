// Compiles, matches and expands templates from arbitrary bytes. Input:
// option byte, then pattern, subject and template separated by NUL bytes,
// each cut to a bound so that one run stays short; the engine's own match
// limit stops runaway backtracking.

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "platform/pattern/PatternFunctions.h"

namespace {

constexpr qsizetype kMaximumPattern = 256;
constexpr qsizetype kMaximumSubject = 4096;
constexpr qsizetype kMaximumTemplate = 128;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    if (size < 1) return 0;
    const auto option = data[0] & 1 ? platform::Pattern::Option::MultiLine : platform::Pattern::Option::None;
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0');
    const QString patternText = QString::fromUtf8(parts.value(0).left(kMaximumPattern));
    const QString subject = QString::fromUtf8(parts.value(1).left(kMaximumSubject));
    const QString captureTemplate = QString::fromUtf8(parts.value(2).left(kMaximumTemplate));

    const platform::Pattern pattern = platform::Pattern::patternWithString(patternText, option);
    (void)pattern.captureNames();
    QString text;
    int number = 0;
    const bool matched = platform::capturesWithPatternAndReferences(
        subject, pattern, {{captureTemplate, &text}, {captureTemplate, &number}});
    const std::optional<platform::PatternRange> range = platform::rangeOfPattern(subject, pattern);
    if (matched != range.has_value()) __builtin_trap();
    if (range && (range->location < 0 || range->location + range->length > subject.size())) __builtin_trap();
    for (const platform::PatternMatch& match : platform::matchesOfPattern(subject, pattern)) {
        (void)match.expand(captureTemplate);
    }
    return 0;
}
