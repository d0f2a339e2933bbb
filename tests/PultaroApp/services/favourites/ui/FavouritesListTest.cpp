// The favourites list shared by the window and the settings view, over a real
// manager and profile manager (operator favourites Portal and Cuenta, which
// connect with "Internet"; profiles Internet and Casa), with fake sheets: the
// editor's OK and Cancel for new and edited favourites, deleting, importing
// (and the profile question that follows), exporting and the pictures.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>
#include <cstdint>

#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/services/favourites/FavouriteFixtures.h"
#include "PultaroApp/services/favourites/ui/FavouriteValues.h"
#include "PultaroApp/services/favourites/ui/FavouritesList.h"
#include "PultaroApp/services/favourites/ui/FavouritesTableModel.h"
#include "PultaroApp/services/favourites/ui/KVFavouriteEditorController.h"

namespace {

using Panels = pn::profiles::ProfilesViewPanels;
using pn::favourites::FavouritesList;
using pn::favourites::FavouriteValues;

// QApplication keeps references to `argc` and `argv`, so they are static and outlive this call.
// The name is an array because `argv` needs writable chars. Qt allows one application object per
// process, hence the check of `qApp`; the object is left to live until the process ends.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "favourites_list_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// The prototype of a profile, which the fixture below adds to its regional data behind the two
// connections.
const std::string kProfileTemplate =
    "<wwan-prototype><profile condition=\"default\"><auth-info><username/><password/><ask-password>0"
    "</ask-password></auth-info><dns-info><manual-dns-server>0</manual-dns-server><dns-suffixes><active>0</"
    "active><suffixes/></dns-suffixes></dns-info><proxy-info><configuration>0</configuration></proxy-info>"
    "<apn>template.apn</apn></profile></wwan-prototype>";

// Stands in for the sheets: each call is recorded and then answered before it returns, so a test
// can check the outcome on its next line. With `holdAnswers` the callback of an alert or a save
// panel is kept instead, and the test may change things before it answers.
class FakePanels final : public Panels {
  public:
    void runAlert(QWidget*, const Alert& alert, std::function<void(int)> answered) override {
        // Recorded before the answer is given, because the answer runs the list's own code, which
        // may raise further alerts or errors. The order in `alerts` stays the order in which they
        // were shown.
        alerts.push_back(alert);
        if (holdAnswers) {
            heldAlert = std::move(answered);
        } else if (answered) {
            answered(answer);
        }
    }
    void presentError(QWidget*, const Error& error) override { errors.push_back(error); }
    void chooseFileToOpen(QWidget*, const QString& folder, const QString& extension,
                          std::function<void(const QString&)> chosen) override {
        panels << folder + " *." + extension;
        // Cancelling is played by not calling back at all, not by passing an empty path. This
        // panel answers at once even while `holdAnswers` is set.
        if (!fileToChoose.isEmpty()) chosen(fileToChoose);
    }
    void chooseFileToSave(QWidget*, const QString& proposedPath, const QString& extension,
                          std::function<void(const QString&)> chosen) override {
        panels << proposedPath + " *." + extension;
        if (holdAnswers) {
            // A held save panel ignores `fileToChoose`; the test passes the path itself when it
            // calls `heldSave`.
            heldSave = std::move(chosen);
        } else if (!fileToChoose.isEmpty()) {
            chosen(fileToChoose);
        }
    }

