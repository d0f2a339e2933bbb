#include "platform/workspace/MailCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

constexpr qsizetype kLongestAddress = 254;
constexpr qsizetype kLongestSubject = 998;

}  // namespace

bool isPlainMailAddress(const QString& address) {
    // Only what cannot change a mailto: address's meaning: "?", "&", "=" and
    // "%" would add headers or attachments, "/" paths. The local part starts
    // with no "-", so that it never reads as an option.
    static const QRegularExpression plain(
        QStringLiteral(R"re(^[A-Za-z0-9._+][A-Za-z0-9._+-]*@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*$)re"));
    return address.size() <= kLongestAddress && plain.match(address).hasMatch();
}

std::optional<QStringList> xdgEmailArguments(const MailDraft& draft) {
    if (draft.recipients.isEmpty() || draft.subject.size() > kLongestSubject) return std::nullopt;
    // A line break would start a header of its own.
    if (draft.subject.contains(QLatin1Char('\n')) || draft.subject.contains(QLatin1Char('\r'))) return std::nullopt;
    QStringList arguments;
    if (!draft.subject.isEmpty()) arguments << QStringLiteral("--subject") << draft.subject;
    if (!draft.body.isEmpty()) arguments << QStringLiteral("--body") << draft.body;
    for (const QString& path : draft.attachments) {
        if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isFile()) return std::nullopt;
        arguments << QStringLiteral("--attach") << path;
    }
    for (const QString& address : draft.recipients) {
        if (!isPlainMailAddress(address)) return std::nullopt;
        arguments << QStringLiteral("mailto:") + address;
    }
    return arguments;
}

}  // namespace platform
