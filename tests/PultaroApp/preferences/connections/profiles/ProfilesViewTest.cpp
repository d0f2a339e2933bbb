// The WWAN profiles view over a real profile manager (operator profiles
// Alfa and Beta, user profiles Casa and Oficina) with a fake editor, fake
// sheets and a fake network: the list and its order, new, edit, duplicate,
// delete, import, export and the connection log.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "PultaroApp/foundation/logging/ConnectionLogging.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/profiles/KVProfileEditorController.h"
#include "PultaroApp/preferences/connections/profiles/KVProfilePreferencesController.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditing.h"
#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "logcore/LogTestSupport.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using Panels = pn::profiles::ProfilesViewPanels;
using pn::profiles::DropPlace;

// Widgets need a QApplication, and a process can have only one, hence the check. QApplication
// keeps a reference to argc and uses argv for its whole life, so both are static. It is not
// deleted and serves all the tests that follow.
void ensureProfilesViewApplication() {
    static int argc = 1;
    static char name[] = "profiles_view_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// The prototype travels in the same regional answer as Alfa and Beta, yet it is no profile of the
// list: kLoaded has no row for it.
const std::string kTemplate =
    "<wwan-prototype><profile condition=\"default\"><auth-info><username/><password/><ask-password>0"
    "</ask-password></auth-info><dns-info><manual-dns-server>0</manual-dns-server><dns-suffixes><active>0</"
    "active><suffixes/></dns-suffixes></dns-info><proxy-info><configuration>0</configuration></proxy-info>"
    "<apn>template.apn</apn></profile></wwan-prototype>";

// Keeps the sheet open until the test ends it, renaming the profile first if asked.
class FakeEditor final : public pn::ProfileEditing {
  public:
    // What the view passed when it opened a sheet, one entry per opening. The profile is a plain
    // pointer that is not owned here, and end() uses it, so it must still exist when the test ends
    // the sheet.
    struct Opening {
        KVProfilev2* profile;
        bool isNew;
        QString subzone;
        QString imsi;
        bool prepaid;
        bool hasWindow;
    };
    // The subzone arrives apart from the other arguments. beginEditSheet() notes the value held at
    // that moment, so the view has to set it before it opens the sheet.
    void setSubzone(const QString& value) override { subzone = value; }
    void beginEditSheet(KVProfilev2* profile, QWidget* window, KVProfileManager*, const KVProfileContext& context,
                        bool isNew, std::function<void(int, KVProfilev2*)> ended) override {
        openings.push_back({profile, isNew, subzone, context.imsi, context.isPrepaid, window != nullptr});
        // Returning without calling back leaves the sheet open, so a test can look at the list, or
        // change the order, before it calls end().
        pending = std::move(ended);
    }
    // Plays the user closing the sheet: 1 accepts, 0 cancels. The new name is set before the
    // callback runs, because the view reads the edited profile there. With no sheet open, the
    // assertion fails and returns before the profile is touched.
    void end(int returnCode, std::optional<QString> rename = std::nullopt) {
        ASSERT_TRUE(pending) << "no sheet is open";
        KVProfilev2* profile = openings.back().profile;
        if (rename) profile->setName(*rename);
        // The callback is taken out and the member cleared before the call. If the view cancels or
        // opens a sheet from inside the callback, it then finds none pending, and a new one is not
        // wiped afterwards. The explicit clearing is needed since a moved-from std::function has
        // an unspecified state.
        auto ended = std::move(pending);
        pending = {};
        ended(returnCode, profile);
    }
    // Cancelling goes the same way as a user's cancel, with code 0, and does nothing when no sheet
    // is open.
    void cancelEditSheet() override {
        if (pending) end(0);
    }

    QString subzone;
    std::vector<Opening> openings;
    std::function<void(int, KVProfilev2*)> pending;
};

// Answers on the spot: callbacks run before the call returns, so a test sets its answer or file
// first and can check the outcome on the next line.
class FakePanels final : public Panels {
  public:
    void runAlert(QWidget*, const Alert& alert, std::function<void(int)> answered) override {
        alerts.push_back(alert);
        // An alert that only informs may come without a callback, and calling an empty
        // std::function would throw.
        if (answered) answered(answer);
    }
    void presentError(QWidget*, const Error& error) override { errors.push_back(error); }
    void chooseFileToOpen(QWidget*, const QString& folder, const QString& extension,
                          std::function<void(const QString&)> chosen) override {
        // The request is noted before the choice is looked at, so a cancelled panel leaves its
        // entry too. Folder and extension share one string, such as "/home/x *.kova".
        panels << folder + " *." + extension;
        if (!fileToChoose.isEmpty()) chosen(fileToChoose);
    }
    void chooseFileToSave(QWidget*, const QString& proposedPath, const QString& extension,
                          std::function<void(const QString&)> chosen) override {
        panels << proposedPath + " *." + extension;
        if (!fileToChoose.isEmpty()) chosen(fileToChoose);
    }

    int answer = Panels::kDefaultButton;
    QString fileToChoose;  // empty: the panel is cancelled
    std::vector<Alert> alerts;
    std::vector<Error> errors;
    QStringList panels;
};

// A real manager works here on a temporary folder and in-memory defaults, while the desktop, the
// network, the sheet and the panels are fakes. GoogleTest builds a new fixture for each test, so
// nothing carries over between tests, only between the cases of a loop. The views are locals of
// the tests and so are destroyed before the members they work with.
class ProfilesViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureProfilesViewApplication(); }

    ProfilesViewTest() {
        network.modem = pn::ConnectionsPaneNetwork::ModemDetails{
            "E3372", "Norvane", "22.315", "860000000000001", "334020000000001", "Operador", true};
        resetProfiles();
        // Subscribing after the first load keeps a change of default posted during that load out
        // of the count.
        notifications.addObserver(nullptr, KVProfilesDefaultChanged, {},
                                  [this](const platform::Notification&) { ++defaultChanges; });
    }

    // Alfa, Beta (the operator's), Casa and Oficina (the user's), in that order.
    void resetProfiles() {
        // Only the user's profiles are written to the file. Alfa and Beta come from the regional
        // answer, and the manager joins the two.
        std::string text = "<kova export=\"connection\">";
        for (const char* name : {"Casa", "Oficina"}) text += connectionXml(name, "default", "user.apn");
        writeText(file("Profilesv2.xml"), text + "</kova>");
        // An order or default left by an earlier case would otherwise outlive the new file, so
        // both go before the load.
        defaults.remove("profilesOrder");
        defaults.remove("default.profile.id");
        // Loading comes last because it takes in the file and the defaults prepared above.
        manager.loadProfiles();
    }

    // Takes the manager as a pointer so that one test can pass null. The fixture's current
    // regional answers go in here, so a test changes them before it opens the view.
    std::unique_ptr<KVProfilePreferencesController> openView(KVProfileManager* profiles) {
        auto view = std::make_unique<KVProfilePreferencesController>(KVProfilePreferencesController::Services{
            profiles, network, editor, panels, defaults, notifications, workspace,
            [this](const QString& key) {
                // A key stands for its own text, so tests compare with keys and need no
                // translations. With the flag on, the failure messages become two places to fill,
                // which makes the arguments visible.
                return localizeFormat && key.endsWith(QLatin1String(".failed.msg")) ? QStringLiteral("%@ | %@") : key;
            },
            regionalAnswers, logPath, QIcon()});
        // Some tests select a row before they touch any control, so the widget is asked for here.
        view->view();
        return view;
    }
    bool localizeFormat = false;  // the log messages' keys read as formats
    std::unique_ptr<KVProfilePreferencesController> openView() { return openView(&manager); }

    // Finds a control by object name and type, so renaming a widget breaks the tests that use it.
    // A base class matches too: QAbstractButton finds any kind of button. A missing one is
    // recorded as a failure and comes back as null.
    template <typename T>
    static T* control(KVProfilePreferencesController& view, const char* name) {
        T* found = view.view()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads the names as the table shows them, not as the manager holds them. Comparing this with
    // storedOrder() proves that the screen and the stored order agree.
    static QStringList rows(KVProfilePreferencesController& view) {
        auto* table = control<QTableWidget>(view, "tableOrdered");
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row) names << table->item(row, 0)->text();
        return names;
    }
    static bool enabled(KVProfilePreferencesController& view, const char* button) {
        return control<QAbstractButton>(view, button)->isEnabled();
    }
    // An order never stored reads as an empty list. Each entry has to be a string, since its value
    // is dereferenced without a check.
    QStringList storedOrder() const {
        QStringList order;
        for (const auto& value : defaults.array("profilesOrder").value_or(plist::Array())) {
            order << QString::fromStdString(*value.asString());
        }
        return order;
    }
    std::optional<std::string> defaultId() const { return defaults.string("default.profile.id"); }
    // Reads the file anew each time, which tells a saved profile from one that exists only in
    // memory, such as the provisional one of an open sheet.
    std::string savedProfiles() const { return readText(file("Profilesv2.xml")); }
    QString file(const char* name) const { return QDir(dir.path()).filePath(name); }

    // The order of these members matters: C++ initialises them from top to bottom and destroys
    // them in reverse. The centre needs the scheduler, the core data needs the centre and the
    // folder, and the manager needs nearly everything above it.
    QTemporaryDir dir;
    FakeRegionalQueries regional{connectionXml("Alfa") + connectionXml("Beta", "is-prepaid") + kTemplate};
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    // These are the manager's own alerts, such as its question about a clashing name on import.
    // What the view asks or reports goes to panels.
    RecordingAlerts alerts;
    KVCoreDataManager coreData{notifications, dir.path(), [this](const Error& e) { alerts.presentError(e); }};
    KVProfileManager manager{{{regional, coreData, defaults, notifications, alerts, {}}, dir.path(), {}}};
    connectionstest::FakeConnectionsPaneNetwork network;
    FakeEditor editor;
    FakePanels panels;
    platform::RecordingWorkspace workspace;
    // "latam" with the switch on is the setting in which the box starts ticked and the button to
    // send the log is shown. Tests for other regions replace these values before opening a view.
    KVProfilePreferencesController::Regional regionalAnswers{"latam", "mx", "Pultaro Norvane Latam", "2.4.1", true,
                                                             "logs@operador.example", "es-MX"};
    // 65 characters, below the 75 at which the label starts to cut, so the label test can expect
    // the whole path.
    QString logPath = QStringLiteral("/home/usuario/.local/share/Pultaro Norvane Latam/Logs/kovalog.txt");
    int defaultChanges = 0;
};