    // Set: the alert and the save panel stay up until the test answers them.
    bool holdAnswers = false;
    // Empty until an alert has been held, and calling an empty `std::function` throws, so a test
    // must set `holdAnswers` before it opens the alert.
    std::function<void(int)> heldAlert;
    std::function<void(const QString&)> heldSave;
    // Which action this stands for depends on the alert. For deleting, the default button is
    // cancel, so a test that sets nothing deletes nothing.
    int answer = Panels::kDefaultButton;
    QString fileToChoose;  // empty: the panel is cancelled
    std::vector<Alert> alerts;
    std::vector<Error> errors;
    QStringList panels;
};

class FavouritesListTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }

    // Profiles and favourites are loaded before the list is made over them. The text lookup handed
    // to the list returns its key, which is why the tests compare keys such as
    // "error.favourite.refused.title" and not translated words. The launch callback opens nothing:
    // it notes the name and returns `launchTaken`.
    FavouritesListTest() {
        profiles.loadProfiles();
        fixture.manager->loadFavourites();
        list = std::make_unique<FavouritesList>(FavouritesList::Services{
            *fixture.manager, &profiles, panels, fixture.notifications, [](const QString& key) { return key; },
            {"latam", "mx", "Pultaro Norvane Latam", false}, {}, [this](KVFavourite& favourite) {
                launched << favourite.name();
                return launchTaken;
            }});
        window.resize(400, 300);
        list->makeTable(&window);
        list->makeButtons(&window);
    }

    QStringList rows() const {
        QStringList names;
        const auto& model = list->model();
        // Column 1 holds the name. The model is asked rather than the table view, so the result
        // does not depend on what is painted.
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.data(model.index(row, 1), Qt::DisplayRole).toString();
        return names;
    }
    template <typename T = QAbstractButton>
    T* control(QWidget* parent, const char* name) const {
        // Searches the whole tree below `parent` by object name, so renaming a control in the
        // interface breaks these tests. An ASSERT cannot be used in a function that returns a
        // value, so a control that is not found is reported here by name and null is still
        // returned.
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The cast is needed because this method is const and `control` takes a plain pointer. Nothing
    // is changed through it.
    bool enabled(const char* button) const { return control(const_cast<QWidget*>(&window), button)->isEnabled(); }
    void select(const char* name) { list->selectFavourite(fixture.manager->favouriteFromName(QString::fromLatin1(name))); }
    QDialog* sheet() { return list->editor().sheet(); }
    // The user favourites another reader of the store finds.
    QStringList storedNames() {
        // A second manager over the same store loads only what was saved, so a favourite that
        // exists merely in the memory of `fixture.manager` does not show up. Operator favourites
        // are not loaded, so the names are the user's alone.
        KVFavouriteManager reader({fixture.regional, *fixture.coreData, fixture.defaults, fixture.notifications,
                                   fixture.alerts, [](const QString& key) { return key; }});
        reader.loadUserDefinedFavourites();
        QStringList names;
        for (const auto& favourite : reader.favourites()) names << favourite->name();
        return names;
    }
    // A user favourite made through the editor.
    KVFavourite* addUserFavourite(const QString& name, const QString& url, bool useConnection = false) {
        // Goes the way a user would, through the sheet and its OK button, so the favourite is
        // checked and saved as in real use. The checkbox is set in either case, so the result does
        // not depend on how the editor starts. If OK is refused, the sheet stays open and the
        // tests that go on to use the result have to check it first.
        list->createNewFavourite();
        control<QLineEdit>(sheet(), "nameField")->setText(name);
        control<QLineEdit>(sheet(), "urlField")->setText(url);
        control<QAbstractButton>(sheet(), "useConnection")->setChecked(useConnection);
        control(sheet(), "okButton")->click();
        return fixture.manager->favouriteFromName(name);
    }

    // The order of these members matters. `profiles` is built from parts of `fixture`, and `list`
    // refers to the manager, `profiles` and `panels`. Members are destroyed from the last to the
    // first, so the list goes before everything it uses.
    FavouriteManagerFixture fixture{regionalFavourites() + connectionXml("Internet") + connectionXml("Casa") +
                                    kProfileTemplate};
    KVProfileManager profiles{{{fixture.regional, *fixture.coreData, fixture.defaults, fixture.notifications,
                                fixture.alerts, {}},
                               fixture.dir.path(),
                               {}}};
    FakePanels panels;
    QWidget window;
    QStringList launched;
    bool launchTaken = true;  // false: the launch refuses the favourite
    std::unique_ptr<FavouritesList> list;
};

// ---- new and edit

