// A conversation's page: a date line only over a message ten minutes or more
// after the last one shown; received and sent messages on their sides, the
// queued and sending ones marked pending, the others left out; every text
// escaped.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>

#include "PultaroApp/sms/conversation/ChatPage.h"
#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/render/SmsPages.h"

namespace {

using namespace pn::sms;

const QString kZoneResources = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
const QDateTime kStart = QDateTime(QDate(2026, 12, 12), QTime(21, 55));  // local time

PNShortMessage message(MessageStatus status, const QString& text, qint64 secondsAfterStart) {
    PNShortMessage m;
    m.status = status;
    m.text = text;
    m.date = kStart.addSecs(secondsAfterStart);
    return m;
}

QString localize(const QString& key) { return key == "sms.chat.pending" ? QStringLiteral("pendiente") : key; }

// The page as the user reads it.
QString shownText(const QString& page) {
    QTextDocument document;
    document.setHtml(page);
    return document.toPlainText();
}

TEST(ChatPageTest, ADateLineStandsOverAMessageTenMinutesAfterTheLastOneShown) {
    const struct {
        std::vector<qint64> seconds;
        std::vector<bool> stamped;
    } cases[] = {
        {{0, 9 * 60, 10 * 60}, {true, false, true}},  // 9 minutes share a line, 10 get their own
        {{0, 599, 600}, {true, false, true}},
        {{0, 540, 1080}, {true, false, true}},        // counted from the last line shown, not the last message
        {{0, 300, 599, 899}, {true, false, false, true}},
        {{0, 86400}, {true, true}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<PNShortMessage> messages;
        for (qint64 s : c.seconds) messages.push_back(message(MessageStatus::Received, "x", s));
        const std::vector<QString> lines = chatDateLines(messages);
        ASSERT_EQ(lines.size(), c.stamped.size());
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(!lines[i].isEmpty(), c.stamped[i]) << i;
    }
}

TEST(ChatPageTest, DateLinesShowDayAndTimeInLocalTime) {
    const std::vector<QString> lines = chatDateLines(
        {message(MessageStatus::Received, "a", 0), message(MessageStatus::Sent, "b", 2 * 3600)});
    EXPECT_EQ(lines, (std::vector<QString>{"12/12/2026  21:55", "12/12/2026  23:55"}));
    PNShortMessage utc = message(MessageStatus::Received, "c", 0);
    utc.date = kStart.toUTC();
    EXPECT_EQ(chatDateLines({utc}), std::vector<QString>{"12/12/2026  21:55"});
}

TEST(ChatPageTest, MessagesShowOnTheirSidesInOrderWithQueuedOnesPending) {
    const SmsPages pages(kZoneResources);
    const QString page = chatPage({message(MessageStatus::Received, "¿Vienes <b>hoy</b>?", 0),
                                   message(MessageStatus::Sent, "Sí & llego a las 9", 60),
                                   message(MessageStatus::Draft, "borrador", 70),
                                   message(MessageStatus::Failed, "fallido", 80),
                                   message(MessageStatus::Sending, "enviando", 90),
                                   message(MessageStatus::Queued, "Salgo ya", 11 * 60)},
                                  pages, "latam", localize);

    // (The page shows the date line's two blanks as one.)
    const QString text = shownText(page);
    EXPECT_EQ(text.count("12/12/2026 21:55"), 1) << text.toStdString();
    EXPECT_EQ(text.count("12/12/2026 22:06"), 1) << text.toStdString();
    const qsizetype received = text.indexOf("¿Vienes <b>hoy</b>?");
    const qsizetype sent = text.indexOf("Sí & llego a las 9");
    const qsizetype sending = text.indexOf("enviando\n(pendiente)");
    const qsizetype queued = text.indexOf("Salgo ya\n(pendiente)");
    EXPECT_TRUE(received >= 0 && sent > received && sending > sent && queued > sending) << text.toStdString();
    for (const char* leftOut : {"borrador", "fallido"}) EXPECT_FALSE(text.contains(leftOut));

    // Received in its template's box, sent and queued in the other, and only
    // the stamped messages carry a date element.
    EXPECT_EQ(page.count(R"(class="received")"), 1);
    EXPECT_EQ(page.count(R"(class="sent")"), 3);
    EXPECT_EQ(page.count(R"(class="msg-date")"), 2);
    EXPECT_FALSE(page.contains("<b>hoy"));
}

TEST(ChatPageTest, NumbersInAMessageBecomePetitionsInTheLatinAmericanZoneOnly) {
    const SmsPages pages(kZoneResources);
    const std::vector<PNShortMessage> messages{message(MessageStatus::Received, "Llámame al 5512345678", 0)};
    EXPECT_TRUE(chatPage(messages, pages, "latam", localize).contains("pultaro-sms://petition"));
    EXPECT_FALSE(chatPage(messages, pages, "es", localize).contains("pultaro-sms://"));
}

// A text longer than any message (a damaged or hostile store) is laid out
// only up to the bound, with the notice; the messages after it still show.
TEST(ChatPageTest, AHugeTextIsCutOnThePage) {
    const SmsPages pages(kZoneResources);
    const QString huge =
        QString(kLongestShownMessage, u'a') + QStringLiteral("FIN") + QString(1024 * 1024, u'z');
    const QString page =
        chatPage({message(MessageStatus::Received, huge, 0), message(MessageStatus::Sent, "Después", 60)},
                 pages, "latam", localize);
    EXPECT_LT(page.size(), kLongestShownMessage + 10 * 1024);
    const QString text = shownText(page);
    EXPECT_FALSE(text.contains("FIN"));
    EXPECT_TRUE(text.contains(QString(kLongestShownMessage, u'a') + "\n\nsms.message.cut"));
    EXPECT_TRUE(text.contains("Después"));
}

}  // namespace