// The operator's profiles come first, then the user's, each in the order given. Row numbers in the
// tests below count from this list: 0 is Alfa and 3 is Oficina.
const QStringList kLoaded{"Alfa", "Beta", "Casa", "Oficina"};

// ---- the list and its order

TEST_F(ProfilesViewTest, ButtonsMoveTheSelectionAndANewFirstRowBecomesTheDefault) {
    // With nothing selected, there is nothing to move or edit, so those buttons start disabled.
    auto view = openView();
    EXPECT_EQ(rows(*view), kLoaded);
    EXPECT_FALSE(enabled(*view, "upButton"));
    EXPECT_FALSE(enabled(*view, "editButton"));

    view->selectRow(1);
    EXPECT_FALSE(view->isDefaultConnectionSelected());
    // Beta swaps with Alfa and becomes the first row, and the first row is the default. One click
    // thus changes the table, the stored order, the default and the count of notifications, and
    // the selection goes along to row 0.
    control<QAbstractButton>(*view, "upButton")->click();
    EXPECT_EQ(rows(*view), (QStringList{"Beta", "Alfa", "Casa", "Oficina"}));
    EXPECT_EQ(storedOrder(), rows(*view));
    EXPECT_EQ(defaultId(), "Beta");
    EXPECT_EQ(defaultChanges, 1);
    EXPECT_EQ(view->selectedRow(), 0);
    EXPECT_TRUE(view->isDefaultConnectionSelected());
    EXPECT_FALSE(enabled(*view, "upButton"));

    view->moveUp();  // the first row stays first
    EXPECT_EQ(storedOrder(), (QStringList{"Beta", "Alfa", "Casa", "Oficina"}));

    // The selection is still on Beta in row 0, so moving it down brings Alfa back to the top,
    // which is a second change of default.
    view->moveDown();
    EXPECT_EQ(storedOrder(), kLoaded);
    EXPECT_EQ(defaultId(), "Alfa");
    EXPECT_EQ(defaultChanges, 2);

    // Row 2 is Casa, which swaps with Oficina. Both lie below the first row, so the default and
    // the count stay as they were.
    view->selectRow(2);
    view->moveDown();
    EXPECT_EQ(storedOrder(), (QStringList{"Alfa", "Beta", "Oficina", "Casa"}));
    EXPECT_EQ(defaultChanges, 2);  // the first row did not change
    view->moveDown();               // the last row stays last
    EXPECT_EQ(rows(*view), (QStringList{"Alfa", "Beta", "Oficina", "Casa"}));
    EXPECT_FALSE(enabled(*view, "downButton"));
}