TEST_F(FavouritesListTest, ANewFavouriteIsKeptOnOKAndRemovedOnCancel) {
    // Taken before the editor opens, since the new favourite gets its row at once and not only on
    // OK. Cancel has to take that row away again.
    const QStringList before = rows();
    list->createNewFavourite();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(rows().size(), before.size() + 1) << "the new favourite is in the list while it is edited";
    EXPECT_EQ(control<QComboBox>(sheet(), "profilePopUp")->currentText(), "Internet")
        << "a new favourite connects with the default profile";
    control(sheet(), "cancelButton")->click();
    EXPECT_FALSE(list->editor().isOpen());
    EXPECT_EQ(rows(), before);

    KVFavourite* kept = addUserFavourite("Banco", "https://banco.example/");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->subFavourite()->type(), KVFavouriteTypeWeb);
    EXPECT_EQ(kept->subFavourite()->urlOrFile(), "https://banco.example/");
    EXPECT_EQ(list->selectedFavourite(), kept);
    EXPECT_TRUE(panels.errors.empty());
    // Read through a separate manager, so this fails if OK changed only the list in memory.
    EXPECT_TRUE(storedNames().contains("Banco")) << "the completed change was saved";
}

TEST_F(FavouritesListTest, CancellingAnEditPutsBackEveryValue) {
    KVFavourite* banco = addUserFavourite("Banco", "https://banco.example/", true);
    ASSERT_TRUE(banco);
    // Its profile is gone since: the edit repairs it, the cancel puts it back.
    banco->subFavourite()->setConnectionName(QStringLiteral("Borrado"));
    const FavouriteValues before = FavouriteValues::of(*banco);

    select("Banco");
    list->editSelectedFavourite();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(control<QComboBox>(sheet(), "profilePopUp")->currentText(), "Internet");
    // Three values are changed and OK is pressed once before Cancel. A refused OK must not become
    // the state that Cancel returns to.
    control<QLineEdit>(sheet(), "nameField")->setText("Portal");
    control<QRadioButton>(sheet(), "fileChoice")->setChecked(true);
    control<QAbstractButton>(sheet(), "useConnection")->setChecked(false);
    control(sheet(), "okButton")->click();  // refused: the name is an operator favourite's
    ASSERT_TRUE(list->editor().isOpen());
    control(sheet(), "cancelButton")->click();

    // The comparison covers the connection name as well, so the repair made on opening has to be
    // undone together with the typed changes.
    EXPECT_EQ(FavouriteValues::of(*banco), before);
    EXPECT_EQ(list->selectedFavourite(), banco);
}

TEST_F(FavouritesListTest, ADuplicateNameKeepsTheSheetOpenUntilItIsChanged) {
    list->createNewFavourite();
    // The spaces are deliberate: names are compared without them, so " Portal " clashes with the
    // operator's "Portal".
    control<QLineEdit>(sheet(), "nameField")->setText(" Portal ");
    control(sheet(), "okButton")->click();
    ASSERT_EQ(panels.errors.size(), 1u);
    EXPECT_EQ(panels.errors[0].domain, "KOVAErrorDomain");
    EXPECT_EQ(panels.errors[0].code, 250);
    EXPECT_EQ(panels.errors[0].localizedDescription(), "favorites.window.error.duplicate.name");
    EXPECT_EQ(panels.errors[0].localizedRecoverySuggestion(), "favorites.window.error.choose.another.name");
    EXPECT_TRUE(list->editor().isOpen());

    // The same sheet is used again without reopening it, so the refusal must have left it fit for
    // use. "Portal 2" only begins like the other name and is no duplicate.
    control<QLineEdit>(sheet(), "nameField")->setText("Portal 2");
    control(sheet(), "okButton")->click();
    EXPECT_FALSE(list->editor().isOpen());
    EXPECT_TRUE(rows().contains("Portal 2"));
}

TEST_F(FavouritesListTest, AFileChosenInTheSheetMakesAFileFavourite) {
    // Set before the button is clicked, because the fake panel answers during the click.
    panels.fileToChoose = QStringLiteral("/home/usuario/Documentos/tarifas.pdf");
    list->createNewFavourite();
    control<QLineEdit>(sheet(), "nameField")->setText("Tarifas");
    // Choosing the file option is what makes this a file favourite. `urlOrFile` below then gives
    // the path and not the address.
    control<QRadioButton>(sheet(), "fileChoice")->setChecked(true);
    control(sheet(), "chooseFileButton")->click();
    control(sheet(), "okButton")->click();
    const KVFavourite* tarifas = fixture.manager->favouriteFromName("Tarifas");
    ASSERT_TRUE(tarifas);
    EXPECT_EQ(tarifas->subFavourite()->type(), KVFavouriteTypeFile);
    EXPECT_EQ(tarifas->subFavourite()->file(), "/home/usuario/Documentos/tarifas.pdf");
    EXPECT_EQ(tarifas->subFavourite()->urlOrFile(), "/home/usuario/Documentos/tarifas.pdf");
}

