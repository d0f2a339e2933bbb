// The Dock, Devices and Services panes over small fakes, offscreen: which
// move buttons work where, the dock's texts and visibility by region, the
// application's name in the devices text, and the user-details tab.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include "PultaroApp/preferences/KVDevicesPreferencesController.h"
#include "PultaroApp/preferences/KVDockPreferencesController.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/services/signon/SignOnSettings.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// QApplication keeps references to argc and argv for its whole life, so they are static rather
// than locals. The qApp check lets each suite call this: the second call finds the application and
// makes no other.
void ensurePanesApplication() {
    static int argc = 1;
    static char name[] = "preference_panes_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// Stands in for the text lookup and keeps the key in its answer, so a test can read from a label
// which key the pane asked for.
QString keyText(const QString& key) { return QStringLiteral("text of ") + key; }

// A dock that moves its items as the dock window does and records each move.
class FakeDockOrdering final : public DockItemsOrdering {
  public:
    explicit FakeDockOrdering(QStringList items) : uids(std::move(items)) {}
    std::vector<DockItemRow> dockItems() const override {
        std::vector<DockItemRow> rows;
        // The shown name is the uid in capitals, so a test can tell a row's name from its
        // identifier: "web" is listed as "WEB".
        for (const QString& uid : uids) rows.push_back({uid, uid.toUpper()});
        return rows;
    }
    int lastIndex() const override { return last; }
    // The request is recorded before it is checked, so a refused move appears in moves too. Only
    // the first uid of the list is moved; an unknown uid, an empty list or a target outside the
    // rows returns false and leaves the order as it was.
    bool moveDockablesByOffset(const QStringList& moved, int offset) override {
        moves << QStringLiteral("%1 by %2").arg(moved.join(u','), QString::number(offset));
        const qsizetype from = uids.indexOf(moved.value(0));
        if (from < 0 || from + offset < 0 || from + offset >= uids.size()) return false;
        uids.move(from, from + offset);
        return true;
    }
    // Records the drop and leaves uids alone, so a test checks the index asked for, not a new
    // order.
    void moveDockables(const QStringList& moved, int toIndex) override {
        moves << QStringLiteral("%1 to %2").arg(moved.join(u','), QString::number(toIndex));
    }
    // Holds one callback, and a later registration replaces it. Changing uids or last calls
    // nothing; the test must call observer itself to announce the change.
    void observeLayoutChanges(std::function<void()> onChange) override { observer = std::move(onChange); }

    QStringList uids;
    // The last row drawn as shown in the dock. 100 lies beyond the rows of these tests, so a test
    // that wants rows outside the dock must lower it.
    int last = 100;
    QStringList moves;
    std::function<void()> observer;
};

class PreferencePanes : public ::testing::Test {
  protected:
    // Widgets cannot be made before the application exists. The ServicesPane suite inherits this
    // set-up and runs it again for itself.
    static void SetUpTestSuite() { ensurePanesApplication(); }

    // Builds a new pane over the fixture's ordering and defaults, so what one pane writes is there
    // for the test and for the next pane.
    std::unique_ptr<KVDockPreferencesController> dockPane(const QString& subzone = QStringLiteral("mx"),
                                                          bool isDE = false) {
        // The two lookups answer with different prefixes, "text of" and "zone text of", so an
        // expected text also proves which of them the pane used.
        auto pane = std::make_unique<KVDockPreferencesController>(KVDockPreferencesController::Services{
            ordering, defaults, keyText, [](const QString& key) { return "zone text of " + key; }, isDE, subzone,
            QIcon()});
        // The view must be built before the pane is handed out, because child() searches inside
        // it.
        pane->loadView();
        return pane;
    }
    template <typename T>
    static T* child(KVPreferencesViewController& pane, const char* name) {
        // The search goes through all levels by object name and type. It gives null when nothing
        // matches, and most callers use the result unchecked, so renaming a widget in a pane means
        // renaming it here.
        return pane.view()->findChild<T*>(QString::fromLatin1(name));
    }

    platform::Defaults defaults = platform::Defaults::inMemory();
    FakeDockOrdering ordering{{"sms", "web", "prepay", "help"}};
};

// -------- Dock pane --------

TEST_F(PreferencePanes, DockMoveButtonsFollowTheSelectedRow) {
    struct Case {
        int rows;
        int selected;  // -1: none
        bool up;
        bool down;
    };
    // Up needs a row above the selection and down a row below it. With 4 rows, row 0 can go down
    // only, row 3 up only and row 1 both ways; with no selection neither button works.
    const Case cases[] = {
        {1, 0, false, false},  // the only item can go nowhere
        {4, 0, false, true},   {4, 3, true, false}, {4, 1, true, true},
        {4, -1, false, false}, {2, 1, true, false}, {0, -1, false, false},
    };
    for (const Case& c : cases) {
        // The rows are cut to length before the pane is made, so it starts with the right number
        // of them: 2 leaves "a" and "b", 0 leaves an empty table.
        ordering.uids = QStringList{"a", "b", "c", "d"}.mid(0, c.rows);
        auto pane = dockPane();
        pane->selectRow(c.selected);
        const auto* up = child<QPushButton>(*pane, "upButton");
        const auto* down = child<QPushButton>(*pane, "downButton");
        EXPECT_EQ(up->isEnabled(), c.up) << c.rows << " rows, row " << c.selected;
        EXPECT_EQ(down->isEnabled(), c.down) << c.rows << " rows, row " << c.selected;
    }
}

TEST_F(PreferencePanes, DockButtonsMoveTheSelectionThroughTheDock) {
    auto pane = dockPane();
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"sms", "web", "prepay", "help"}));
    EXPECT_EQ(child<QTableWidget>(*pane, "tableView")->item(1, 0)->text(), "WEB");
    pane->selectRow(0);
    // Two clicks take "sms" from row 0 to row 2, past "web" and then "prepay". The second one
    // moves the right item only if the selection followed "sms" to row 1 after the first.
    QTest::mouseClick(child<QPushButton>(*pane, "downButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*pane, "downButton"), Qt::LeftButton);
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"web", "prepay", "sms", "help"}));
    EXPECT_EQ(pane->selectedIdentifiers(), QStringList{"sms"}) << "the selection goes with its item";
    QTest::mouseClick(child<QPushButton>(*pane, "upButton"), Qt::LeftButton);
    // The offsets show that a button asks the dock for one step, 1 down or -1 up; the rows checked
    // next come from the order the dock then has.
    EXPECT_EQ(ordering.moves, (QStringList{"sms by 1", "sms by 1", "sms by -1"}));
    EXPECT_EQ(pane->rowIdentifiers(), (QStringList{"web", "sms", "prepay", "help"}));

    // A drop between rows sends the selection to that row.
    pane->moveSelectedTo(4);
    // With four rows, 4 is the place after the last one, so a drop index may equal the row count.
    EXPECT_EQ(ordering.moves.last(), "sms to 4");
    // Nothing selected, nothing moves.
    pane->selectRow(-1);
    pane->moveDown();
    pane->moveSelectedTo(0);
    // Three button moves and one drop make 4. As the fake records refused moves as well, the
    // unchanged count proves that the dock was not even asked.
    EXPECT_EQ(ordering.moves.size(), 4);
}

