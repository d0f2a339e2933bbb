// The messaging's alerts on screen, as alert panels: the widgets carry the
// texts as given (plain, never markup), the prepaid accessory's one link
// opens the top-up page through the workspace, and each button and the box
// map to the answer. Panels are built and answered without a modal loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "PultaroApp/sms/ui/QtSmsAlerts.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using pn::sms::QtSmsAlerts;
using pn::sms::SmsAlert;

// The theme is installed once for the suite, but every test gets a new fixture and so its own
// workspace, whose list of opened addresses starts empty.
class QtSmsAlertsTest : public testing::Test {
  protected:
    // QApplication keeps references to argc and argv for its whole life, so both are static
    // instead of locals that end with this function.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "sms_alerts_test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so one left by an earlier suite is reused.
        // It is never deleted here, which lets later suites use it too.
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
        pn::ThemeSettings settings;
        settings.zone = QStringLiteral("latam");
        settings.resourcesDirectory = QString::fromUtf8(PN_SOURCE_DIR "/operators/latam");
        pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
    }
    // The shared manager outlives the tests unless it is taken away, and a later suite in the same
    // process would then run under this theme.
    static void TearDownTestSuite() { pn::KVThemeManager::installShared(nullptr); }
    void SetUp() override {
        // An application that is not a QApplication cannot carry widgets. The cast gives null both
        // for that and for no application, and skipping in SetUp keeps the test body from running.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }

    // Looks a child up by type and object name together and gives null when either does not match.
    // One test relies on that null to show that a part is absent; the calls that use the result at
    // once need the part to exist.
    template <typename T>
    static T* part(const std::unique_ptr<PNAlert>& panel, const char* name) {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    platform::RecordingWorkspace workspace;
};

// An alert with an accessory and no message. The address has two query parameters and the closing
// text has "&" and "<soon>", so putting either into rich text without escaping would change what
// is read.
SmsAlert prepaidFailure() {
    SmsAlert alert;
    alert.title = QStringLiteral("The message could not be sent");
    alert.accessory = SmsAlert::LinkedText{QStringLiteral("Low on credit? "), QStringLiteral("Top up"),
                                           QUrl(QStringLiteral("https://recargas.example.com/mx/?a=1&b=2")),
                                           QStringLiteral(" & retry <soon>.")};
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

TEST_F(QtSmsAlertsTest, ThePrepaidFailureLinksOnlyTheTopUpTextToItsPage) {
    auto dialog = QtSmsAlerts::panelFor(prepaidFailure(), workspace);
    EXPECT_EQ(part<QLabel>(dialog, "titleLabel")->text(), QStringLiteral("The message could not be sent"));
    // isHidden() reports the widget's own flag and so works on a panel that is never shown, where
    // isVisible() would be false for every part.
    EXPECT_TRUE(part<QTextBrowser>(dialog, "messageLabel")->isHidden()) << "the accessory stands for the message";
    EXPECT_TRUE(part<QCheckBox>(dialog, "dontAskAgainButton")->isHidden());
    EXPECT_FALSE(part<QLabel>(dialog, "image")->pixmap().isNull()) << "the always-connected alerts icon";

    auto* accessory = part<QLabel>(dialog, "accessoryText");
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->width(), 400);
    EXPECT_FALSE(accessory->textInteractionFlags() & Qt::TextEditable);
    // What the user reads, with the markup of the text escaped, not obeyed.
    QTextDocument shown;
    // Reading the label's source through a document gives the visible text. An unescaped "<soon>"
    // would be taken for a tag and be missing from the comparison below.
    shown.setHtml(accessory->text());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("Low on credit? Top up & retry <soon>."));
    // The first capture is the address as written in the markup, still escaped; the second is the
    // link's text, which may hold no nested tag.
    static const QRegularExpression anchor(QStringLiteral(R"re(<a href="([^"]*)"[^>]*>([^<]*)</a>)re"));
    auto links = anchor.globalMatch(accessory->text());
    ASSERT_TRUE(links.hasNext());
    const QRegularExpressionMatch link = links.next();
    EXPECT_EQ(link.captured(2), QStringLiteral("Top up"));
    EXPECT_FALSE(links.hasNext()) << "one link";

    // A label hands its listeners the decoded address, so "?a=1&amp;b=2" is turned back into
    // "?a=1&b=2" before the signal is emitted in place of a click.
    emit accessory->linkActivated(QTextDocumentFragment::fromHtml(link.captured(1)).toPlainText());
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://recargas.example.com/mx/?a=1&b=2"))});
}

TEST_F(QtSmsAlertsTest, MessagesAreShownAsPlainTextAndTheOperatorsAddressesAsLinks) {
    // The placeholder, the percent sign and the tags must all come through unchanged, and the bare
    // host is what becomes a link in the second half.
    const QString text = QStringLiteral("Saldo %@ <b>50%</b> en www.example.com");
    SmsAlert alert;
    alert.title = QStringLiteral("Mensaje de su operador");
    alert.message = text;
    alert.buttons = {QStringLiteral("Aceptar")};

    auto plain = QtSmsAlerts::panelFor(alert, workspace);
    auto* message = part<QTextBrowser>(plain, "messageLabel");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->toPlainText(), text);
    EXPECT_FALSE(message->toHtml().contains(QStringLiteral("<a "))) << "no links asked for";
    // With no accessory the label is not there at all, whereas an unused button exists and is
    // hidden.
    EXPECT_EQ(part<QLabel>(plain, "accessoryText"), nullptr);
    EXPECT_EQ(part<QPushButton>(plain, "secondButton")->isHidden(), true) << "one title, one button";

    alert.linksInMessage = true;
    alert.icon = SmsAlert::Icon::Application;
    auto panel = QtSmsAlerts::panelFor(alert, workspace);
    message = part<QTextBrowser>(panel, "messageLabel");
    EXPECT_EQ(message->toPlainText(), text);
    EXPECT_TRUE(message->toHtml().contains(QStringLiteral("href=\"http://www.example.com\"")));
    emit message->anchorClicked(QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("http://www.example.com"))});
    EXPECT_FALSE(part<QLabel>(panel, "image")->pixmap().isNull()) << "the application's icon";
}

