/*
 * Checks what may reach the xdg-email command: first which addresses pass as plain, then the
 * argument list built from a whole draft. The list is exact for a good draft and absent for a bad
 * one, so nothing is sent on in part.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/workspace/MailCommand.h"

namespace {

// Refused are addresses that could read as an option, as several recipients, as an extra header
// line or as part of a mailto: query.
TEST(MailCommand, OnlyPlainAddressesAreTaken) {
    const struct {
        const char* address;
        bool plain;
    } cases[] = {
        {"logs@operador.example", true},
        {"first.last+tag@mail.example.com.mx", true},
        {"", false},
        {"-oProxyCommand=x@example.com", false},  // would read as an option
        {"a b@example.com", false},
        {"a@example.com, b@example.com", false},
        {"\"quoted\"@example.com", false},
        {"<a@example.com>", false},
        {"a@example.com\nBcc: b@example.com", false},
        {"nobody", false},
        {"a@", false},
        {"a@b..c", false},
        // Anything that would add a header, an attachment or a path to the mailto: address.
        {"x?attach=/home/u/.ssh/id_rsa&cc=evil@ex.com", false},
        {"a?cc=evil@ex.com", false},
        {"a&b@example.com", false},
        {"a=b@example.com", false},
        {"a%40b@example.com", false},
        {"a/b@example.com", false},
        {"a@exa?mple.com", false},
        {"a@exam_ple.com", false},
        {"a-b_c.d+e@sub-1.example.com", true},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::isPlainMailAddress(QString::fromUtf8(c.address)), c.plain) << c.address;
    // 250 letters and the 5 characters of "@b.cd" make 255, all of them allowed, so the length
    // alone is the reason to refuse.
    EXPECT_FALSE(platform::isPlainMailAddress(QString(250, QLatin1Char('a')) + QStringLiteral("@b.cd")));
}

TEST(MailCommand, ADraftBecomesOneArgumentPerPart) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("kova log.txt"));
    QFile file(log);
    // Attachments must exist, so an empty file is created first; the space in its name must not
    // split the argument.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    platform::MailDraft draft;
    draft.subject = QStringLiteral("Log de Pultaro; rm -rf ~ version 1.0");
    draft.recipients = {QStringLiteral("logs@operador.example")};
    draft.attachments = {log};
    // The semicolon and the tilde stay inside one argument, because the command is a list and not
    // a line for a shell.
    EXPECT_EQ(platform::xdgEmailArguments(draft),
              (QStringList{"--subject", "Log de Pultaro; rm -rf ~ version 1.0", "--attach", log,
                           "mailto:logs@operador.example"}));

    const struct {
        const char* what;
        std::function<void(platform::MailDraft&)> spoil;
    } refused[] = {
        {"no recipient", [](platform::MailDraft& d) { d.recipients.clear(); }},
        {"an option for an address", [](platform::MailDraft& d) { d.recipients = {"--utf8"}; }},
        {"a relative attachment", [](platform::MailDraft& d) { d.attachments = {"kova log.txt"}; }},
        {"a missing attachment", [&](platform::MailDraft& d) { d.attachments = {dir.filePath("gone.txt")}; }},
        {"a folder as attachment", [&](platform::MailDraft& d) { d.attachments = {dir.path()}; }},
        {"a subject of two lines", [](platform::MailDraft& d) { d.subject = "Log\nBcc: x@example.com"; }},
    };
    for (const auto& c : refused) {
        // Each case spoils one part of a fresh copy of the good draft, so the refusal can only
        // come from that part.
        platform::MailDraft spoilt = draft;
        c.spoil(spoilt);
        EXPECT_EQ(platform::xdgEmailArguments(spoilt), std::nullopt) << c.what;
    }
}

}  // namespace