TEST_F(PreferencePanes, DockRowsFollowTheDocksLayoutWithTheShownItemsInBold) {
    ordering.last = 1;
    auto pane = dockPane();
    const auto* table = child<QTableWidget>(*pane, "tableView");
    // last is an inclusive index: with 1, rows 0 and 1 are bold and rows 2 and 3 are not.
    for (int row = 0; row < table->rowCount(); ++row)
        EXPECT_EQ(table->item(row, 0)->font().bold(), row <= 1) << row;

    // The last item selected; the dock gains one more and shows fewer itself.
    pane->selectRow(3);
    // Stops the test here if the button already works, since finding it enabled further down would
    // then prove nothing.
    ASSERT_FALSE(child<QPushButton>(*pane, "downButton")->isEnabled());
    ordering.uids << QStringLiteral("news");
    ordering.last = 0;
    // The fake was changed silently; this call is what makes the pane read it again. Row 3 is now
    // followed by row 4, so the down button must wake up, which also needs the selection to
    // survive the reload.
    ordering.observer();
    EXPECT_EQ(pane->rowIdentifiers().size(), 5);
    EXPECT_TRUE(child<QPushButton>(*pane, "downButton")->isEnabled());
    // The item is fetched from the table again, as a reload may have replaced it. With last at 0,
    // row 1 is no longer bold.
    EXPECT_FALSE(table->item(1, 0)->font().bold());
}