TEST_F(FavouritesListTest, AnAddressFromAMessageOpensANewWebFavourite) {
    list->createNewFavourite(QStringLiteral("https://promo.example/"));
    ASSERT_TRUE(sheet());
    EXPECT_EQ(control<QLineEdit>(sheet(), "urlField")->text(), "https://promo.example/");
    // An address handed in has to select the web option as well as fill the field.
    EXPECT_TRUE(list->editor().useUrl());
}

// ---- delete, launch

TEST_F(FavouritesListTest, OnlyUserFavouritesCanBeEditedOrDeleted) {
    addUserFavourite("Banco", "https://banco.example/");
    select("Portal");
    EXPECT_FALSE(enabled("deleteButton"));
    EXPECT_FALSE(enabled("editButton"));
    EXPECT_TRUE(enabled("exportButton"));
    // Called directly, past the disabled button: the method has to refuse an operator favourite on
    // its own, without even asking.
    list->deleteSelectedFavourite();
    EXPECT_TRUE(panels.alerts.empty());

    select("Banco");
    EXPECT_TRUE(enabled("deleteButton"));
    // The button that deletes is the alternate one, so confirming the alert by its default leaves
    // the favourite in place. Both answers are tried on the same favourite, the harmless one
    // first.
    panels.answer = Panels::kDefaultButton;  // cancel
    list->deleteSelectedFavourite();
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].defaultButton, "ca.cancelar");
    EXPECT_EQ(panels.alerts[0].alternateButton, "button.label.delete");
    EXPECT_TRUE(rows().contains("Banco"));

    panels.answer = Panels::kAlternateButton;
    list->deleteSelectedFavourite();
    EXPECT_FALSE(rows().contains("Banco"));
    // Gone from the list is not enough: if the deletion were not saved, the favourite would be
    // back at the next start.
    EXPECT_FALSE(storedNames().contains("Banco"));
}

TEST_F(FavouritesListTest, LaunchingTakesTheSelectedFavourite) {
    QStringList ended;
    // The signal is watched apart from the `launched` list: the list shows that the callback was
    // reached, the signal that the launch went through.
    QObject::connect(list.get(), &FavouritesList::launched, [&] { ended << "launched"; });
    // Nothing has been selected yet, so the callback must not be reached.
    list->launchFavorite();
    EXPECT_TRUE(launched.isEmpty());
    select("Cuenta");
    control(&window, "launchButton")->click();
    EXPECT_EQ(launched, QStringList{"Cuenta"});
    EXPECT_EQ(ended, QStringList{"launched"});
}

// A favourite whose file or address fails the target check is not opened:
// the user is told why in an alert, and the window stays.
TEST_F(FavouritesListTest, ARefusedLaunchIsToldInAnAlert) {
    QStringList ended;
    QObject::connect(list.get(), &FavouritesList::launched, [&] { ended << "launched"; });
    addUserFavourite("Programa", "file:///usr/bin/true");
    select("Programa");
    // The refusal comes from this flag and not from the address, since the fake callback checks no
    // target.
    launchTaken = false;
    control(&window, "launchButton")->click();
    // The favourite was offered to the callback, which noted its name and returned false. Only
    // then does the list hold back the signal and show the alert.
    EXPECT_EQ(launched, QStringList{"Programa"});
    EXPECT_TRUE(ended.isEmpty());
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].title, "error.favourite.refused.title");
    EXPECT_EQ(panels.alerts[0].text, "error.favourite.refused.msg");
    EXPECT_EQ(panels.alerts[0].defaultButton, "button.label.accept");
    // The alert only informs, so there is a single button and no choice to make.
    EXPECT_TRUE(panels.alerts[0].alternateButton.isEmpty());
}