TEST_F(ProfilesViewTest, DroppingTheFirstTwoRowsAboveTheFourthMakesTheThirdTheDefault) {
    auto view = openView();
    // A drop onto a row has no place in an ordering, so it is refused and the stored order stays.
    EXPECT_FALSE(view->dropRows({0, 1}, 2, DropPlace::OnRow));
    EXPECT_EQ(storedOrder(), kLoaded);

    // The target 3 counts the rows as they were before the move. With rows 0 and 1 taken out from
    // above it, the gap is at 3 - 2 = 1, so Casa rises to the top and the pair lands behind it.
    // The selection goes to the first dropped row, now row 1.
    EXPECT_TRUE(view->dropRows({0, 1}, 3, DropPlace::Between));
    EXPECT_EQ(rows(*view), (QStringList{"Casa", "Alfa", "Beta", "Oficina"}));
    EXPECT_EQ(storedOrder(), rows(*view));
    EXPECT_EQ(defaultId(), "Casa");
    EXPECT_EQ(view->selectedRow(), 1);
}

TEST_F(ProfilesViewTest, TheListFollowsProfilesLoadedOrAddedElsewhere) {
    auto view = openView();
    view->selectRow(2);
    // Casa moves from row 2 to row 0. A view that kept the row number would now have Alfa
    // selected.
    manager.setProfilesOrder({"Casa", "Oficina", "Alfa", "Beta"});
    manager.loadProfiles();  // posts at once
    EXPECT_EQ(rows(*view), (QStringList{"Casa", "Oficina", "Alfa", "Beta"}));
    EXPECT_EQ(view->selectedProfile()->name(), "Casa");  // the selection followed its profile

    // Here the manager only gets a name added to its ordered list, without a reload, and the view
    // is told through profilesAddedExternally().
    manager.addNewProfileToOrderedList("Nueva");
    view->profilesAddedExternally();
    EXPECT_EQ(rows(*view).last(), "Nueva");
}