TEST_F(PreferencePanes, DockTextsByRegion) {
    struct Case {
        bool isDE;
        const char* subzone;
        const char* key;
    };
    // The isDE flag outweighs the subzone: "es" gives the rovidu text with it and the pn text
    // without it. An empty subzone gets the same latam text as "mx".
    const Case cases[] = {
        {true, "es", "window.dock.preferences.text.order.services.rovidu"},
        {false, "CZ", "window.dock.preferences.text.order.services.zodazo"},
        {false, "gb", "window.dock.preferences.text.order.services.kyrauk"},
        {false, "es", "window.dock.preferences.text.order.services.pn"},
        {false, "mx", "window.dock.preferences.text.order.services.latam"},
        {false, "", "window.dock.preferences.text.order.services.latam"},
    };
    for (const Case& c : cases) {
        auto pane = dockPane(QString::fromLatin1(c.subzone), c.isDE);
        EXPECT_EQ(child<QLabel>(*pane, "text")->text(), keyText(QString::fromLatin1(c.key))) << c.subzone;
    }
    auto pane = dockPane();
    EXPECT_EQ(pane->title(), "zone text of preferences.toolbar.dock.label");
    EXPECT_EQ(pane->preferencesId(), "preferences.dock");
    const auto* tabs = child<QTabWidget>(*pane, "dockTabs");
    // The tab is found through its page widget, so the check does not depend on the order of the
    // tabs.
    EXPECT_EQ(tabs->tabText(tabs->indexOf(child<QWidget>(*pane, "dockTab"))),
              "zone text of preferences.tab.hidedock.name");
}

TEST_F(PreferencePanes, DockVisibilityChoiceReadsAndWritesTheDefault) {
    struct Case {
        std::optional<const char*> stored;
        bool visibleChecked;
    };
    // Of these values only "autohide" checks the second button. A missing value and "hide", which
    // has no button of its own here, both show as visible.
    const Case cases[] = {{std::nullopt, true}, {"visible", true}, {"autohide", false}, {"hide", true}};
    for (const Case& c : cases) {
        // The defaults outlive each round, so the case without a value has to remove what an
        // earlier one may have stored.
        if (c.stored)
            defaults.set("VisibleDockOption", *c.stored);
        else
            defaults.remove("VisibleDockOption");
        auto pane = dockPane();
        EXPECT_EQ(child<QRadioButton>(*pane, "visibleOption")->isChecked(), c.visibleChecked) << c.stored.value_or("");
        EXPECT_EQ(child<QRadioButton>(*pane, "autohideOption")->isChecked(), !c.visibleChecked);
    }
    auto pane = dockPane();
    // The last case left "hide" stored, so this pane opens with the visible option checked and
    // each of the two clicks is a real change.
    QTest::mouseClick(child<QRadioButton>(*pane, "autohideOption"), Qt::LeftButton);
    EXPECT_EQ(defaults.string("VisibleDockOption"), "autohide");
    QTest::mouseClick(child<QRadioButton>(*pane, "visibleOption"), Qt::LeftButton);
    EXPECT_EQ(defaults.string("VisibleDockOption"), "visible");
}

// -------- Devices pane --------

TEST_F(PreferencePanes, DevicesTextNamesTheApplicationBeforeItsRegionWord) {
    struct Case {
        const char* appName;
        const char* shown;
    };
    // The name is cut where "Latam" starts and everything after it goes as well: "Pultaro Latam
    // Norvane" becomes "Pultaro " with its blank.
    const Case cases[] = {
        {"Pultaro Norvane Latam", "Pultaro Norvane "},  // the blank before the word stays
        {"Pultaro Norvane", "Pultaro Norvane"},
        {"Pultaro Latam Norvane", "Pultaro "},
        {"Latam Pultaro", "Latam Pultaro"},  // nothing before the word: the whole name
        {"Pultaro latam", "Pultaro latam"},  // the word as the product writes it only
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVDevicesPreferencesController::nameBeforeRegionWord(QString::fromUtf8(c.appName)),
                  QString::fromUtf8(c.shown))
            << c.appName;
    }
    // The template holds the placeholder twice, so the test fails if just the first one is filled
    // in.
    KVDevicesPreferencesController pane({[](const QString& key) {
                                             return key == "window.devices.text.informative"
                                                        ? QStringLiteral("%1$@ finds modems; %1$@ needs none.")
                                                        : keyText(key);
                                         },
                                         QStringLiteral("Pultaro Norvane Latam"), QStringLiteral("mx"), QIcon()});
    // The two blanks in a row are expected: one is left at the end of the shortened name, the
    // other follows the placeholder in the template.
    EXPECT_EQ(pane.informativeText(), "Pultaro Norvane  finds modems; Pultaro Norvane  needs none.");
    EXPECT_EQ(pane.noDevices(), QStringList{keyText("dock.window.nodevice.text")});
    EXPECT_EQ(pane.title(), keyText("preferences.toolbar.devices.label"));
    EXPECT_EQ(pane.preferencesId(), "preferences.device");
    EXPECT_EQ(child<QLabel>(pane, "informativeText")->text(), pane.informativeText());
}

