// The Connections pane over a fake network controller, offscreen: its name
// by region, the given views in its tabs, the technology list choosing the
// tab, the priority display following the service order, and the priority
// editor's accept, refusal and cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "PultaroApp/preferences/connections/KVNetworkProfilesPreferencesController.h"
#include "PultaroApp/preferences/connections/TechnologyPriorityControl.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"

namespace {

// Makes the one QApplication this program's widgets need, unless there is one already. Its
// arguments are static because QApplication refers to them as long as it lives.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "connections_pane_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// Stands in for the text table. The key stays readable in the result, so a check on a label proves
// which key the pane asked for.
QString keyText(const QString& key) { return QStringLiteral("text of ") + key; }

// A view made elsewhere: its widget is found by name in the pane.
class NamedView final : public KVPreferencesViewController {
  public:
    // Keeps the pointer and not a copy, so the name must outlive the view; the string literals
    // passed below do.
    explicit NamedView(const char* name) : KVPreferencesViewController({}, {}, {}, {}), name_(name) {}

  protected:
    QWidget* makeView() override {
        auto* view = new QWidget;
        view->setObjectName(QString::fromLatin1(name_));
        return view;
    }

  private:
    const char* name_;
};

// The network is a member while the panes are locals of the tests, so each pane is destroyed
// before the network it refers to.
class ConnectionsPane : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }

    // Builds the pane from the network's state at that moment, so a test that cares about the
    // starting order calls setServices first. The two named views are handed over to the pane,
    // which is why they are made anew on each call.
    std::unique_ptr<KVNetworkProfilesPreferencesController> makePane(bool isUK = false) {
        auto pane = std::make_unique<KVNetworkProfilesPreferencesController>(
            KVNetworkProfilesPreferencesController::Services{network, nullptr,
                                                             std::make_unique<NamedView>("profilesViewContent"),
                                                             std::make_unique<NamedView>("wifiViewContent"),
                                                             keyText, isUK, QIcon()});
        // Shown at once, so the sheet and the alert are opened over a pane that is itself visible.
        pane->view()->show();
        return pane;
    }
    template <typename T>
    static T* child(KVPreferencesViewController& pane, const char* name) {
        // Gives null when no child has both this type and this name. Tests that go on to use the
        // result rely on the name matching the one the pane sets.
        return pane.view()->findChild<T*>(QString::fromLatin1(name));
    }
    // Reads the order from the priority display itself and not from the network, so it shows
    // whether the pane kept up.
    static QStringList shownOrder(KVPreferencesViewController& pane) {
        return child<TechnologyPriorityControl>(pane, "techPriorityControl")->technologies();
    }
    // Takes the technology code stored under Qt::UserRole, not the row's visible text, so the
    // result can be compared with shownOrder and with the codes given to setServices.
    static QStringList editorRows(KVTechnologyPriorityEditor& editor) {
        QStringList rows;
        for (int row = 0; row < editor.table()->count(); ++row)
            rows << editor.table()->item(row)->data(Qt::UserRole).toString();
        return rows;
    }

    connectionstest::FakeConnectionsPaneNetwork network;
};

TEST_F(ConnectionsPane, IsNamedByRegionAndHoldsTheGivenViewsInItsTabs) {
    const struct {
        bool isUK;
        const char* title;
    } cases[] = {{true, "text of preferences.toolbar.profiles.label"},
                 {false, "text of preferences.toolbar.profiles.label.de.es.latam"}};
    for (const auto& c : cases) {
        auto pane = makePane(c.isUK);
        EXPECT_EQ(pane->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(pane->preferencesId(), QStringLiteral("PNProfiles"));
        auto* tabs = child<QTabWidget>(*pane, "tabView");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("wwanTab"));
        // Searched inside this tab and not in the whole pane, so a view put in the wrong tab would
        // fail.
        EXPECT_NE(tabs->widget(0)->findChild<QWidget*>(QStringLiteral("profilesViewContent")), nullptr);
        EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("wifiTab"));
        EXPECT_NE(tabs->widget(1)->findChild<QWidget*>(QStringLiteral("wifiViewContent")), nullptr);
        EXPECT_EQ(child<QLabel>(*pane, "priority")->text(),
                  QStringLiteral("text of window.network.profiles.priority.text"));
        EXPECT_EQ(child<QPushButton>(*pane, "reorder")->text(),
                  QStringLiteral("text of window.network.profiles.reorder.text"));
    }
}