TEST_F(ProfilesViewTest, WithoutAProfileManagerTheListStaysEmpty) {
    auto view = openView(nullptr);
    EXPECT_TRUE(rows(*view).isEmpty());
    // Every call has to cope with the missing manager and quietly do nothing. The empty list of
    // openings shows that no sheet was started.
    view->createNewProfile();
    view->selectRow(0);
    view->editSelectedProfile();
    EXPECT_TRUE(editor.openings.empty());
    EXPECT_FALSE(enabled(*view, "addButton"));
}

// ---- new, edit and duplicate

TEST_F(ProfilesViewTest, ANewProfileIsKeptOnlyWhenTheSheetIsAcceptedWithAName) {
    const struct {
        const char* what;
        int returnCode;
        std::optional<QString> name;
        // The order after the sheet has ended, expected in the table and in the defaults alike.
        // When accepted without a name, the row keeps its provisional "New connection" and the
        // alert appears. A cancel removes the row.
        QStringList order;
        bool saved;
        bool noNameAlert;
    } cases[] = {
        {"accepted with a name", 1, "Mi Internet", kLoaded + QStringList{"Mi Internet"}, true, false},
        {"accepted without a name", 1, "", kLoaded + QStringList{"New connection"}, false, true},
        {"cancelled", 0, std::nullopt, kLoaded, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases leave an extra row behind, so each case starts from the four loaded
        // profiles, with the records of the fakes cleared.
        resetProfiles();
        editor.openings.clear();
        panels.alerts.clear();
        auto view = openView();
        view->createNewProfile();
        ASSERT_EQ(editor.openings.size(), 1u);
        // A reference into the vector stays good only while no further sheet is opened, as another
        // push_back could move the entries.
        const FakeEditor::Opening& opened = editor.openings.front();
        EXPECT_TRUE(opened.isNew);
        EXPECT_TRUE(opened.hasWindow);
        EXPECT_EQ(opened.subzone, "mx");
        EXPECT_EQ(opened.imsi, "334020000000001");
        EXPECT_TRUE(opened.prepaid);
        EXPECT_EQ(opened.profile->name(), "New connection");
        EXPECT_EQ(rows(*view).last(), "New connection");  // the list shows it while the sheet is open

        editor.end(c.returnCode, c.name);
        EXPECT_EQ(rows(*view), c.order);
        EXPECT_EQ(storedOrder(), c.order);
        // "Mi Internet" is looked for in the file, since its row in the table would not prove that
        // it was saved.
        EXPECT_EQ(savedProfiles().find("Mi Internet") != std::string::npos, c.saved);
        ASSERT_EQ(panels.alerts.size(), c.noNameAlert ? 1u : 0u);
        if (c.noNameAlert) {
            EXPECT_EQ(panels.alerts[0].title, "warning.new.connection.noname.title");
            EXPECT_EQ(panels.alerts[0].text, "warning.new.connection.noname.description");
            EXPECT_EQ(panels.alerts[0].defaultButton, "button.label.accept");
        }
        // A cancel has to take the provisional profile out of the manager as well as out of the
        // list, and leave no trace of it in the file.
        if (c.returnCode == 0) {
            EXPECT_EQ(manager.countOfProfiles(), 4);
            EXPECT_EQ(savedProfiles().find("New connection"), std::string::npos);
        }
    }
}

TEST_F(ProfilesViewTest, AnEditedNameTakesItsRowAndIsSaved) {
    auto view = openView();
    view->selectRow(2);
    control<QAbstractButton>(*view, "editButton")->click();
    ASSERT_EQ(editor.openings.size(), 1u);
    EXPECT_FALSE(editor.openings[0].isNew);
    EXPECT_EQ(editor.openings[0].profile->name(), "Casa");

    editor.end(0);  // cancelled: the view changes nothing
    EXPECT_EQ(storedOrder(), kLoaded);

    // The same profile can be opened again after a cancel. The new name takes the old one's place,
    // row 2, instead of going to the end, and the selection stays on it.
    view->editSelectedProfile();
    editor.end(1, "Hogar");
    EXPECT_EQ(rows(*view), (QStringList{"Alfa", "Beta", "Hogar", "Oficina"}));
    EXPECT_EQ(storedOrder(), rows(*view));
    EXPECT_NE(savedProfiles().find("<name>Hogar</name>"), std::string::npos);
    EXPECT_EQ(view->selectedRow(), 2);

    // Editing obeys the same rule as creating: accepting without a name brings the alert.
    view->editSelectedProfile();
    editor.end(1, "");
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].title, "warning.new.connection.noname.title");
}