// -------- Services pane --------

class ServiceWithSettings final : public KVService {
  public:
    explicit ServiceWithSettings(QString uid) : uid_(std::move(uid)) {}
    // Once the view is put into a pane, its Qt parent may delete it first. The QPointer is then
    // null and the delete does nothing; otherwise the service frees it here.
    ~ServiceWithSettings() override { delete settings_.data(); }
    QString uid() const override { return uid_; }
    void run() override {}
    // A settings view that needs 420 by 300 pixels.
    QObject* preferencesController() override {
        // Made at the first request and kept. If a pane took the widget down with it, the QPointer
        // is null and the next request makes a new one.
        if (!settings_) {
            settings_ = new QWidget;
            auto* layout = new QVBoxLayout(settings_);
            auto* content = new QWidget(settings_);
            // A minimum size on the content reaches the outer widget through its layout, whose
            // margins can only add to it. The size test below relies on these two numbers.
            content->setMinimumSize(420, 300);
            layout->addWidget(content);
        }
        return settings_;
    }

  private:
    QString uid_;
    QPointer<QWidget> settings_;
};

class TwoServices final : public ServiceRegistry {
  public:
    void addService(std::shared_ptr<KVService>) override {}
    std::vector<std::shared_ptr<KVService>> services() const override { return list; }
    // Empty although list has services: a pane that looked services up by id would find none here.
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override { return {}; }
    // Public so that a test can empty it; its order is the order expected of the service tabs,
    // with "sms" first.
    std::vector<std::shared_ptr<KVService>> list{std::make_shared<ServiceWithSettings>("sms"),
                                                     std::make_shared<ServiceWithSettings>("favorites")};
};

class ServicesPane : public PreferencePanes {
  protected:
    // Unlike dockPane(), this does not call loadView(), because several tests compare settings
    // made before the view is built with settings made after.
    std::unique_ptr<KVServicesPreferencesPane> make() {
        return std::make_unique<KVServicesPreferencesPane>(
            services, QStringLiteral("Services"), QIcon(), [](const KVDockable& item) { return item.uid(); },
            &defaults, keyText);
    }
    TwoServices services;
};

// As the regional manager sets it: NO for every region, then YES for "es",
// before or after the window has built the pane's view.
TEST_F(ServicesPane, OnlySpainKeepsTheUserDetailsTab) {
    struct Case {
        const char* subzone;
        bool builtFirst;
    };
    // Spain and one other zone are tried in each order of building and setting. Where the view was
    // built first, the second loadView() must not add the tabs again.
    for (const Case& c : {Case{"es", false}, Case{"es", true}, Case{"mx", false}, Case{"gb", true}}) {
        auto pane = make();
        if (c.builtFirst) pane->loadView();
        pane->setShowUserDetail(false);
        if (QString::fromLatin1(c.subzone) == "es") pane->setShowUserDetail(true);
        pane->loadView();
        const bool spain = QString::fromLatin1(c.subzone) == "es";
        const auto* mainTab = child<QTabWidget>(*pane, "mainTab");
        const QStringList tabs = spain ? QStringList{"services", "user_details"} : QStringList{"services"};
        EXPECT_EQ(pane->mainTabIdentifiers(), tabs) << c.subzone << c.builtFirst;
        // isVisibleTo() tells whether the bar would show if mainTab did, so the answer holds
        // although nothing is on screen. A bar with a single tab is to be hidden.
        EXPECT_EQ(mainTab->tabBar()->isVisibleTo(mainTab), spain) << c.subzone << c.builtFirst;
        EXPECT_EQ(pane->view()->findChild<QWidget*>(QStringLiteral("user_details")) != nullptr, spain)
            << c.subzone << c.builtFirst << ": no hidden user-details tab is kept";
        EXPECT_EQ(pane->serviceTabIdentifiers(), (QStringList{"sms", "favorites"}));
    }
}

