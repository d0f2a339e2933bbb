// The plan manager's window: its pages follow the requests, numbered lines
// are links whose click asks for that number, and an error keeps the main
// menu button at hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "PultaroApp/services/planmanager/KVPlanManagerController.h"
#include "PultaroApp/services/planmanager/ui/KVPlanManagerWindow.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tests/PultaroApp/services/planmanager/FakeModemUssd.h"

namespace {

// The link of each line of the menu text, "" for plain lines.
QStringList linksByLine(const QTextDocument& document) {
    // Each text block is one line, and a plain line adds an empty string, so an index here is also
    // the line's index in the menu. A line may be split into several fragments, whose link targets
    // are joined.
    QStringList links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString href;
        for (auto it = block.begin(); !it.atEnd(); ++it) href += it.fragment().charFormat().anchorHref();
        links << href;
    }
    return links;
}

class PlanManagerWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "plan_manager_window_test";
        static char* argv[] = {name, nullptr};
        // The suite creates an application only when the process has none, since Qt allows one at
        // a time. If a plain QCoreApplication is already there, SetUp() skips, because widgets
        // cannot be built on it.
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        // Built only after the check above. The pointer is declared after the controller, so the
        // window goes before the controller it refers to.
        window = std::make_unique<KVPlanManagerWindow>(controller, [](const QString& key) { return key; });
    }

    platform::FakeScheduler scheduler;
    FakeModemUssd ussd;
    // There is no alerts object here, so the controller also has to manage with a null one when
    // the modem is missing.
    KVPlanManagerController controller{{scheduler, ussd, nullptr, [](const QString& key) { return key; }}};
    std::unique_ptr<KVPlanManagerWindow> window;
};

TEST_F(PlanManagerWindowTest, NumberedLinesAreLinksAndAClickSendsTheNumber) {
    window->showWindow();
    EXPECT_EQ(window->pages()->currentWidget(), window->waitingPage());
    scheduler.runPending();
    // The angle brackets must show as text rather than be taken for markup. "3. Ayuda" gets no
    // link because a dot, not a space, follows its number.
    ussd.answer(QStringLiteral("Planes <Norvane>\r\n1 Saldo\r\n2 Paquetes\r\n12 Roaming\r\n3. Ayuda"));

    EXPECT_EQ(window->pages()->currentWidget(), window->responsePage());
    const QTextDocument& document = *window->responseText()->document();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Planes <Norvane>\n1 Saldo\n2 Paquetes\n12 Roaming\n3. Ayuda"));
    const QStringList links = linksByLine(document);
    ASSERT_EQ(links, (QStringList{"", "menu:1", "menu:2", "menu:12", ""}));

    // The signal is emitted directly, sparing the test a mouse position. The link is "menu:12",
    // yet the code that leaves is "12", so the prefix must be dropped on the way.
    emit window->responseText()->anchorClicked(QUrl(links[3]));
    EXPECT_EQ(window->pages()->currentWidget(), window->waitingPage());
    scheduler.runPending();
    EXPECT_EQ(ussd.codes.last(), QStringLiteral("12"));
}

TEST_F(PlanManagerWindowTest, AnErrorShowsWithTheMainMenuButton) {
    window->showWindow();
    scheduler.runPending();
    ussd.answer(std::nullopt);
    EXPECT_EQ(window->pages()->currentWidget(), window->responsePage());
    // isHidden() reads the widget's own hidden flag, so the check does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(window->errorLabel()->isHidden());
    EXPECT_EQ(window->errorLabel()->text(), QStringLiteral("planmanager.error.empty"));
    EXPECT_TRUE(window->responseText()->isHidden());

    window->mainMenuButton()->click();
    scheduler.runPending();
    EXPECT_EQ(ussd.codes, (QStringList{"*117*1#", "*117*1#"}));
    ussd.answer(QStringLiteral("Planes\n1 Saldo"));
    EXPECT_TRUE(window->errorLabel()->isHidden());
    EXPECT_FALSE(window->responseText()->isHidden());
}

TEST_F(PlanManagerWindowTest, WithoutAModemTheWindowClosesAndClosingEndsTheWalk) {
    ussd.modem = false;
    window->showWindow();
    scheduler.runPending();
    EXPECT_FALSE(window->isVisible());

    ussd.modem = true;
    window->showWindow();
    // The walk is active from the moment the window shows, before the scheduler has let the code
    // leave; closing must end it even then.
    EXPECT_TRUE(controller.active());
    window->close();
    EXPECT_FALSE(controller.active());
}

}  // namespace