TEST_F(ProfilesViewTest, AReloadWhileTheRealSheetIsOpenCancelsIt) {
    // openView() always hands over the fake editor, so this test builds its view by hand. The
    // editor is declared first and therefore outlives the view that uses it.
    KVProfileEditorController realEditor{[](const QString& key) { return key; }};
    auto view = std::make_unique<KVProfilePreferencesController>(KVProfilePreferencesController::Services{
        &manager, network, realEditor, panels, defaults, notifications, workspace,
        [](const QString& key) { return key; }, regionalAnswers, logPath, QIcon()});
    view->view();

    // Editing: the sheet closes with the profiles it was opened on; OK can no longer write.
    view->selectRow(2);
    view->editSelectedProfile();
    ASSERT_TRUE(realEditor.sheet() && realEditor.sheet()->isVisible());
    manager.loadProfiles();
    EXPECT_FALSE(realEditor.sheet()->isVisible());
    // Saving after the sheet was closed must not reach the profiles it was opened on, which the
    // reload has replaced. Rows and stored order stay as loaded.
    realEditor.saveChanges();
    EXPECT_EQ(rows(*view), kLoaded);
    EXPECT_EQ(storedOrder(), kLoaded);

    // A new profile: the provisional one goes with the reload and nothing else.
    view->createNewProfile();
    ASSERT_TRUE(realEditor.sheet()->isVisible());
    // The provisional profile was never saved, so the reload brings back four profiles. Cancelling
    // must not remove a loaded one in its place.
    manager.loadProfiles();
    EXPECT_FALSE(realEditor.sheet()->isVisible());
    EXPECT_EQ(rows(*view), kLoaded);
    EXPECT_EQ(manager.countOfProfiles(), 4);

    // The view goes on working over the new profiles.
    view->selectRow(3);
    view->editSelectedProfile();
    auto* name = realEditor.sheet()->findChild<QLineEdit*>(QStringLiteral("profileName"));
    // With the whole text selected, insert() replaces "Oficina". Without the selection, it would
    // add the new text at the cursor.
    name->selectAll();
    name->insert(QStringLiteral("Trabajo"));  // as typed
    realEditor.saveChanges();
    EXPECT_EQ(rows(*view), (QStringList{"Alfa", "Beta", "Casa", "Trabajo"}));
    EXPECT_NE(savedProfiles().find("<name>Trabajo</name>"), std::string::npos);
}

TEST_F(ProfilesViewTest, AnEditedNameReplacesItsOldNameWhereverItMoved) {
    auto view = openView();
    view->selectRow(3);  // Oficina
    view->editSelectedProfile();
    // The order changes while the sheet is open.
    manager.setProfilesOrder({"Oficina", "Alfa", "Beta", "Casa"});
    view->profilesAddedExternally();
    // The sheet was opened on row 3, but Oficina is in row 0 by now. The view has to look for the
    // old name: writing to the remembered row would overwrite Casa.
    editor.end(1, "Trabajo");
    EXPECT_EQ(rows(*view), (QStringList{"Trabajo", "Alfa", "Beta", "Casa"}));
    EXPECT_EQ(storedOrder(), rows(*view));
    EXPECT_EQ(view->selectedRow(), 0);
}

TEST_F(ProfilesViewTest, ADuplicateIsACopyUnderAFreeNameOpenedAsNew) {
    auto view = openView();
    // Beta is an operator profile, which cannot be deleted, but its copy belongs to the user. The
    // copy keeps the APN and gets the first free name, "Beta 1", as "Beta" is taken.
    view->selectRow(1);
    control<QAbstractButton>(*view, "duplicateButton")->click();
    ASSERT_EQ(editor.openings.size(), 1u);
    // The copy is checked before end(0), because the cancel takes it out of the manager again.
    KVProfilev2* copy = editor.openings[0].profile;
    EXPECT_TRUE(editor.openings[0].isNew);
    EXPECT_TRUE(copy->isUserDefined());
    EXPECT_EQ(copy->name(), "Beta 1");
    EXPECT_EQ(copy->subProfile()->apn(), "op.apn");
    EXPECT_EQ(rows(*view), kLoaded + QStringList{"Beta 1"});

    editor.end(0);
    EXPECT_EQ(rows(*view), kLoaded);
    EXPECT_EQ(manager.countOfProfiles(), 4);

    // When accepted under another name, the copy keeps its row at the end and that name replaces
    // the provisional one. Casa itself stays where it was.
    view->selectRow(2);
    view->duplicateSelectedProfile();
    editor.end(1, "Casa de campo");
    EXPECT_EQ(storedOrder(), kLoaded + QStringList{"Casa de campo"});
    EXPECT_NE(savedProfiles().find("<name>Casa de campo</name>"), std::string::npos);
}