// A tab taken away after it was shown goes with its field; shown again, it
// is made anew with the stored number.
TEST_F(ServicesPane, TheUserDetailsTabTakenAwayIsDeleted) {
    defaults.set(KVServicesPreferencesPane::kPhoneNumberKey, std::string("611222333"));
    auto pane = make();
    pane->setShowUserDetail(true);
    // The QPointer turns null when the widget is destroyed, not when it is merely taken out of the
    // tabs. No events run before the check, so the deletion has to happen at once.
    const QPointer<QWidget> tab = pane->view()->findChild<QWidget*>(QStringLiteral("user_details"));
    ASSERT_NE(tab, nullptr);
    pane->setShowUserDetail(false);
    EXPECT_EQ(tab, nullptr);
    EXPECT_EQ(pane->mainTabIdentifiers(), QStringList{"services"});
    pane->setShowUserDetail(true);
    EXPECT_EQ(pane->mainTabIdentifiers(), (QStringList{"services", "user_details"}));
    // The field was destroyed with its tab, so this number can only have come from the defaults
    // again.
    EXPECT_EQ(child<QLineEdit>(*pane, "phoneNumberTextField")->text(), "611222333");
}

// The window takes the pane's size: it must hold the services' settings views.
TEST_F(ServicesPane, TheViewIsAsLargeAsTheSettingsItHolds) {
    for (const bool spain : {false, true}) {
        auto pane = make();
        pane->setShowUserDetail(spain);
        pane->loadView();
        // At least, not exactly: tab bars and margins come on top of the 420 by 300 the settings
        // ask for.
        EXPECT_GE(pane->viewFrame().width(), 420) << spain;
        EXPECT_GE(pane->viewFrame().height(), 300) << spain;
    }
}

// Once the Services pane has been on show, the other panes still size the
// window, in zones with and without the user-details tab.
TEST_F(ServicesPane, APaneShownAfterItSizesTheWindowItself) {
    for (const bool userDetails : {false, true}) {
        // The notification centre is built on the scheduler and the window on both, so they are
        // declared in this order and destroyed in reverse.
        platform::FakeScheduler scheduler;
        platform::NotificationCenter notifications{scheduler};
        KVPreferencesWindowController window{{scheduler, notifications, {}, QStringLiteral("Preferences")}};
        window.addPanelController(std::make_shared<KVDockPreferencesController>(KVDockPreferencesController::Services{
            ordering, defaults, keyText, keyText, false, QStringLiteral("mx"), QIcon()}));
        window.addPanelController(std::make_shared<KVDevicesPreferencesController>(
            KVDevicesPreferencesController::Services{keyText, QStringLiteral("Pultaro"), QStringLiteral("mx"), QIcon()}));
        std::shared_ptr<KVServicesPreferencesPane> pane = make();
        pane->setShowUserDetail(userDetails);
        window.addPanelController(std::shared_ptr<ServicesPreferencePane>(pane));
        window.showWindow();
        const int toolbar = window.window()->findChild<QToolBar*>()->sizeHint().height();
        // Services comes up twice, followed once by Dock and once by Devices, so both must bring
        // the window back to their own height after the larger pane.
        for (const QString& id : {kServicesPreferencesPanelId, kDockPreferencesPanelId, kDevicePreferencesPanelId,
                                  kServicesPreferencesPanelId, kDevicePreferencesPanelId}) {
            window.toolbarPressed(id);
            // Resizing and layout may wait in the event queue; they have to be done before the
            // height is read.
            QApplication::processEvents();
            EXPECT_EQ(window.window()->height(), window.pane(id)->viewFrame().height() + toolbar)
                << id.toStdString() << userDetails;
        }
        window.window()->close();
    }
}

