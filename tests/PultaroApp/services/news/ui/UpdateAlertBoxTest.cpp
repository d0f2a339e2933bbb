// The update alert: its buttons come from the strings tables, the release's
// text is shown as written, each button (or closing) gives its answer, and the
// alert waits while another dialog is modal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <optional>

#include "PultaroApp/services/news/ui/UpdateAlertBox.h"

namespace {

using pn::news::UpdateAnswer;

QString bracketed(const QString& key) { return u'[' + key + u']'; }

// The alert on screen once the queued turns have run, if any.
QMessageBox* shownAlert() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("updateAlert") && window->isVisible())
            return qobject_cast<QMessageBox*>(window);
    return nullptr;
}

class UpdateAlertBoxTest : public testing::Test {
  protected:
    UpdateAlertBoxTest() {
        static int argc = 1;
        static char name[] = "news_ui";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
};

TEST_F(UpdateAlertBoxTest, ButtonsAreLocalisedAndTheTextIsPlain) {
    const auto box = pn::news::makeUpdateAlertBox(QStringLiteral("Versión 3.2"),
                                                  QStringLiteral("50% <b>más</b> rápida %@"), bracketed);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("Versión 3.2"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("50% <b>más</b> rápida %@"));
    // The label that shows the message takes no markup and opens no link.
    const auto* shown = [&box]() -> const QLabel* {
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->informativeText()) return label;
        return nullptr;
    }();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    EXPECT_FALSE(shown->openExternalLinks());
    for (const auto& [name, key] : {std::pair{"open", "update.alert.button.open"},
                                    std::pair{"ignore", "update.alert.button.ignore"},
                                    std::pair{"cancel", "update.alert.button.cancel"}}) {
        const auto* button = box->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), bracketed(QString::fromLatin1(key))) << name;
    }
    EXPECT_EQ(box->defaultButton()->objectName(), QStringLiteral("open"));
    EXPECT_EQ(box->escapeButton()->objectName(), QStringLiteral("cancel"));
}

TEST_F(UpdateAlertBoxTest, EachButtonGivesItsAnswer) {
    for (const auto& [name, answer] : {std::pair{"open", UpdateAnswer::Open}, std::pair{"ignore", UpdateAnswer::Ignore},
                                       std::pair{"cancel", UpdateAnswer::Cancel}}) {
        const auto box = pn::news::makeUpdateAlertBox(QStringLiteral("T"), QStringLiteral("M"), bracketed);
        QTimer::singleShot(0, box.get(), [&box, button = name] {
            box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        box->exec();
        EXPECT_EQ(pn::news::updateAnswerOf(*box), answer) << name;
    }
    const auto closed = pn::news::makeUpdateAlertBox(QStringLiteral("T"), QStringLiteral("M"), bracketed);
    EXPECT_EQ(pn::news::updateAnswerOf(*closed), UpdateAnswer::Cancel);
}

TEST_F(UpdateAlertBoxTest, WithoutADisplayTheReleaseWaits) {
    pn::news::UpdateAlertBox alert(bracketed, [] { return false; });
    std::optional<UpdateAnswer> answer;
    alert.askAboutRelease(QStringLiteral("T"), QStringLiteral("M"), [&](UpdateAnswer given) { answer = given; });
    EXPECT_EQ(answer, UpdateAnswer::Cancel);
}

// At the first launch the first-launch notice and the SIM's PIN question may
// be up: the alert waits for both, whatever order they close in, then shows.
TEST_F(UpdateAlertBoxTest, TheAlertWaitsForTheDialogsOnScreen) {
    // The notice is modal to the application, the PIN question to the dock.
    QWidget dock;
    dock.show();
    QDialog notice;
    notice.setWindowModality(Qt::ApplicationModal);
    notice.show();
    auto* pin = new QDialog(&dock);
    pin->setWindowModality(Qt::WindowModal);
    pin->show();
    pn::news::UpdateAlertBox alert(bracketed, [] { return true; });
    std::optional<UpdateAnswer> answer;
    alert.askAboutRelease(QStringLiteral("T"), QStringLiteral("M"), [&](UpdateAnswer given) { answer = given; });
    EXPECT_EQ(shownAlert(), nullptr);

    // A wrong PIN: the question closes and comes back at once.
    pin->hide();
    pin->show();
    EXPECT_EQ(shownAlert(), nullptr);
    // The PIN dialog goes; the notice is still up.
    delete pin;
    EXPECT_EQ(shownAlert(), nullptr);
    notice.hide();
    QMessageBox* box = shownAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("T"));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(answer);

    box->findChild<QPushButton*>(QStringLiteral("ignore"))->click();
    EXPECT_EQ(answer, UpdateAnswer::Ignore);
    EXPECT_EQ(shownAlert(), nullptr);

    // Nothing on screen: shown at once.
    alert.askAboutRelease(QStringLiteral("T2"), QStringLiteral("M"), [&](UpdateAnswer given) { answer = given; });
    box = shownAlert();
    ASSERT_NE(box, nullptr);
    box->reject();
    EXPECT_EQ(answer, UpdateAnswer::Cancel);
}

// Releases queue one behind the other; an alert that goes answers nobody,
// whether its box is on screen or it still waits for a dialog.
TEST_F(UpdateAlertBoxTest, ReleasesQueueAndAnAlertThatGoesAnswersNobody) {
    QDialog notice;
    notice.setWindowModality(Qt::ApplicationModal);
    notice.show();
    QStringList answered;
    auto alert = std::make_unique<pn::news::UpdateAlertBox>(bracketed, [] { return true; });
    for (const char* title : {"first", "second"})
        alert->askAboutRelease(QString::fromLatin1(title), QStringLiteral("M"),
                               [&answered, title](UpdateAnswer) { answered << QString::fromLatin1(title); });
    notice.hide();
    QMessageBox* box = shownAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("first"));
    box->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    box = shownAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("second"));
    EXPECT_EQ(answered, QStringList{QStringLiteral("first")});

    // Gone while its box is up: the box goes with it.
    alert.reset();
    EXPECT_EQ(shownAlert(), nullptr);
    // Gone while it waits: the dialog it waited for closes as usual.
    notice.show();
    alert = std::make_unique<pn::news::UpdateAlertBox>(bracketed, [] { return true; });
    alert->askAboutRelease(QStringLiteral("third"), QStringLiteral("M"),
                           [&answered](UpdateAnswer) { answered << QStringLiteral("third"); });
    alert.reset();
    notice.hide();
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(answered, QStringList{QStringLiteral("first")});
}

}  // namespace