// ---- delete

TEST_F(ProfilesViewTest, DeletingAsksFirstAndSparesOperatorProfilesAndTheOneInUse) {
    auto view = openView();
    view->selectRow(0);
    EXPECT_FALSE(enabled(*view, "deleteButton"));
    // The method is called directly, past the disabled button: it checks for itself and does not
    // even ask.
    view->deleteSelectedProfile();
    EXPECT_TRUE(panels.alerts.empty());

    network.link = true;
    network.inUse = "Casa";
    // Setting the fake's fields tells nobody. The signal makes the view look at the network again
    // and update its buttons.
    emit network.connectionStateChanged();
    view->selectRow(2);
    EXPECT_FALSE(enabled(*view, "deleteButton"));
    view->selectRow(3);
    EXPECT_TRUE(enabled(*view, "deleteButton"));
    // Casa remains the profile in use, but with the link down it may go. The button has to follow
    // the signal alone, as the selection does not change in between.
    view->selectRow(2);
    network.link = false;
    emit network.connectionStateChanged();
    EXPECT_TRUE(enabled(*view, "deleteButton"));

    // Cancel is the default button, so pressing Enter deletes nothing. Only the alternate answer,
    // given below, removes the profile.
    panels.answer = Panels::kDefaultButton;
    view->deleteSelectedProfile();
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].title, "warning.remove.connection.title");
    EXPECT_EQ(panels.alerts[0].defaultButton, "button.label.cancel");
    EXPECT_EQ(panels.alerts[0].alternateButton, "button.label.delete");
    EXPECT_EQ(manager.countOfProfiles(), 4);

    panels.answer = Panels::kAlternateButton;
    control<QAbstractButton>(*view, "deleteButton")->click();
    EXPECT_EQ(rows(*view), (QStringList{"Alfa", "Beta", "Oficina"}));
    EXPECT_EQ(storedOrder(), rows(*view));
    EXPECT_EQ(savedProfiles().find("Casa"), std::string::npos);
    // The selection passes to the profile that moved up into row 2.
    EXPECT_EQ(view->selectedProfile(), manager.profileFromName("Oficina"));
}

// ---- import and export