TEST_F(ServicesPane, ThePhoneNumberKeepsOnlyItsDigits) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The "ext. 9" case is 25 characters long but has 13 digits, so all of them stay. The last
    // case has 22 digits and loses the final two.
    const Case cases[] = {
        {"+52 55 1234-5678", "525512345678"},
        {"(011) 4321 0000", "01143210000"},
        {"600 ABC 123", "600123"},
        {"٣٤٥ 12", "12"},  // digits of other scripts are not decimal digits of a number
        // Blanks and signs do not count against the length; digits past 20 do.
        {"+52 (55) 1234-5678 ext. 9", "5255123456789"},
        {"+12 345 678 901 234 567 890 12", "12345678901234567890"},
    };
    auto pane = make();
    pane->setShowUserDetail(true);
    auto* field = child<QLineEdit>(*pane, "phoneNumberTextField");
    for (const Case& c : cases) {
        field->clear();
        // Key by key, as typed (keyClicks takes ASCII only).
        for (const QChar key : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(key), Qt::NoModifier);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.kept)) << c.typed;
        // The "?" makes a value that was never stored differ from an empty one.
        EXPECT_EQ(defaults.string(KVServicesPreferencesPane::kPhoneNumberKey).value_or("?"), c.kept) << c.typed;
    }
    // What is stored comes back in the field.
    auto again = make();
    // A second pane shares nothing with the first but the defaults, which still hold the 20 digits
    // of the last case.
    again->setShowUserDetail(true);
    EXPECT_EQ(child<QLineEdit>(*again, "phoneNumberTextField")->text(), "12345678901234567890");
}

// With a SIM record, the number is the record's, as the General pane shows it,
// and an edit reaches the record too.
TEST_F(ServicesPane, ThePhoneNumberFollowsTheSimsRecord) {
    // Both callbacks below capture this variable by reference, so it is declared before the panes
    // and outlives them.
    std::optional<QString> record = QStringLiteral("600111222");
    // Differs from the record's number, so the field's text shows which of the two sources was
    // read.
    defaults.set(KVServicesPreferencesPane::kPhoneNumberKey, std::string("699999999"));
    auto pane = make();
    pane->setSimPhoneNumber({[&] { return record; }, [&](const QString& number) { record = number; }});
    pane->setShowUserDetail(true);
    auto* field = child<QLineEdit>(*pane, "phoneNumberTextField");
    EXPECT_EQ(field->text(), "600111222");
    field->clear();
    QTest::keyClicks(field, "611-222");
    // The dash is dropped before the number is passed on, so the record and the user default
    // receive the same digits.
    EXPECT_EQ(record, "611222");
    EXPECT_EQ(defaults.string(KVServicesPreferencesPane::kPhoneNumberKey).value_or("?"), "611222");

    // No SIM's record yet: the user default stands in.
    record.reset();
    // The reader now returns nothing, so the field falls back on 611222, which the edit above left
    // in the defaults.
    auto withoutSim = make();
    withoutSim->setSimPhoneNumber({[&] { return record; }, [&](const QString& number) { record = number; }});
    withoutSim->setShowUserDetail(true);
    EXPECT_EQ(child<QLineEdit>(*withoutSim, "phoneNumberTextField")->text(), "611222");
}

TEST_F(ServicesPane, SelectingAServiceShowsTheServicesTab) {
    auto pane = make();
    pane->setShowUserDetail(true);
    auto* mainTab = child<QTabWidget>(*pane, "mainTab");
    // Brings the user-details tab to the front first; otherwise the services tab would be there
    // already and the check would prove nothing.
    mainTab->setCurrentIndex(1);
    pane->selectService(QStringLiteral("favorites"));
    EXPECT_EQ(mainTab->currentIndex(), 0);
    EXPECT_EQ(pane->selectedServiceIdentifier(), "favorites");
}

// The sign-on manager as the pane edits it: settings in memory, the password's keepings counted.
class RecordingSignOn final : public pn::signon::SignOnSettings {
  public:
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { enabled_ = on; }
    QString login() const override { return login_; }
    void setLogin(const QString& login) override { login_ = login; }
    QString password() override { return password_; }
    // Counts every call, even one with the same password, so a needless write shows up.
    void setPassword(const QString& password) override {
        password_ = password;
        ++passwordsKept;
    }
    bool askPassword() const override { return ask_; }
    void setAskPassword(bool ask) override { ask_ = ask; }
    int passwordsKept = 0;