TEST_F(QtSmsAlertsTest, EachButtonAndTheBoxGiveTheirAnswer) {
    SmsAlert question;
    question.title = QStringLiteral("Some messages have not been sent yet");
    question.message = QStringLiteral("Keep them, save them as drafts, or delete them.");
    // The position in this list is the answer's number: 0 for Keep, 1 for Save as Drafts, 2 for
    // Delete.
    question.buttons = {QStringLiteral("Keep"), QStringLiteral("Save as Drafts"), QStringLiteral("Delete")};
    question.suppressionText = QStringLiteral("Don't show this again");

    const struct {
        const char* name;
        const char* button;  // none: the window is closed
        bool tick;
        int answer;
    } cases[] = {
        {"default", "defaultButton", false, 0},
        {"second", "secondButton", true, 1},
        {"third", "thirdButton", false, 2},
        // Closing chooses nothing: the default, never the question's last
        // button, which deletes the unsent messages.
        {"closed", nullptr, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = QtSmsAlerts::panelFor(question, workspace);
        part<QCheckBox>(dialog, "dontAskAgainButton")->setChecked(c.tick);
        if (c.button)
            part<QPushButton>(dialog, c.button)->click();
        else
            dialog->reject();
        // The answer is read from the panel as well as its result, so the panel must still exist.
        // Closing with the box ticked gives button 0 and still counts as suppressed.
        const pn::sms::SmsAlertAnswer answer = QtSmsAlerts::answerOf(*dialog, dialog->result());
        EXPECT_EQ(answer.button, c.answer);
        EXPECT_EQ(answer.suppressed, c.tick);
    }

    auto dialog = QtSmsAlerts::panelFor(question, workspace);
    EXPECT_EQ(part<QCheckBox>(dialog, "dontAskAgainButton")->text(), question.suppressionText);
    auto* keep = part<QPushButton>(dialog, "defaultButton");
    auto* drafts = part<QPushButton>(dialog, "secondButton");
    auto* remove = part<QPushButton>(dialog, "thirdButton");
    EXPECT_EQ(keep->text(), QStringLiteral("Keep"));
    EXPECT_EQ(drafts->text(), QStringLiteral("Save as Drafts"));
    EXPECT_EQ(remove->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(keep->isDefault());
    // The buttons get their places when the layout is applied on showing, so their x positions
    // mean nothing before this.
    dialog->show();
    EXPECT_LT(remove->x(), drafts->x()) << "the third on the far left";
    EXPECT_LT(drafts->x(), keep->x()) << "the default on the right";
    dialog->hide();
}

// The function given to the constructor reports that there is no display. runAlert then returns
// without anyone pressing a button, with answer 0 (Keep) and suppressed false, so the question is
// not silenced for later.
TEST_F(QtSmsAlertsTest, WithoutADisplayAnAlertTakesItsDefaultAnswer) {
    QtSmsAlerts alerts(workspace, [] { return false; });
    SmsAlert alert = prepaidFailure();
    alert.buttons = {QStringLiteral("Keep"), QStringLiteral("Delete")};
    alert.suppressionText = QStringLiteral("Don't show this again");
    const pn::sms::SmsAlertAnswer answer = alerts.runAlert(alert);
    EXPECT_EQ(answer.button, 0);
    EXPECT_FALSE(answer.suppressed);
}

}  // namespace