TEST_F(ProfilesViewTest, ImportTakesGoodFilesAndRefusesOthersChangingNothing) {
    // A hundred tags opened one inside the other and never closed, for the case about depth.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<a>";
    // A clash of names is not a refusal: the import succeeds and the list stays as it was. The
    // last case is a well-formed file with a good profile whose comment alone takes it past 5 MiB,
    // so its size is what gets it refused.
    const struct {
        const char* what;
        std::string content;
        int alertAnswer;  // the manager's question about a clashing name
        bool refused;
        QStringList order;
    } cases[] = {
        {"a new profile", "<kova>" + connectionXml("Nueva", "default", "new.apn") + "</kova>", 0, false,
         kLoaded + QStringList{"Nueva"}},
        {"the name of a user profile, kept", "<kova>" + connectionXml("Casa") + "</kova>", 1, false, kLoaded},
        {"the name of an operator profile", "<kova>" + connectionXml("Alfa") + "</kova>", 0, false, kLoaded},
        {"not XML", "MZ not a profile", 0, true, kLoaded},
        {"a Wi-Fi network file", "<wifi-profiles><network><ssid>Casa</ssid></network></wifi-profiles>", 0, true,
         kLoaded},
        {"nested too deep", "<kova>" + deep, 0, true, kLoaded},
        {"too large", "<kova>" + connectionXml("Grande") + "<!--" + std::string(5 * 1024 * 1024, 'x') + "--></kova>",
         0, true, kLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProfiles();
        panels.errors.clear();
        alerts.answer = c.alertAnswer;
        auto view = openView();
        // Read after the view has opened, so that only the import can make a difference. For a
        // refused file, the saved text must be the same to the last character.
        const std::string before = savedProfiles();
        writeText(file("in.kova"), c.content);

        EXPECT_EQ(view->importProfileFromFile(file("in.kova")), !c.refused);
        EXPECT_EQ(rows(*view), c.order);
        EXPECT_EQ(storedOrder(), c.order);
        // "new.apn" occurs only in the first file, so finding it on disk means that this profile
        // was saved along with its settings.
        EXPECT_EQ(savedProfiles().find("new.apn") != std::string::npos, c.order.contains("Nueva"));
        ASSERT_EQ(panels.errors.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(panels.errors[0].domain, "KOVAErrorDomain");
            EXPECT_EQ(panels.errors[0].code, 351);
            EXPECT_EQ(panels.errors[0].localizedDescription(), "error.invalid.format.file.profile.name.title");
            EXPECT_EQ(panels.errors[0].localizedRecoverySuggestion(), "error.invalid.format.file.profile.name.msg");
            EXPECT_EQ(savedProfiles(), before);
        }
    }
}

TEST_F(ProfilesViewTest, TheImportPanelStartsAtHomeForExchangeFiles) {
    auto view = openView();
    view->importProfile();  // cancelled
    EXPECT_EQ(panels.panels, QStringList{QDir::homePath() + " *.kova"});
    EXPECT_EQ(manager.countOfProfiles(), 4);

    panels.fileToChoose = file("in.kova");
    // The panel fake calls back during the click, so the file has to exist by then.
    writeText(panels.fileToChoose, "<kova>" + connectionXml("Nueva") + "</kova>");
    control<QAbstractButton>(*view, "importButton")->click();
    EXPECT_EQ(rows(*view), kLoaded + QStringList{"Nueva"});
}

TEST_F(ProfilesViewTest, ExportWritesTheSelectedProfileWithTheSubzone) {
    auto view = openView();
    // With nothing selected, not even the panel opens.
    view->exportSelectedProfile();  // nothing selected
    EXPECT_TRUE(panels.panels.isEmpty());

    view->selectRow(2);
    // The panel proposes the profile's name in the home folder, but the chosen path is the one
    // written to.
    panels.fileToChoose = file("out.kova");
    control<QAbstractButton>(*view, "exportButton")->click();
    EXPECT_EQ(panels.panels, QStringList{QDir::home().filePath("Casa.kova") + " *.kova"});
    const std::string written = readText(panels.fileToChoose);
    EXPECT_NE(written.find("country=\"mx\""), std::string::npos) << written;
    EXPECT_NE(written.find("<name>Casa</name>"), std::string::npos);
    EXPECT_TRUE(panels.errors.empty());

    // A file cannot be created in a folder that does not exist, so the failed write has to reach
    // the user as an error.
    panels.fileToChoose = file("no-such-folder/out.kova");
    view->exportSelectedProfile();
    ASSERT_EQ(panels.errors.size(), 1u);
    EXPECT_EQ(panels.errors[0].localizedDescription(), "preferences.profiles.not.exported");
}

// ---- the connection log

TEST_F(ProfilesViewTest, TheLogSwitchIsStoredAsTextAndTheLogIsOpenedOrMailed) {
    auto view = openView();
    auto* box = control<QCheckBox>(*view, "activateLogButton");
    EXPECT_TRUE(box->isChecked());  // unset: the regional switch
    // Nothing is stored until the user clicks. From then on, the choice is kept as the text "NO"
    // or "YES", not as a boolean, in the form the stored choice is read back.
    box->click();
    EXPECT_EQ(defaults.string("ActivateConnectionLog"), "NO");
    box->click();
    EXPECT_EQ(defaults.string("ActivateConnectionLog"), "YES");

    EXPECT_EQ(control<QLabel>(*view, "logPathLabel")->text(), logPath);
    control<QAbstractButton>(*view, "openLogButton")->click();
    EXPECT_EQ(workspace.openedFiles(), QStringList{logPath});

    // The window is never shown in these tests, so isVisible() would be false for every control.
    // isHidden() tells whether the view hid the button itself.
    ASSERT_FALSE(control<QAbstractButton>(*view, "sendLogButton")->isHidden());
    control<QAbstractButton>(*view, "sendLogButton")->click();
    ASSERT_EQ(workspace.composedMails().size(), 1);
    const platform::MailDraft& mail = workspace.composedMails()[0];
    EXPECT_EQ(mail.recipients, QStringList{"logs@operador.example"});
    EXPECT_EQ(mail.attachments, QStringList{logPath});
    EXPECT_EQ(mail.subject, "preferences.profiles.log.mail.subject");
}

// When the desktop opens neither the log nor a mail for it, the user is told
// where the log is (and where it goes), instead of nothing happening.
TEST_F(ProfilesViewTest, ALogTheDesktopCannotOpenOrMailIsSaidWithItsPlace) {
    auto view = openView();
    // One switch makes both the opening of files and the composing of mails fail.
    workspace.setOpenSucceeds(false);
    control<QAbstractButton>(*view, "openLogButton")->click();
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].title, "preferences.profiles.log.open.failed.title");

    control<QAbstractButton>(*view, "sendLogButton")->click();
    ASSERT_EQ(panels.alerts.size(), 2u);
    EXPECT_EQ(panels.alerts[1].title, "preferences.profiles.log.send.failed.title");

    // Where the log is and where it goes reach the message whole.
    localizeFormat = true;
    auto worded = openView();
    // The alerts of both views collect in the same list, so these two are at indexes 2 and 3.
    control<QAbstractButton>(*worded, "openLogButton")->click();
    control<QAbstractButton>(*worded, "sendLogButton")->click();
    ASSERT_EQ(panels.alerts.size(), 4u);
    EXPECT_TRUE(panels.alerts[2].text.contains(logPath)) << panels.alerts[2].text.toStdString();
    EXPECT_TRUE(panels.alerts[3].text.contains(logPath) && panels.alerts[3].text.contains("logs@operador.example"))
        << panels.alerts[3].text.toStdString();
}

