// The alert panel: the message's height follows its text and the window's
// follows the message; the buttons shown are those given titles, the default
// one keeping the right edge; each button ends the panel with its code and
// records the box, the close box ends it with -2; a text taller than the
// screen scrolls. No modal loop runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <cmath>

#include "PultaroApp/sms/ui/PNAlert.h"

namespace {

// Builds alert panels with different titles, messages and boxes, reads their widgets by object
// name and checks height, visibility, result code and the recorded answer. The fixture's helpers
// do the measuring: one finds a widget, one gives the height the message has, one the height its
// text needs in the same font and width. After a new message the tests call sizeToFit before they
// measure. Panels are opened with show, so a click or close comes straight back to the test, which
// then reads the result from the panel.
class PNAlertTest : public testing::Test {
  protected:
    // The argument count and vector are static because QApplication keeps a reference to them for
    // as long as it lives. An application made by an earlier suite is reused, since a process may
    // hold only one.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "pn_alert_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    // A skip raised here keeps the test body from running, so no widget is built without a widgets
    // application, which would abort the whole process.
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }

    // Both the object name and the type must match: a label asked for as a button counts as not
    // found. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    template <typename T>
    static T* part(const PNAlert& panel, const char* name) {
        T* found = panel.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static int messageHeight(const PNAlert& panel) { return part<QTextEdit>(panel, "messageLabel")->height(); }
    // Measured with the message's own font, not the application's, and rounded up to whole pixels:
    // 33.2 becomes 34, so the last line is never short of a fraction.
    static int textHeight(const PNAlert& panel, const QString& text) {
        return int(std::ceil(PNAlert::heightForDrawingString(text, part<QTextEdit>(panel, "messageLabel")->font(),
                                                             PNAlert::kMessageWidth)));
    }
};

TEST_F(PNAlertTest, TheWindowGrowsAndShrinksWithItsMessage) {
    const QString oneLine = QStringLiteral("The message could not be sent.");
    const QString fiveLines = QStringLiteral("First line\nSecond line\nThird line\nFourth line\nFifth line");
    const QString oneWord = QStringLiteral("Sent.");

    PNAlert panel(QStringLiteral("Title"), oneLine, QStringLiteral("OK"), {}, {}, false);
    const int oneLineWindow = panel.height();
    const int oneLineMessage = messageHeight(panel);
    // The message is expected to stand ten pixels taller than its measured text, a margin that the
    // later checks count in as well.
    EXPECT_EQ(oneLineMessage, textHeight(panel, oneLine) + 10);

    panel.setMessage(fiveLines);
    panel.sizeToFit();
    const int lineHeight = QFontMetrics(part<QTextEdit>(panel, "messageLabel")->font()).lineSpacing();
    EXPECT_EQ(messageHeight(panel), textHeight(panel, fiveLines) + 10);
    // With a line spacing of 16 the message must gain at least 63 pixels. The pixel of slack is
    // for rounding: both heights are rounded up separately, so their difference may come out just
    // under four lines.
    EXPECT_GE(messageHeight(panel) - oneLineMessage, 4 * lineHeight - 1) << "four more lines";
    EXPECT_EQ(panel.height() - oneLineWindow, messageHeight(panel) - oneLineMessage)
        << "the window grows by the text's extra height";

    // One word: shorter than the message was designed.
    panel.setMessage(oneWord);
    panel.sizeToFit();
    const int oneWordWindow = panel.height();
    EXPECT_LT(messageHeight(panel), PNAlert::kDesignedMessageHeight);
    // Forcing the designed height shows that the window had really shrunk. If the word needs 16
    // pixels, the message was 26 tall, and the window must now gain the designed height less 26.
    part<QTextEdit>(panel, "messageLabel")->setFixedHeight(PNAlert::kDesignedMessageHeight);
    panel.adjustSize();
    EXPECT_EQ(panel.height() - oneWordWindow, PNAlert::kDesignedMessageHeight - textHeight(panel, oneWord) - 10);
}

TEST_F(PNAlertTest, AWordTooLongForALineIsBrokenNotCut) {
    // This makes 136 characters without a space, so wrapping between words alone would leave a
    // line wider than the message.
    const QString address = QStringLiteral("www.example.com/") + QString(120, QLatin1Char('a'));
    PNAlert panel(QStringLiteral("Title"), QStringLiteral("Visit ") + address + QStringLiteral(" today."),
                  QStringLiteral("OK"), {}, {}, false);
    panel.show();
    const QTextEdit* message = part<QTextEdit>(panel, "messageLabel");
    const QTextDocument* shown = message->document();
    EXPECT_LE(shown->idealWidth(), PNAlert::kMessageWidth) << "every line within the message's width";
    EXPECT_LE(shown->size().height(), message->height()) << "every line within its height";
    // The break belongs to the layout only: the document's text must hold no added line break or
    // hyphen, or a copied address would be wrong.
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("Visit ") + address + QStringLiteral(" today."));
    panel.hide();
}