  private:
    bool enabled_ = true;
    QString login_ = QStringLiteral("ana");
    QString password_ = QStringLiteral("pw");
    bool ask_ = false;
};

// The pane's view on screen with the tab holding the sign-on settings in front.
void showSignOnSettings(KVServicesPreferencesPane& pane) {
    pane.loadView();
    auto* mainTab = pane.view()->findChild<QTabWidget*>(QStringLiteral("mainTab"));
    // The settings sit on the user-details tab, index 1, where there is one, and on the services
    // tab, index 0, elsewhere. The tab is chosen before show(), so they are in view from the
    // start.
    mainTab->setCurrentIndex(pane.showUserDetail() ? 1 : 0);
    pane.view()->show();
}

TEST_F(ServicesPane, TheSignOnSettingsEditTheManager) {
    // The pane is given a bare pointer to the manager, so the manager is declared first and
    // outlives it.
    RecordingSignOn signOn;
    auto pane = make();
    pane->setSignOnSettings(&signOn);
    pane->setShowUserDetail(true);
    showSignOnSettings(*pane);
    auto* enabled = child<QCheckBox>(*pane, "signOnEnabledCheckbox");
    auto* login = child<QLineEdit>(*pane, "signOnLoginField");
    auto* password = child<QLineEdit>(*pane, "signOnPasswordField");
    auto* ask = child<QCheckBox>(*pane, "signOnAskPasswordCheckbox");
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_EQ(login->text(), "ana");
    EXPECT_EQ(password->text(), "pw");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(ask->isChecked());

    // A click toggles the box: enabled goes from true to false here, and ask from false to true.
    enabled->click();
    ask->click();
    QTest::keyClicks(login, QStringLiteral("x"));
    QTest::keyClicks(password, QStringLiteral("123"));
    EXPECT_FALSE(signOn.enabled());
    EXPECT_TRUE(signOn.askPassword());
    // The typed "x" is added to "ana" and is already with the manager, though no Return was sent
    // to the login field.
    EXPECT_EQ(signOn.login(), "anax");
    // The password is kept once, when its editing ends, not at every key.
    EXPECT_EQ(signOn.passwordsKept, 0);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(signOn.passwordsKept, 1);
    EXPECT_EQ(signOn.password(), "pw123");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(signOn.passwordsKept, 1) << "kept once per edit";

    // Without a manager there are no sign-on settings.
    auto plain = make();
    plain->setShowUserDetail(true);
    plain->loadView();
    EXPECT_EQ(plain->view()->findChild<QCheckBox*>(QStringLiteral("signOnEnabledCheckbox")), nullptr);
}

// One place in every zone: the user-details tab where it is shown, else below
// the services; the regional manager may change its mind after the view is built.
TEST_F(ServicesPane, TheSignOnSettingsHaveOnePlaceInEveryZone) {
    struct Case {
        bool userDetails;
        bool builtFirst;
        const char* tab;
    };
    for (const Case& c : {Case{false, false, "services"}, Case{false, true, "services"},
                          Case{true, false, "user_details"}, Case{true, true, "user_details"}}) {
        RecordingSignOn signOn;
        auto pane = make();
        pane->setSignOnSettings(&signOn);
        if (c.builtFirst) pane->loadView();
        // The opposite choice comes first, so the settings have to move to their final place, with
        // the view already built in half the cases.
        pane->setShowUserDetail(!c.userDetails);
        pane->setShowUserDetail(c.userDetails);
        pane->loadView();
        // Collects all matches rather than the first, so a copy left behind at the old place is
        // caught as a second group.
        const QList<QWidget*> groups = pane->view()->findChildren<QWidget*>(QStringLiteral("signOnSettings"));
        ASSERT_EQ(groups.size(), 1) << c.tab << c.builtFirst;
        EXPECT_EQ(groups[0]->parentWidget()->objectName(), c.tab) << c.builtFirst;
        showSignOnSettings(*pane);
        EXPECT_TRUE(groups[0]->isVisible()) << c.tab << c.builtFirst;
        EXPECT_EQ(child<QLineEdit>(*pane, "signOnLoginField")->text(), "ana") << c.tab << c.builtFirst;
    }
}