TEST_F(ConnectionsPane, TheSelectedTechnologyChoosesTheTab) {
    auto pane = makePane();
    auto* list = child<QTableWidget>(*pane, "technologyTableView");
    // No services have been set here, so the two rows do not depend on there being any.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("text of preferences.connections.technology.wwan"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("text of preferences.connections.technology.wifi"));
    EXPECT_EQ(pane->selectedTabIdentifier(), QStringLiteral("WWAN"));

    // Selects through the list as a user would; further down selectTechnology does the same from
    // code. Both must end on the same tab.
    list->selectRow(1);
    EXPECT_EQ(pane->selectedTabIdentifier(), QStringLiteral("WI-FI"));
    EXPECT_EQ(child<QTabWidget>(*pane, "tabView")->currentWidget()->objectName(), QStringLiteral("wifiTab"));
    pane->selectTechnology(0);
    EXPECT_EQ(pane->selectedTabIdentifier(), QStringLiteral("WWAN"));

    // A new service order reloads the list and keeps the selection.
    pane->selectTechnology(1);
    // Wi-Fi comes first in this order, yet it stays at row 1 of the list: the service order does
    // not rearrange these rows, and a reload must not drop back to row 0.
    network.setServices({"w:WI-FI", "m:WWAN"});
    // Must stop the test on failure, because front() on an empty list is not allowed.
    ASSERT_FALSE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->selectedItems().front()->row(), 1);
    EXPECT_EQ(pane->selectedTabIdentifier(), QStringLiteral("WI-FI"));
}

TEST_F(ConnectionsPane, TheDisplayFollowsTheServiceOrder) {
    // Two Wi-Fi services give one entry, at the place of the first of them: w1, e, m, w2 becomes
    // WI-FI, LAN, WWAN.
    network.setServices({"w1:WI-FI", "e:LAN", "m:WWAN", "w2:WI-FI"});
    auto pane = makePane();
    EXPECT_EQ(shownOrder(*pane), (QStringList{"WI-FI", "LAN", "WWAN"}));

    // Changed after the pane was built, so this goes through the change signal. WWAN has no
    // service left but is still shown, here ahead of the two that have one.
    network.setServices({"e:LAN", "w:WI-FI"});
    EXPECT_EQ(shownOrder(*pane), (QStringList{"WWAN", "LAN", "WI-FI"}));
}

TEST_F(ConnectionsPane, AnAcceptedOrderIsWrittenAsTheServiceOrder) {
    // Chosen to be awkward: LAN has two services that are not next to each other, and Bluetooth is
    // a technology the editor does not list.
    network.setServices({"m:WWAN", "e1:LAN", "b:KVBluetooth", "w:WI-FI", "e2:LAN"});
    auto pane = makePane();
    child<QPushButton>(*pane, "reorder")->click();
    KVTechnologyPriorityEditor& editor = pane->techEditor();
    ASSERT_NE(editor.sheet(), nullptr);
    EXPECT_TRUE(editor.sheet()->isVisible());
    EXPECT_EQ(editor.sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor.sheet()->parentWidget(), pane->view()->window());
    // A title of its own, not the pane's "Priority:" caption.
    EXPECT_EQ(editor.sheet()->windowTitle(), "text of window.network.profiles.priority.editor.title");
    // Five services make three rows: the two LAN services share one, and Bluetooth has none.
    EXPECT_EQ(editorRows(editor), (QStringList{"WWAN", "LAN", "WI-FI"}));

    // The last row dragged to the top.
    EXPECT_TRUE(editor.dropRows({2}, 0, pn::DropPlace::BetweenRows));
    EXPECT_EQ(editorRows(editor), (QStringList{"WI-FI", "WWAN", "LAN"}));
    EXPECT_TRUE(network.ordersAsked.isEmpty());  // nothing before Accept

    editor.sheet()->findChild<QPushButton*>(QStringLiteral("acceptButton"))->click();
    ASSERT_EQ(network.ordersAsked.size(), 1);
    // The rows turn back into services: WI-FI gives w, WWAN gives m, LAN gives e1 and e2 in their
    // former order. Bluetooth's b has no row and goes to the end, so no service is lost from the
    // written order.
    EXPECT_EQ(network.ordersAsked[0], (QVariantList{"w", "m", "e1", "e2", "b"}));
    // After a successful write the network is told once that the order changed; the cancel test
    // below expects no such call.
    EXPECT_EQ(network.orderChangesTold, 1);
    EXPECT_FALSE(editor.sheet()->isVisible());
    EXPECT_EQ(editor.refusalAlert(), nullptr);
    // The fake reorders its services and announces the change, and the display follows that
    // announcement.
    EXPECT_EQ(shownOrder(*pane), (QStringList{"WI-FI", "WWAN", "LAN"}));
}

