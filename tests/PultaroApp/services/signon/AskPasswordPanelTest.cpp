// The ask-password panel: its fields, its accept button and its answers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "PultaroApp/services/signon/ui/PNAskPasswordPanel.h"

namespace {

using pn::signon::LoginPasswordPrompt;

// Made once and never destroyed: widgets may outlive a test.
bool ensureApplication() {
    // Static because QApplication keeps a reference to argc and uses argv for as long as it lives,
    // which here is until the process ends.
    static int argc = 1;
    static char name[] = "ask-password-panel-test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so an existing one is reused.
    if (!qApp) new QApplication(argc, argv);
    return true;
}

// Widgets are found by object name, so renaming one in the panel makes these helpers return null
// and the tests crash rather than fail with a message.
class AskPasswordPanel : public ::testing::Test {
  protected:
    QLineEdit* field(const char* name) { return panel.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return panel.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QCheckBox* remember() { return panel.findChild<QCheckBox*>(QStringLiteral("askPasswordCheckbox")); }

    // The application comes before the panel.
    bool applicationMade = ensureApplication();
    int helpShown = 0;
    // The first callback returns the key as the text, so no translation files are needed; the
    // second counts the requests for help.
    PNAskPasswordPanel panel{[](const QString& key) { return key; }, [this] { ++helpShown; }};
};

TEST_F(AskPasswordPanel, AcceptIsEnabledExactlyWhenBothFieldsHoldText) {
    panel.present({QString(), QString(), true, LoginPasswordPrompt::Focus::Login});
    QPushButton* accept = button("acceptButton");
    EXPECT_FALSE(accept->isEnabled());
    // Simulated key presses take the path of real typing. One filled field is not enough to enable
    // the button.
    QTest::keyClicks(field("loginField"), QStringLiteral("ana"));
    EXPECT_FALSE(accept->isEnabled());
    QTest::keyClicks(field("passwordField"), QStringLiteral("x"));
    EXPECT_TRUE(accept->isEnabled());
    // Emptied by code rather than by keys: the button must follow this change as well.
    field("loginField")->clear();
    EXPECT_FALSE(accept->isEnabled());
    // A prompt that comes filled starts enabled.
    panel.present({QStringLiteral("ana"), QStringLiteral("pw"), true, LoginPasswordPrompt::Focus::Password});
    EXPECT_TRUE(accept->isEnabled());
}

TEST_F(AskPasswordPanel, ShowsThePromptWithItsFocus) {
    panel.present({QStringLiteral("ana"), QString(), false, LoginPasswordPrompt::Focus::Password});
    panel.show();
    panel.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(field("loginField")->text(), QStringLiteral("ana"));
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(remember()->isChecked());
    // The focus proxy is compared, not the widget that has the focus, since that would depend on
    // the window system activating the window.
    EXPECT_EQ(panel.focusProxy(), field("passwordField"));
    // Presented again while visible: text, tick and focus must all be replaced, with nothing kept
    // from the earlier prompt.
    panel.present({QString(), QString(), true, LoginPasswordPrompt::Focus::Login});
    EXPECT_EQ(panel.focusProxy(), field("loginField"));
    EXPECT_TRUE(remember()->isChecked());
    panel.hide();
}

TEST_F(AskPasswordPanel, AcceptAnswersTheFieldsCancelAnswersNothing) {
    // ask() does not return until the panel is answered, so the clicks are queued first and run
    // from the event loop inside it.
    QTimer::singleShot(0, &panel, [this] {
        QTest::keyClicks(field("passwordField"), QStringLiteral("typed"));
        remember()->setChecked(false);
        button("acceptButton")->click();
    });
    const auto accepted = panel.ask({QStringLiteral("ana"), QString(), true, LoginPasswordPrompt::Focus::Password});
    ASSERT_TRUE(accepted.has_value());
    // The login was prefilled and never touched, yet it comes back with the typed password: the
    // answer is read from both fields.
    EXPECT_EQ(accepted->login, QStringLiteral("ana"));
    EXPECT_EQ(accepted->password, QStringLiteral("typed"));
    EXPECT_FALSE(accepted->remember);
    EXPECT_TRUE(field("passwordField")->text().isEmpty()) << "not kept in the panel after the question";

    QTimer::singleShot(0, &panel, [this] { button("cancelButton")->click(); });
    // Both fields are filled, so an accept would have returned a value; the cancel alone makes the
    // answer empty.
    EXPECT_FALSE(panel.ask({QStringLiteral("ana"), QStringLiteral("pw"), true, LoginPasswordPrompt::Focus::Password}));
}

TEST_F(AskPasswordPanel, HelpAsksForTheHelpPageAndLeavesThePanelOpen) {
    QTimer::singleShot(0, &panel, [this] {
        button("helpButton")->click();
        EXPECT_TRUE(panel.isVisible());
        // Help does not end the question, so without this click ask() would never return and the
        // test would hang.
        button("cancelButton")->click();
    });
    EXPECT_FALSE(panel.ask({}));
    EXPECT_EQ(helpShown, 1);
}

}  // namespace