// The ask-password panel's "remember" changes the manager behind the pane:
// the controls show it when they come back, and a Return in the password
// field the user did not type in keeps nothing.
TEST_F(ServicesPane, TheSignOnSettingsFollowChangesMadeElsewhere) {
    RecordingSignOn signOn;
    auto pane = make();
    pane->setSignOnSettings(&signOn);
    pane->setShowUserDetail(true);
    showSignOnSettings(*pane);
    auto* password = child<QLineEdit>(*pane, "signOnPasswordField");
    auto* mainTab = child<QTabWidget>(*pane, "mainTab");

    // The manager is changed directly and the pane is not told, so its controls still show "ana"
    // and "pw".
    signOn.setLogin(QStringLiteral("bea"));
    signOn.setPassword(QStringLiteral("new"));
    signOn.setAskPassword(true);
    // setPassword() just above was counted too, so the checks compare with this number and not
    // with 0.
    const int kept = signOn.passwordsKept;
    // Stale while on show: Return in the untouched field keeps nothing.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(signOn.passwordsKept, kept);
    // Had the Return been taken as an edit, the stale "pw" in the field would have replaced "new".
    EXPECT_EQ(signOn.password(), "new");

    // Leaving the tab and coming back hides and shows the settings, which is when the controls are
    // filled from the manager again.
    mainTab->setCurrentIndex(0);
    mainTab->setCurrentIndex(1);
    EXPECT_EQ(child<QLineEdit>(*pane, "signOnLoginField")->text(), "bea");
    EXPECT_EQ(password->text(), "new");
    EXPECT_TRUE(child<QCheckBox>(*pane, "signOnAskPasswordCheckbox")->isChecked());
    EXPECT_EQ(signOn.passwordsKept, kept) << "showing the values writes nothing";
    EXPECT_TRUE(signOn.askPassword());
}

// Elsewhere the tab is not shown, and the password is not read for it.
class UnreadSignOn final : public pn::signon::SignOnSettings {
  public:
    bool enabled() const override { return true; }
    void setEnabled(bool) override {}
    QString login() const override { return {}; }
    void setLogin(const QString&) override {}
    // Counts reads where RecordingSignOn counts writes; the setters of this class ignore what they
    // are given.
    QString password() override {
        ++reads;
        return {};
    }
    void setPassword(const QString&) override {}
    bool askPassword() const override { return false; }
    void setAskPassword(bool) override {}
    int reads = 0;
};

// Reading the password may make the secret store ask for its unlocking:
// only when the settings come into view.
TEST_F(ServicesPane, ThePasswordIsReadWhenTheSettingsComeIntoView) {
    UnreadSignOn signOn;
    auto pane = make();
    pane->setSignOnSettings(&signOn);
    pane->setShowUserDetail(true);
    pane->loadView();
    pane->view()->show();
    EXPECT_EQ(signOn.reads, 0) << "the services tab is in front";
    child<QTabWidget>(*pane, "mainTab")->setCurrentIndex(1);
    EXPECT_EQ(signOn.reads, 1);
    // The user-details tab stays in front, so hiding and showing the whole view brings the
    // settings into view once more.
    pane->view()->hide();
    pane->view()->show();
    EXPECT_EQ(signOn.reads, 2) << "read again at each showing";
}

// A uid no service has selects nothing, asked before or after the view is
// built, and with no services at all.
TEST_F(ServicesPane, AnUnknownServiceSelectsNothing) {
    auto pending = make();
    pending->selectService(QStringLiteral("nothing"));
    pending->loadView();
    EXPECT_EQ(pending->selectedServiceIdentifier(), "sms") << "the first service stays on show";

    auto pane = make();
    pane->loadView();
    pane->selectService(QStringLiteral("favorites"));
    // "FAVORITES" is among the unknown ones because uids are matched with their case; an empty uid
    // matches nothing either.
    for (const QString& unknown : {QStringLiteral("nothing"), QString(), QStringLiteral("FAVORITES")}) {
        pane->selectService(unknown);
        EXPECT_EQ(pane->selectedServiceIdentifier(), "favorites") << qPrintable(unknown);
    }

    // Emptied before the next pane is made, so that pane never sees a service and has to report an
    // empty selection.
    services.list.clear();
    auto empty = make();
    empty->loadView();
    empty->selectService(QStringLiteral("sms"));
    EXPECT_EQ(empty->selectedServiceIdentifier(), QString());
    EXPECT_TRUE(empty->serviceTabIdentifiers().isEmpty());
}

}  // namespace

