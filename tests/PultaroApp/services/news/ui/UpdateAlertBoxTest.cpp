// The update alert: its buttons come from the strings tables, the release's
// text is shown as written, and each button (or closing) gives its answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "PultaroApp/services/news/ui/UpdateAlertBox.h"

namespace {

using pn::news::UpdateAnswer;

QString bracketed(const QString& key) { return u'[' + key + u']'; }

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
    EXPECT_EQ(alert.askAboutRelease(QStringLiteral("T"), QStringLiteral("M")), UpdateAnswer::Cancel);
}

}  // namespace
