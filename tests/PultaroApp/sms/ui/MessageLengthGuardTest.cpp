// The message field's six-part limit and the counter's line: an edit that
// would make a seventh part is undone whole (typed or pasted), the text and
// the counter stay as they were, and a report's extra room is counted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "PultaroApp/sms/ui/MessageLengthCounter.h"
#include "PultaroApp/sms/ui/MessageLengthGuard.h"

namespace {

using pn::sms::MessageLengthGuard;

// Six full GSM 7-bit parts of a concatenated message.
const QString kSixParts(6 * 153, QLatin1Char('a'));

class MessageLengthGuardTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "message_length_guard_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    // Run in one process with the area's other suites, an earlier one may
    // have made a plain core application, which cannot hold a widget.
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }
};

TEST_F(MessageLengthGuardTest, EditMakingASeventhPartIsUndoneWhole) {
    QPlainTextEdit field;
    MessageLengthGuard guard(field, [] { return false; });
    QSignalSpy refused(&guard, &MessageLengthGuard::refused);

    field.setPlainText(kSixParts);
    EXPECT_EQ(refused.count(), 0);
    EXPECT_EQ(guard.size().parts, 6);

    field.moveCursor(QTextCursor::End);
    QTest::keyClicks(&field, QStringLiteral("b"));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(field.toPlainText(), kSixParts) << "the typed letter is taken back";

    field.setPlainText(QStringLiteral("hola"));
    field.moveCursor(QTextCursor::End);
    field.insertPlainText(kSixParts);
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("hola")) << "a paste is refused as a whole";

    // Fewer characters of a wider alphabet: shorter, yet many more parts.
    field.setPlainText(kSixParts);
    QTextCursor selection = field.textCursor();
    selection.setPosition(0);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    field.setTextCursor(selection);
    field.insertPlainText(QString(QChar(0x4E2D)));
    EXPECT_EQ(refused.count(), 3);
    EXPECT_EQ(field.toPlainText(), kSixParts);
}

TEST_F(MessageLengthGuardTest, AnEuroSignCountsAsTheCodecSplitsIt) {
    QPlainTextEdit field;
    bool report = false;
    MessageLengthGuard guard(field, [&] { return report; });
    QSignalSpy sizes(&guard, &MessageLengthGuard::sizeChanged);

    field.setPlainText(QString(159, QLatin1Char('a')));
    EXPECT_EQ(guard.size(), (PNPDUCodec::MessageSize{1, 1}));
    field.moveCursor(QTextCursor::End);
    field.insertPlainText(QString(QChar(0x20AC)));
    EXPECT_EQ(guard.size().parts, 2) << "the euro sign takes two septets";
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last().at(1).toInt(), 2);
}

TEST(MessageLengthCounterTest, OnePartAndSeveralHaveTheirOwnLines) {
    const auto localize = [](const QString& key) { return key + QStringLiteral(" %@/%@"); };
    EXPECT_EQ(pn::sms::lengthCounterText({12, 1}, localize), QStringLiteral("sms.new.character.counter.label 12/1"));
    EXPECT_EQ(pn::sms::lengthCounterText({0, 6}, localize),
              QStringLiteral("sms.new.character.counter.label.plural 0/6"));
    EXPECT_TRUE(pn::sms::withinPartLimit({0, 6}));
    EXPECT_FALSE(pn::sms::withinPartLimit({152, 7}));
}

}  // namespace