// An operator's message of 131 parts made a window four thousand pixels tall
// with its button off the screen.
TEST_F(PNAlertTest, AMessageTallerThanTheScreenScrollsWithTheButtonsOnTheScreen) {
    // Two copies for each of 131 segments come to 12,360 characters.
    QString longText;
    for (int segment = 1; segment <= 131; ++segment)
        longText += QStringLiteral("News %1 about the operator's plans and offers, ").arg(segment).repeated(2);
    PNAlert panel(QStringLiteral("Operator"), longText, QStringLiteral("Accept"), {}, {}, false);
    panel.show();
    const QRect usable = panel.screen()->availableGeometry();
    // The frame counts too, so the title bar must fit on the screen with the rest; it is measured
    // after show because the frame is not known before.
    EXPECT_LE(panel.frameGeometry().height(), usable.height());
    const QPushButton* accept = part<QPushButton>(panel, "defaultButton");
    EXPECT_TRUE(panel.rect().contains(accept->geometry())) << "the button within the window";

    const auto* message = part<QTextEdit>(panel, "messageLabel");
    EXPECT_GT(message->verticalScrollBar()->maximum(), 0) << "the rest of the text is scrolled to";
    EXPECT_TRUE(message->verticalScrollBar()->isVisible());
    EXPECT_EQ(message->toPlainText(), longText) << "nothing of the text is cut";

    // Back to a short text: no scroll bar, the height the text's again.
    panel.setMessage(QStringLiteral("Short."));
    // The same panel now has to give up the limited height and the scroll bar it took for the long
    // text.
    panel.sizeToFit();
    EXPECT_EQ(message->height(), textHeight(panel, QStringLiteral("Short.")) + 10);
    // Checked while the panel is still shown, since in a hidden window the bar would report itself
    // invisible in any case.
    EXPECT_FALSE(message->verticalScrollBar()->isVisible());
    panel.hide();
}

TEST_F(PNAlertTest, OnlyTitledButtonsAndTheAskedForBoxAreShown) {
    const struct {
        const char* name;
        QString second;
        QString third;
        bool box;
    } cases[] = {
        {"one button", {}, {}, false},
        {"two buttons", QStringLiteral("Save as Drafts"), {}, false},
        {"three buttons and the box", QStringLiteral("Save as Drafts"), QStringLiteral("Delete"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PNAlert::Options options;
        // The box has a title in all three cases, so only the constructor's flag can decide
        // whether it appears.
        options.dontAskAgainTitle = QStringLiteral("Don't show this again");
        PNAlert panel(QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("Keep"), c.second, c.third,
                      c.box, options);
        EXPECT_EQ(panel.windowTitle(), QStringLiteral("Title"));
        // The panel is never shown here, so isVisible would be false for every widget; isHidden
        // tells which ones were hidden on purpose.
        EXPECT_FALSE(part<QPushButton>(panel, "defaultButton")->isHidden());
        EXPECT_TRUE(part<QPushButton>(panel, "defaultButton")->isDefault());
        EXPECT_EQ(part<QPushButton>(panel, "secondButton")->isHidden(), c.second.isEmpty());
        EXPECT_EQ(part<QPushButton>(panel, "secondButton")->text(), c.second);
        EXPECT_EQ(part<QPushButton>(panel, "thirdButton")->isHidden(), c.third.isEmpty());
        EXPECT_EQ(part<QCheckBox>(panel, "dontAskAgainButton")->isHidden(), !c.box);
        EXPECT_TRUE(part<QLabel>(panel, "image")->isHidden()) << "no picture given";
    }
}

TEST_F(PNAlertTest, TheDefaultButtonFitsItsTitleAndKeepsItsRightEdge) {
    PNAlert shortTitle(QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("OK"),
                       QStringLiteral("Cancel"), {}, false);
    PNAlert longTitle(QStringLiteral("Title"), QStringLiteral("Message"),
                      QStringLiteral("Keep them and send them the next time"), QStringLiteral("Cancel"), {}, false);
    shortTitle.show();
    longTitle.show();
    const QPushButton* small = part<QPushButton>(shortTitle, "defaultButton");
    const QPushButton* wide = part<QPushButton>(longTitle, "defaultButton");
    EXPECT_GT(wide->width(), small->width());
    EXPECT_GE(wide->width(), wide->sizeHint().width()) << "the whole title shows";
    // The windows may differ in width, so distances from the right edge are compared, not
    // positions.
    EXPECT_EQ(shortTitle.width() - small->geometry().right(), longTitle.width() - wide->geometry().right());
    EXPECT_LT(part<QPushButton>(longTitle, "secondButton")->x(), wide->x());
    shortTitle.hide();
    longTitle.hide();
}

TEST_F(PNAlertTest, EachWayOutEndsWithItsCodeAndTheBoxIsRecordedOnlyByButtons) {
    const struct {
        const char* button;  // none: the window's close box
        bool tick;
        int code;
        bool dontAskAgain;
    } cases[] = {
        {"defaultButton", true, 1, true},   {"defaultButton", false, 1, false}, {"secondButton", true, 0, true},
        {"thirdButton", false, -1, false},  {"thirdButton", true, -1, true},    {nullptr, true, -2, false},
        {nullptr, false, -2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button ? c.button : "close box") + (c.tick ? ", ticked" : ""));
        PNAlert::Options options;
        options.dontAskAgainTitle = QStringLiteral("Don't ask again");
        PNAlert panel(QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("Keep"),
                      QStringLiteral("Save as Drafts"), QStringLiteral("Delete"), true, options);
        panel.show();
        // Ticked before the way out is taken, so the close box cases prove that a tick is dropped
        // and not merely absent.
        part<QCheckBox>(panel, "dontAskAgainButton")->setChecked(c.tick);
        if (c.button)
            part<QPushButton>(panel, c.button)->click();
        else
            panel.close();
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(panel.result(), c.code);
        EXPECT_EQ(panel.dontAskAgain(), c.dontAskAgain);
    }
}

TEST_F(PNAlertTest, ABoxNotAskedForIsNeverRecorded) {
    PNAlert panel(QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("OK"), {}, {}, false);
    // A hidden box can still be ticked from code, so the answer must depend on whether the box was
    // asked for, not on its state alone.
    part<QCheckBox>(panel, "dontAskAgainButton")->setChecked(true);
    part<QPushButton>(panel, "defaultButton")->click();
    EXPECT_EQ(panel.result(), PNAlert::kDefaultCode);
    EXPECT_FALSE(panel.dontAskAgain());
}

}  // namespace