TEST_F(ProfilesViewTest, TurningTheLogOnWritesItsHeaderIntoTheConnectionLog) {
    // The loggers are global to the process, so they are reset before the test and again at its
    // end, to keep this one away from other tests.
    logtest::resetLogging();
    TempFolder logs;
    // The logger gets the same defaults in which the view stores its switch, and writes to a
    // folder of its own, not to logPath.
    LCLog::addLogger(
        pn::makeConnectionLogger(defaults, std::make_shared<LCLogFileManagerDefaultConnections>(logs.path())));
    auto view = openView();
    view->changeActivateConnectionLog(true);
    // The flush makes sure that what was logged has reached the file before it is read.
    LCLog::flushLog();
    const std::string text = logtest::readFile(logs / "kovalog.txt");
    // Only "OS " is looked for, as the rest of that line depends on the machine running the test.
    for (const char* line : {"Pultaro Norvane Latam v2.4.1", "OS ", "WWAN device model: E3372",
                             "WWAN device IMEI: 860000000000001", "WWAN device IMSI: 334020000000001",
                             "WWAN operator: Operador"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("WiFi device"), std::string::npos);  // no Wi-Fi device

    // Turning the log off writes nothing, no second header and no closing line, so the file stays
    // identical.
    view->changeActivateConnectionLog(false);
    LCLog::flushLog();
    EXPECT_EQ(logtest::readFile(logs / "kovalog.txt"), text);
    logtest::resetLogging();
}

TEST_F(ProfilesViewTest, TheStoredLogChoiceAndTheRegionDecideWhatTheViewShows) {
    // The stored choice decides only the box. The send button needs both the latam zone and the
    // regional switch, whatever is stored: in the last case the box is ticked, yet the button
    // stays hidden.
    const struct {
        const char* what;
        const char* zone;
        bool regionalLog;
        std::optional<std::string> stored;
        bool checked;
        bool sendShown;
    } cases[] = {
        {"latam with the log", "latam", true, std::nullopt, true, true},
        {"latam without the log", "latam", false, std::nullopt, false, false},
        {"another zone with the log", "kyrauk", true, std::nullopt, true, false},
        {"stored NO wins", "latam", true, "NO", false, true},
        {"stored YES wins", "latam", false, "YES", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        regionalAnswers.zone = c.zone;
        regionalAnswers.isActiveLog = c.regionalLog;
        // The defaults live on from case to case, so an unset choice has to be removed explicitly.
        if (c.stored) {
            defaults.set("ActivateConnectionLog", plist::Value(*c.stored));
        } else {
            defaults.remove("ActivateConnectionLog");
        }
        auto view = openView();
        EXPECT_EQ(control<QCheckBox>(*view, "activateLogButton")->isChecked(), c.checked);
        EXPECT_EQ(!control<QAbstractButton>(*view, "sendLogButton")->isHidden(), c.sendShown);
    }
}

TEST_F(ProfilesViewTest, TheTitleAndPrologueFollowTheRegion) {
    auto view = openView();
    EXPECT_EQ(view->title(), "preferences.toolbar.profiles.label.de.es.latam");
    EXPECT_EQ(view->preferencesId(), "PNProfiles");
    EXPECT_EQ(control<QLabel>(*view, "prologueText")->text(), "preferences.profiles.prologue");

    // The whole set is replaced, with no address for the log. The view already open is not looked
    // at again: the second one shows the plain title and, for "gb", the other prologue.
    regionalAnswers = {"kyrauk", "gb", "Pultaro Norvane", "2.4.1", false, {}, "en-GB"};
    auto uk = openView();
    EXPECT_EQ(uk->title(), "preferences.toolbar.profiles.label");
    EXPECT_EQ(control<QLabel>(*uk, "prologueText")->text(), "window.text.profiles.prologue");
}

}  // namespace