// ---- import and export

TEST_F(FavouritesListTest, AnImportedFavouriteThatConnectsOffersItsProfile) {
    const QString file = fixture.path("promo.kova");
    // The favourite connects with "Promo" and the file carries a profile of that name. The fixture
    // knows only Internet and Casa, so the profile found at the end can have come only from this
    // file.
    writeText(file, exchangeFile(favouriteXml("Promo", "https://promo.example/", "Promo") + connectionXml("Promo")));
    panels.fileToChoose = file;
    // In this alert too the alternate button is the one that acts; the default button would leave
    // the profile out.
    panels.answer = Panels::kAlternateButton;  // accept
    list->importFavourite();
    ASSERT_EQ(panels.alerts.size(), 1u);
    EXPECT_EQ(panels.alerts[0].title, "import.name.file.profile");
    EXPECT_EQ(panels.alerts[0].alternateButton, "button.label.accept");
    EXPECT_EQ(list->selectedFavourite(), fixture.manager->favouriteFromName("Promo"));
    EXPECT_NE(profiles.profileFromName("Promo"), nullptr) << "accepted: the profile came along";
    EXPECT_TRUE(panels.errors.empty());
}

// An imported file names its favourites: the row's tooltip shows the name as
// written, never as rich text that would load "/dev/zero" or follow a link.
TEST_F(FavouritesListTest, AnImportedNameShowsAsWrittenInItsRowsTooltip) {
    const QString name = QStringLiteral("<img src=/dev/zero><a href=file:///etc/passwd>x</a>");
    const QString file = fixture.path("hostil.kova");
    // The markup is escaped in the file, so the XML reader turns `&lt;img` back into `<img` and
    // the favourite's name really contains the tags. Written unescaped they would be elements
    // inside the name and not its text.
    writeText(file, exchangeFile(
                        favouriteXml("&lt;img src=/dev/zero&gt;&lt;a href=file:///etc/passwd&gt;x&lt;/a&gt;",
                                     "https://hostil.example/", "Internet")));
    panels.fileToChoose = file;
    list->importFavourite();
    ASSERT_TRUE(rows().contains(name));
    const auto& model = list->model();
    const QString tip = model.data(model.index(int(rows().indexOf(name)), 1), Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, pn::plainHtml(name));
    // Reads the tooltip as rich text, as Qt may do when it shows one. If the tags had been taken
    // as markup, the plain text would have lost them and kept little more than the link's "x";
    // getting the whole name back shows that they were only text.
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), name);
}

TEST_F(FavouritesListTest, AnImportTheUserDiscardsAsksNoProfileQuestion) {
    // The last favourite of the list connects with a profile of its own; the
    // import of a favourite of the same name, which the user discards, must
    // not offer that one's profile.
    addUserFavourite("Banco", "https://banco.example/", true);
    const QString file = fixture.path("banco.kova");
    writeText(file, exchangeFile(favouriteXml("Banco", "https://otro.example/", "Casa") + connectionXml("Casa")));
    // This answers the manager's own alert about the name clash. `fixture.alerts` and
    // `panels.alerts` are separate: the first gets the manager's questions, the second those of
    // the list, such as the one about the profile.
    fixture.alerts.answer = 0;  // cancel: keep the old favourite
    panels.fileToChoose = file;
    list->importFavourite();
    EXPECT_EQ(fixture.alerts.alerts.size(), 1u) << "the name clash was asked";
    // The file does hold a profile, so silence here means that the list noticed that nothing was
    // imported, and did not look at some other favourite in its place.
    EXPECT_TRUE(panels.alerts.empty());
    EXPECT_TRUE(panels.errors.empty());
}

TEST_F(FavouritesListTest, ARefusedImportPresentsError350AndNothingElse) {
    const QString file = fixture.path("roto.kova");
    // The favourite has a name but lacks the elements the reader requires, so the file is well
    // formed and still refused.
    writeText(file, "<kova><favorite><name>Roto</name></favorite></kova>");
    panels.fileToChoose = file;
    const QStringList before = rows();
    list->importFavourite();
    ASSERT_EQ(panels.errors.size(), 1u);
    EXPECT_EQ(panels.errors[0].code, 350);
    EXPECT_EQ(panels.errors[0].localizedDescription(), "error.invalid.format.file.favourite.name.title");
    EXPECT_TRUE(panels.alerts.empty());
    // No empty or half-read favourite may stay behind in the list after the refusal.
    EXPECT_EQ(rows(), before);
}