TEST_F(ConnectionsPane, ARefusedOrderSaysWhyAndTheDisplayKeepsTheSystemsOrder) {
    network.setServices({"m:WWAN", "w:WI-FI", "e:LAN"});
    // The fake now records the order but returns false before touching its services, and hands
    // back the reason set below.
    network.applies = false;
    network.refusalReason = QStringLiteral("Your account may not change the network.");
    auto pane = makePane();
    pane->reorderTechnologyPriorities();
    KVTechnologyPriorityEditor& editor = pane->techEditor();
    ASSERT_TRUE(editor.dropRows({2}, 0, pn::DropPlace::BetweenRows));
    editor.accept();

    // The order did reach the network, so the refusal comes from there and not from a check in the
    // editor.
    EXPECT_EQ(network.ordersAsked.size(), 1);
    EXPECT_FALSE(editor.sheet()->isVisible());
    QMessageBox* alert = editor.refusalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), QStringLiteral("text of Unable to change the priorities"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("text of Unable to save the changes in technology\n\n") + network.refusalReason);
    // The display keeps to the services as they are, not to the order the user dragged together.
    EXPECT_EQ(shownOrder(*pane), (QStringList{"WWAN", "WI-FI", "LAN"}));

    // Without a known reason the alert gives the general text alone.
    alert->close();
    network.refusalReason.clear();
    pane->reorderTechnologyPriorities();
    // Accepted without any drag, and still refused: an unchanged order is sent as well. The
    // alert's new text shows that it was filled in again.
    editor.accept();
    ASSERT_NE(editor.refusalAlert(), nullptr);
    EXPECT_EQ(editor.refusalAlert()->informativeText(),
              QStringLiteral("text of Unable to save the changes in technology"));
}

TEST_F(ConnectionsPane, CancelAndDropsOntoARowChangeNothing) {
    network.setServices({"m:WWAN", "w:WI-FI", "e:LAN"});
    auto pane = makePane();
    pane->reorderTechnologyPriorities();
    KVTechnologyPriorityEditor& editor = pane->techEditor();
    // A drop onto a row has no gap to insert into, so it is turned down and the rows stay put.
    EXPECT_FALSE(editor.dropRows({2}, 0, pn::DropPlace::OntoRow));
    EXPECT_EQ(editorRows(editor), (QStringList{"WWAN", "WI-FI", "LAN"}));

    // Gap 3 lies after the last of three rows, so WWAN moves to the end: WI-FI, LAN, WWAN. This
    // gives Cancel a real change to throw away, and the last check shows that none of it survives
    // into the next run.
    ASSERT_TRUE(editor.dropRows({0}, 3, pn::DropPlace::BetweenRows));
    editor.sheet()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_FALSE(editor.sheet()->isVisible());
    EXPECT_TRUE(network.ordersAsked.isEmpty());
    EXPECT_EQ(network.orderChangesTold, 0);
    EXPECT_EQ(editor.refusalAlert(), nullptr);
    EXPECT_EQ(shownOrder(*pane), (QStringList{"WWAN", "WI-FI", "LAN"}));

    // The next run starts again from the system's order.
    pane->reorderTechnologyPriorities();
    EXPECT_EQ(editorRows(editor), (QStringList{"WWAN", "WI-FI", "LAN"}));
}

}  // namespace