TEST_F(FavouritesListTest, AnExportedFavouriteCarriesItsProfileWhenItConnects) {
    const QString file = fixture.path("portal.kova");
    panels.fileToChoose = file;
    // An operator favourite may be exported although it cannot be edited or deleted.
    select("Portal");
    list->exportSelectedFavourite();
    // The fake save panel calls back before `exportSelectedFavourite` returns, so the file is
    // complete by now.
    const std::string written = readText(file);
    EXPECT_NE(written.find("<name>Portal</name>"), std::string::npos) << written;
    EXPECT_NE(written.find("<wwan-connection"), std::string::npos) << "Portal connects with Internet";
    EXPECT_TRUE(panels.errors.empty());
}

// While the delete alert or the export panel is up, the favourite may be
// deleted elsewhere (the window and the settings view share the list) and a
// new one made, which the allocator may well place where the old one was.
// The answer then concerns nothing: the new favourite is neither deleted
// nor exported.
TEST_F(FavouritesListTest, AnAnswerForAFavouriteThatHasGoneTouchesNoOther) {
    const QString exported = fixture.path("banco.kova");
    // `ask` opens the alert or the panel and `answer` calls the callback it left behind. What
    // happens in between is the same for both rows.
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"delete", [&] { list->deleteSelectedFavourite(); },
         [&] { panels.heldAlert(Panels::kAlternateButton); }},
        {"export", [&] { list->exportSelectedFavourite(); }, [&] { panels.heldSave(exported); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVFavourite* banco = addUserFavourite("Banco", "https://banco.example/");
        ASSERT_TRUE(banco);
        // Kept as a number because the object is about to be deleted. It serves only for comparing
        // addresses and must not be turned back into a pointer.
        const auto address = reinterpret_cast<std::uintptr_t>(banco);
        select("Banco");
        // Switched on only after the favourite exists, so that just the question under test is
        // held.
        panels.holdAnswers = true;
        c.ask();

        // Removed through the manager and not through the list, as another view would do it while
        // the question is still open.
        fixture.manager->removeFavourite(banco);
        // A few new ones give the allocator its chance to reuse the place.
        std::vector<KVFavourite*> made;
        // Stops as soon as a new favourite lands on the old address, and after four in any case.
        // Reuse is up to the allocator, so the test does not demand it; when it happens, an answer
        // that kept only the bare pointer would hit the new favourite.
        while (made.size() < 4 && (made.empty() || reinterpret_cast<std::uintptr_t>(made.back()) != address))
            made.push_back(fixture.manager->createNewUserDefinedFavourite());
        list->reload();
        // Taken after the new favourites are in the list, so losing one of them to the late answer
        // changes the rows.
        const QStringList before = rows();

        // Off again before the answer, so that an alert raised by the answer itself would be
        // answered at once and not wait unseen.
        panels.holdAnswers = false;
        c.answer();
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(QFile::exists(exported));
        // Clears the list for the next round, which makes its own "Banco" and must not find
        // leftovers of this one.
        for (KVFavourite* favourite : made) fixture.manager->removeFavourite(favourite);
        list->reload();
    }
}

// ---- pictures

TEST(FavouriteImagesTest, TheFileTypeIsWhatFollowsTheFirstPointOfTheName) {
    // The first point decides, so "copia.tar.gz" gives "tar.gz" and not "gz". Only the last part
    // of the path counts: the point in the folder "v1.2" gives no type to "LEEME". A point at the
    // very start counts like any other, so ".perfil" has the type "perfil".
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/tarifas.pdf", "pdf"},
        {"/home/u/copia.tar.gz", "tar.gz"},
        {"/home/u/LEEME", ""},
        {"/home/u/v1.2/LEEME", ""},
        {"/home/u/.perfil", "perfil"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(pn::favourites::fileTypeOfPath(path), type) << path;
}

}  // namespace
