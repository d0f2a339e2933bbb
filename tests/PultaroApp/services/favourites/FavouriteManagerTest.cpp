// The favourites manager: loading the operator's and the user's favourites,
// the default, unique names, making and importing user favourites, updates,
// and the store across restarts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "PultaroApp/services/favourites/FavouriteFixtures.h"
#include "PultaroApp/services/favourites/KVFavouriteStore.h"
#include "PultaroApp/services/favourites/KVSystemFavourite.h"

namespace {

// Files a favourite may point at, made in the fixture's folder: documents,
// and programs and launchers under all sorts of disguise.
struct TargetFiles {
    // The initialisers only compute paths; nothing exists on disk until the body runs, and the
    // files go away with the fixture's temporary folder. A TargetFiles must therefore be made
    // while its fixture lives, and before a test imports or updates with one of its paths.
    explicit TargetFiles(const FavouriteManagerFixture& fixture)
        : program(fixture.path("tool")),
          document(fixture.path("tarifas.pdf")),
          picture(fixture.path("foto.jpg")),
          folder(fixture.path("carpeta.pdf")),
          launcher(fixture.path("app.desktop")),
          windowsProgram(fixture.path("setup.exe")),
          scriptNamedAsText(fixture.path("leeme.txt")),
          launcherNamedAsText(fixture.path("notas.txt")),
          linkToProgram(fixture.path("manual.pdf")),
          linkToLinkToLauncher(fixture.path("manual2.pdf")),
          linkToLinkToDocument(fixture.path("precios.pdf")) {
        writeText(program, "#!/bin/sh\n");
        // setPermissions replaces the whole mode, so read and write are listed along with the
        // owner's execute bit. That bit is set on purpose here; the other files are given no
        // execute permission, so that the script named as text has to be recognised by its
        // content.
        EXPECT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        writeText(document, "%PDF-1.4\n");
        writeText(picture, "hola");
        // The folder carries a .pdf suffix, so a check that looked at the name alone would take it
        // for a document.
        EXPECT_TRUE(QDir().mkdir(folder));
        writeText(launcher, "[Desktop Entry]\nType=Application\nExec=sh\n");
        writeText(windowsProgram, "MZ\x90");  // mode 0644
        writeText(scriptNamedAsText, "#!/bin/sh\nrm -rf ~\n");
        writeText(launcherNamedAsText, "[Desktop Entry]\nType=Application\nExec=sh\n");
        EXPECT_TRUE(QFile::link(program, linkToProgram));
        // Each chain has two hops. manual2.pdf leads to step.pdf, which leads to app.desktop, and
        // precios.pdf leads through step2.pdf to tarifas.pdf. All the link names end in .pdf, so
        // following just one link would find another harmless-looking name and not the launcher.
        EXPECT_TRUE(QFile::link(launcher, fixture.path("step.pdf")));
        EXPECT_TRUE(QFile::link(fixture.path("step.pdf"), linkToLinkToLauncher));
        EXPECT_TRUE(QFile::link(document, fixture.path("step2.pdf")));
        EXPECT_TRUE(QFile::link(fixture.path("step2.pdf"), linkToLinkToDocument));
    }
    QString program, document, picture, folder, launcher, windowsProgram, scriptNamedAsText, launcherNamedAsText,
        linkToProgram, linkToLinkToLauncher, linkToLinkToDocument;
};

// The fixture base is constructed before this class's own constructor runs, so the notification
// centre and a first manager already exist there. The manager has not loaded anything yet: each
// test calls loadFavourites() itself, after preparing defaults or files if it needs them.
class FavouriteManagerTest : public ::testing::Test, public FavouriteManagerFixture {
  protected:
    FavouriteManagerTest() {
        // The observers are registered once and survive restart(), because that replaces the store
        // stack and the manager but keeps the notification centre. What a second manager posts is
        // thus appended to the same list.
        notifications.addObserver(nullptr, KVFavouritesDidLoadNotification, {},
                                  [this](const platform::Notification&) { posted << KVFavouritesDidLoadNotification; });
        notifications.addObserver(nullptr, KVFavouritesDefaultChangedNotification, {},
                                  [this](const platform::Notification&) {
                                      posted << KVFavouritesDefaultChangedNotification;
                                  });
    }
    // A user favourite made through the manager and saved.
    KVFavourite* addUserFavourite(const QString& name, const QString& url = QStringLiteral("https://mine.example/")) {
        // The new favourite is in the manager's list as soon as it is created, under a placeholder
        // name that is replaced before the save. The returned pointer belongs to the manager's
        // side: restart() destroys that manager, so a test must copy what it wants to compare,
        // such as the id, before restarting.
        KVUserDefinedFavourite* made = manager->createNewUserDefinedFavourite();
        made->setName(name);
        made->subFavourite()->setUrl(url);
        EXPECT_TRUE(manager->save());
        return made;
    }
    // Writes the update file and records its path in the defaults, but announces nothing. A test
    // must then post KVNewUpdateFavoritoAvailableNotification for the manager to take it. Calling
    // this again overwrites the same update.xml.
    QString writeUpdate(const std::string& favourites) {
        const QString file = path("update.xml");
        writeText(file, "<favorites-update>" + favourites + "</favorites-update>");
        defaults.set(KVRSSFavoriteUpdateFileKey.toStdString(), file.toStdString());
        return file;
    }
    // Stored favourites as the next start reads them.
    QStringList storedNames() {
        // Reads the database directly and not the manager's list, which is how the tests tell a
        // change held in memory from one that was saved. The fetch has to succeed for value() to
        // be usable, so this needs the favourites tables in place.
        const auto fetched = pn::favouritestore::fetchAll(
            *coreData->managedObjectContext().database(KVFavouritesConfigurationName.toStdString()));
        QStringList stored;
        for (const auto& favourite : fetched.value()) stored << favourite->name();
        return stored;
    }

    // Names in the order of delivery. Tests compare the whole list, so an unexpected extra
    // notification fails them as well as a missing one.
    QStringList posted;
};

// ---- loading and the default

TEST_F(FavouriteManagerTest, LoadsTheOperatorsThenTheUsersAndMakesTheFirstTheDefault) {
    // The first load gives the manager its operator favourites and picks the default; the user
    // favourite is saved after that. The restart then has something in the store to merge, and the
    // second load shows the operator's list ahead of the user's.
    manager->loadFavourites();
    addUserFavourite(QStringLiteral("Mío"));
    restart();
    manager->loadFavourites();

    EXPECT_EQ(names(), (QStringList{"Portal", "Cuenta", "Mío"}));  // "Broken" lacks elements and is left out
    EXPECT_FALSE(manager->objectInFavouritesAtIndex(0)->isUserDefined());
    EXPECT_TRUE(manager->objectInFavouritesAtIndex(2)->isUserDefined());
    EXPECT_EQ(defaultString(KVDefaultFavouriteIDKey), "x-kova-favourite://Portal");
    EXPECT_EQ(manager->defaultFavourite(), manager->objectInFavouritesAtIndex(0));
    EXPECT_TRUE(alerts.fatal.empty());
}

TEST_F(FavouriteManagerTest, AUserDefaultSurvivesARestartByItsStoreId) {
    manager->loadFavourites();
    KVFavourite* mine = addUserFavourite(QStringLiteral("Mío"));
    const QString id = mine->favouriteID();
    EXPECT_TRUE(id.startsWith(QStringLiteral("x-pn-object://UserDefinedFavourites/Favourite/p"))) << id.toStdString();
    manager->setDefaultFavourite(*mine);
    // The list has exactly one entry although the manager has already loaded, chosen Portal as its
    // first default and saved a favourite. None of those steps had delivered either observed
    // notification; the explicit change of default did.
    EXPECT_EQ(posted, QStringList{KVFavouritesDefaultChangedNotification});

    restart();
    manager->loadFavourites();
    ASSERT_NE(manager->defaultFavourite(), nullptr);
    EXPECT_EQ(manager->defaultFavourite()->name(), "Mío");
    EXPECT_EQ(manager->defaultFavourite()->favouriteID(), id);
}

// A user favourite chosen as the default before it was ever saved is stored so that its id lasts.
TEST_F(FavouriteManagerTest, ADefaultNotYetStoredIsStoredFirst) {
    manager->loadFavourites();
    KVUserDefinedFavourite* fresh = manager->createNewUserDefinedFavourite();
    // A favourite gets its id from the store, so it is empty until the first save. Written to the
    // defaults like that, it could not lead the next start back to this favourite.
    ASSERT_TRUE(fresh->favouriteID().isEmpty());
    manager->setDefaultFavourite(*fresh);
    EXPECT_FALSE(fresh->favouriteID().isEmpty());
    EXPECT_EQ(defaultString(KVDefaultFavouriteIDKey), fresh->favouriteID().toStdString());
    // The save made by setDefaultFavourite() stores the favourite as it stands, still under its
    // placeholder name.
    EXPECT_EQ(storedNames(), QStringList{"NewFavoriteName"});
}

struct EmptyListCase {
    const char* name;
    const char* subZone;
    bool fatal;
};

class FavouriteEmptyList : public ::testing::TestWithParam<EmptyListCase> {};

// Only "tarvo" may have no favourites at all; there no default is chosen either.
TEST_P(FavouriteEmptyList, EndsTheApplicationOutsideTarvo) {
    const EmptyListCase& c = GetParam();
    // The fixture is built in the body because the subzone comes from the parameter. The document
    // does have a default list, but an empty one, and the new folder holds no user favourites, so
    // the load ends with nothing from either source.
    FavouriteManagerFixture f("<favorite-list name=\"Default\"/>", QString::fromLatin1(c.subZone));
    f.manager->loadFavourites();
    EXPECT_EQ(f.manager->countOfFavourites(), 0);
    // This stops the test on a wrong count, so that reading fatal[0] below is not out of range.
    ASSERT_EQ(f.alerts.fatal.size(), c.fatal ? 1u : 0u);
    if (c.fatal) {
        EXPECT_EQ(f.alerts.fatal[0].domain, Error::kPultaroErrorDomain);
        EXPECT_EQ(f.alerts.fatal[0].code, 80);
        // Texts are compared by key throughout this suite, because the fixture gives the manager a
        // translation function that returns the key it is asked for.
        EXPECT_EQ(f.alerts.fatal[0].localizedDescription(), "error.no.favourites.title");
    }
    EXPECT_EQ(f.defaultString(KVDefaultFavouriteIDKey), "<unset>");
}

// The generator turns the name field into part of the test's name. googletest wants such names
// unique and without spaces or punctuation, so a new row needs a plain word here.
INSTANTIATE_TEST_SUITE_P(Table, FavouriteEmptyList,
                         ::testing::Values(EmptyListCase{"Mexico", "mx", true}, EmptyListCase{"Tarvo", "tarvo", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- names

struct UniqueNameCase {
    const char* name;
    // Must hold at least one name, since the test also asks about the favourite at index 0 and
    // compares with the front of this list.
    QStringList present;
    QString wanted;
    QString unique;
};

class FavouriteUniqueName : public ::testing::TestWithParam<UniqueNameCase> {};

// The number is appended to the whole wanted name, starting from 1. With N, N 1 and N 2 present, N
// tries its way up to N 3. With N and N 2 present it gets N 1. A wanted N 1 that is taken becomes
// N 1 1, because its own number counts as part of the name.
TEST_P(FavouriteUniqueName, TakesTheSmallestFreeNumber) {
    const UniqueNameCase& c = GetParam();
    FavouriteManagerFixture f("<favorite-list name=\"Default\"/>", QStringLiteral("tarvo"));
    for (const QString& name : c.present) {
        auto favourite = std::make_shared<KVSystemFavourite>(name);
        // Nothing is loaded in this test, so the list holds just these favourites. Inserting at
        // the current count appends, which keeps the first given name at index 0 for the last
        // check.
        f.manager->insertObjectInFavouritesAtIndex(favourite, f.manager->countOfFavourites());
    }
    // The newcomer stays outside the list. Both questions compare it with the listed favourites,
    // and its name counts as unique exactly when the proposed name equals the wanted one.
    KVUserDefinedFavourite newcomer;
    newcomer.setName(c.wanted);
    EXPECT_EQ(f.manager->uniqueNameForFavourite(newcomer), c.unique);
    EXPECT_EQ(f.manager->isUniqueTheNameOfFavourite(newcomer), c.unique == c.wanted);
    // A favourite in the list does not clash with itself.
    EXPECT_EQ(f.manager->uniqueNameForFavourite(*f.manager->objectInFavouritesAtIndex(0)), c.present.front());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FavouriteUniqueName,
    ::testing::Values(UniqueNameCase{"Free", {"N"}, "M", "M"},
                      UniqueNameCase{"NextAfterTwo", {"N", "N 1", "N 2"}, "N", "N 3"},
                      UniqueNameCase{"NumberedNameGetsItsOwnNumber", {"N", "N 1", "N 2"}, "N 1", "N 1 1"},
                      UniqueNameCase{"GapIsFilled", {"N", "N 2"}, "N", "N 1"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- making and removing

TEST_F(FavouriteManagerTest, ANewFavouriteStartsFromTheTemplateEmptiedAndNamedUniquely) {
    manager->loadFavourites();
    KVUserDefinedFavourite* first = manager->createNewUserDefinedFavourite();
    KVUserDefinedFavourite* second = manager->createNewUserDefinedFavourite();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), "NewFavoriteName");
    EXPECT_EQ(second->name(), "NewFavoriteName 1");
    EXPECT_EQ(manager->lastobjectInFavourites(), second);
    const KVSubFavourite* sub = first->subFavourite();
    EXPECT_EQ(sub->url(), "");
    EXPECT_EQ(sub->urlOrFile(), "");
    EXPECT_EQ(sub->type(), KVFavouriteTypeWeb);
    EXPECT_FALSE(sub->useConnection());
    EXPECT_FALSE(first->sendUserData());
    EXPECT_EQ(sub->connectionName(), "Internet") << "the template's connection stays";
    EXPECT_TRUE(storedNames().isEmpty()) << "nothing reaches the store before a save";

    // This document has a default user but no favourite list, so there is no template to copy. The
    // call answers null and adds nothing, and callers have to expect that.
    FavouriteManagerFixture noTemplate("<user-profile name=\"default\"/>", QStringLiteral("tarvo"));
    EXPECT_EQ(noTemplate.manager->createNewUserDefinedFavourite(), nullptr);
    EXPECT_EQ(noTemplate.manager->countOfFavourites(), 0);
}

TEST_F(FavouriteManagerTest, ARemovedUserFavouriteLeavesTheStoreAtTheNextSave) {
    manager->loadFavourites();
    addUserFavourite(QStringLiteral("Uno"));
    KVFavourite* two = addUserFavourite(QStringLiteral("Dos"));
    // Removal takes effect in two steps: the list loses the favourite at once, while its row stays
    // until save(). Ending the application in between would bring Dos back at the next start.
    manager->removeFavourite(two);
    EXPECT_EQ(names(), (QStringList{"Portal", "Cuenta", "Uno"}));
    EXPECT_EQ(storedNames(), (QStringList{"Uno", "Dos"}));
    ASSERT_TRUE(manager->save());
    EXPECT_EQ(storedNames(), QStringList{"Uno"});

    // Operator favourites are read afresh from the regional document at each load, so removing one
    // does not last: Portal is back after the restart.
    manager->removeFavourite(manager->objectInFavouritesAtIndex(0));  // an operator one leaves the list only
    ASSERT_TRUE(manager->save());
    restart();
    manager->loadFavourites();
    EXPECT_EQ(names(), (QStringList{"Portal", "Cuenta", "Uno"}));
}

// ---- importing

TEST_F(FavouriteManagerTest, AnImportAnswersTheFavouriteItAdded) {
    manager->loadFavourites();
    const QString file = path("in.kova");
    // The name is written with blanks around it, and the import is expected to trim them before
    // the favourite is listed.
    writeText(file, exchangeFile(favouriteXml("  Importado ", "https://in.example/", "Otra")));
    const FavouriteImport imported = manager->createNewUserDefinedFavouriteFromFile(file);
    ASSERT_EQ(imported.outcome, FavouriteImport::Outcome::Imported);
    EXPECT_EQ(imported.favourite, manager->lastobjectInFavourites());
    EXPECT_EQ(imported.favourite->name(), "Importado");
    EXPECT_TRUE(imported.favourite->isUserDefined());
    EXPECT_EQ(imported.favourite->subFavourite()->connectionName(), "Otra");
    EXPECT_TRUE(alerts.alerts.empty());
}

struct ClashCase {
    const char* name;
    const char* clashingName;
    // Index into the buttons the alert shows. In the user-name cases 0 is ca.cancelar and 1 is the
    // replace button; an operator name offers just OK, since those favourites cannot be replaced
    // by an import.
    int answer;
    QStringList buttons;
    FavouriteImport::Outcome outcome;
    QStringList namesAfter;
    QString urlOfTheName;  // the url the favourite of that name has afterwards
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class FavouriteImportClash : public FavouriteManagerTest, public ::testing::WithParamInterface<ClashCase> {};

// A name clash asks; whatever the user keeps, the other favourite's data is
// never what the import answers.
TEST_P(FavouriteImportClash, AsksAndKeepsOrReplaces) {
    const ClashCase& c = GetParam();
    manager->loadFavourites();
    addUserFavourite(QStringLiteral("Mío"), QStringLiteral("https://old.example/"));
    // The import asks and reads the answer within a single call, so the answer has to be in place
    // before it.
    alerts.answer = c.answer;
    const QString file = path("clash.kova");
    writeText(file, exchangeFile(favouriteXml(c.clashingName, "https://new.example/")));

    const FavouriteImport imported = manager->createNewUserDefinedFavouriteFromFile(file);
    EXPECT_EQ(imported.outcome, c.outcome);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, "error.name.file.favourite");
    EXPECT_EQ(alerts.alerts[0].buttons, c.buttons);
    EXPECT_EQ(names(), c.namesAfter);
    // Looked up by name because the import's own result is null when the user keeps the old
    // favourite. The name goes through fromUtf8 for the accent in Mío.
    EXPECT_EQ(manager->favouriteFromName(QString::fromUtf8(c.clashingName))->subFavourite()->url(), c.urlOfTheName);
    if (c.outcome == FavouriteImport::Outcome::Imported)
        EXPECT_EQ(imported.favourite, manager->lastobjectInFavourites());
    else
        EXPECT_EQ(imported.favourite, nullptr);

    // After a save and a restart the list comes from the store, which shows that a replaced
    // favourite is gone there too and does not come back as a second Mío.
    ASSERT_TRUE(manager->save());
    restart();
    manager->loadFavourites();
    EXPECT_EQ(names(), c.namesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FavouriteImportClash,
    ::testing::Values(ClashCase{"OperatorName", "Portal", 0, {"OK"}, FavouriteImport::Outcome::NotImported,
                                {"Portal", "Cuenta", "Mío"}, "https://a.example/"},
                      ClashCase{"UserNameReplaced", "Mío", 1, {"ca.cancelar", "favorites.import.button.replace"},
                                FavouriteImport::Outcome::Imported, {"Portal", "Cuenta", "Mío"},
                                "https://new.example/"},
                      // The first button is what Return, or an alert no one can answer, chooses.
                      ClashCase{"UserNameKeptByTheDefaultButton", "Mío", 0,
                                {"ca.cancelar", "favorites.import.button.replace"},
                                FavouriteImport::Outcome::NotImported, {"Portal", "Cuenta", "Mío"},
                                "https://old.example/"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FavouriteManagerTest, ARefusedFileChangesNothingAndTheShellRoadSaysWhy) {
    manager->loadFavourites();
    addUserFavourite(QStringLiteral("Mío"));
    const QString file = path("bad.kova");
    writeText(file, exchangeFile("<favorite><name>Sin conexión</name><url/><file/><use-connection>0</use-connection>"
                                 "</favorite>"));
    // This road reports through its return value: the outcome is Refused and problem holds the
    // reason. It shows the user nothing, as the single error counted after the second call proves.
    const FavouriteImport refused = manager->createNewUserDefinedFavouriteFromFile(file);
    EXPECT_EQ(refused.outcome, FavouriteImport::Outcome::Refused);
    EXPECT_FALSE(refused.problem.isEmpty());

    // The same file by the shell road. The caller gets just false, and the reason goes to the user
    // as an error alert.
    EXPECT_FALSE(manager->importFavouriteDocument(file));
    ASSERT_EQ(alerts.errors.size(), 1u);
    EXPECT_EQ(alerts.errors[0].domain, Error::kKOVAErrorDomain);
    EXPECT_EQ(alerts.errors[0].code, 350);
    EXPECT_EQ(alerts.errors[0].localizedDescription(), "error.invalid.format.file.favourite.name.title");
    EXPECT_EQ(names(), (QStringList{"Portal", "Cuenta", "Mío"}));
    EXPECT_EQ(storedNames(), QStringList{"Mío"});
}

TEST_F(FavouriteManagerTest, TheShellRoadStoresWhatItImports) {
    manager->loadFavourites();
    const QString file = path("in.kova");
    writeText(file, exchangeFile(favouriteXml("Importado")));
    EXPECT_TRUE(manager->importFavouriteDocument(file));
    // No save() is called by the test: importFavouriteDocument() stores the favourite itself,
    // unlike creating one through the manager.
    EXPECT_EQ(storedNames(), QStringList{"Importado"});
    EXPECT_TRUE(alerts.errors.empty());
}

TEST_F(FavouriteManagerTest, TheShellRoadAnswersFalseAndShowsItsOwnTextWhenTheSaveFails) {
    manager->loadFavourites();
    // The tables are dropped after loading, so that the load succeeds and the failure comes from
    // the save inside the import. The file is valid, which keeps this apart from a refused format:
    // code KVFavouriteSaveErrorCode here, 350 there.
    objectstore::Database* db = coreData->managedObjectContext().database(KVFavouritesConfigurationName.toStdString());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("DROP TABLE SubFavourite; DROP TABLE Favourite;"));  // every write now fails
    const QString file = path("in.kova");
    writeText(file, exchangeFile(favouriteXml("Importado")));

    EXPECT_FALSE(manager->importFavouriteDocument(file));
    ASSERT_EQ(alerts.errors.size(), 1u);
    EXPECT_EQ(alerts.errors[0].domain, Error::kPultaroErrorDomain);
    EXPECT_EQ(alerts.errors[0].code, KVFavouriteSaveErrorCode);
    EXPECT_EQ(alerts.errors[0].localizedDescription(), "error.save.favourites.title");
    EXPECT_EQ(alerts.errors[0].localizedRecoverySuggestion(), "favorites.window.error.not.saved.msg")
        << "the store's own words are not for the user";
    // The favourite enters the list before the save and is not taken out again when that fails, so
    // a false answer does not mean the list is unchanged.
    EXPECT_TRUE(names().contains("Importado")) << "kept in the list until the application ends";
}

// A favourites file from anyone must not make a launch run a program or a
// launcher, nor open a path that depends on the folder the application runs
// in, nor hand the desktop an address of a kind a launch never opens.
TEST_F(FavouriteManagerTest, AnImportThatWouldOpenAnythingButADocumentOrAWebPageIsRefused) {
    const TargetFiles files(*this);
    const QString programUrl = QUrl::fromLocalFile(files.program).toString();

    struct Case {
        const char* what;
        QString file;
        QString url;
        bool imported;
    };
    // The rows are built inside the test because many paths depend on the temporary folder. A row
    // fills in file, url or both. The last one has an acceptable web address but a program as its
    // file and is still refused, so both fields are checked whatever the type says.
    const Case cases[] = {
        {"a web favourite", "", "https://in.example/", true},
        {"a document by its absolute path", files.document, "", true},
        {"a picture whose content is not known", files.picture, "", true},
        {"a link to a link to a document", files.linkToLinkToDocument, "", true},
        {"a file: address of a document", "", QUrl::fromLocalFile(files.document).toString(), true},
        {"a document not there yet", "/home/usuario/Documentos/nuevo.pdf", "", false},
        {"a folder", files.folder, "", false},
        {"a relative path", "tarifas.pdf", "", false},
        {"a path from the home folder", "~/tarifas.pdf", "", false},
        {"a launcher", files.launcher, "", false},
        {"a launcher in capitals", "/tmp/APP.DESKTOP", "", false},
        {"a program", files.program, "", false},
        {"a Windows program that is not executable here", files.windowsProgram, "", false},
        {"a script by its content, named as text", files.scriptNamedAsText, "", false},
        {"a launcher by its content, named as text", files.launcherNamedAsText, "", false},
        {"a link to a program", files.linkToProgram, "", false},
        {"a link to a link to a launcher", files.linkToLinkToLauncher, "", false},
        {"a file: address of a program", "", programUrl, false},
        {"a file: address of a program in capitals", "", "FILE://" + files.program, false},
        {"a file: address of a launcher, encoded", "", "file:///usr/share/applications/app%2Edesktop", false},
        {"a relative file: address", "", "file:tool", false},
        {"a script address", "", "javascript:alert(document.cookie)", false},
        {"a network share address", "", "smb://servidor/compartido/tarifas.pdf", false},
        {"a web address with a program for a file", files.program, "https://in.example/", false},
    };
    manager->loadFavourites();
    const QStringList before = names();
    const QString file = path("in.kova");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The type follows the row: 1 when there is no url, otherwise 0. The element has no
        // show-as-service, and rows are imported all the same, so that element is not required.
        writeText(file, exchangeFile("<favorite><name>Destino</name><type>" + std::string(c.url.isEmpty() ? "1" : "0") +
                                     "</type><url>" + c.url.toStdString() + "</url><file>" + c.file.toStdString() +
                                     "</file><use-connection>0</use-connection><connection-name/></favorite>"));
        const FavouriteImport imported = manager->createNewUserDefinedFavouriteFromFile(file);
        if (c.imported) {
            ASSERT_EQ(imported.outcome, FavouriteImport::Outcome::Imported);
            // Every row uses the name Destino. Without this removal the next import would clash
            // with it and raise a question, and the comparison with the list from before the loop
            // would fail.
            manager->removeFavourite(imported.favourite);
        } else {
            EXPECT_EQ(imported.outcome, FavouriteImport::Outcome::Refused);
            // The reason must name what was refused. A row with a file expects its path in the
            // text, for example tarifas.pdf; a row with just a url expects the word address. The
            // last row has both and must name the file.
            EXPECT_TRUE(imported.problem.contains(c.file.isEmpty() ? QStringLiteral("address") : c.file))
                << imported.problem.toStdString();
        }
        EXPECT_EQ(names(), before);
    }
    EXPECT_TRUE(alerts.alerts.empty());
}

// ---- updates

TEST_F(FavouriteManagerTest, AnUpdatePutsTheUsersFirstThenItsOwnInFileOrder) {
    manager->loadFavourites();
    addUserFavourite(QStringLiteral("Mío"));
    writeUpdate(favouriteXml("Nuevo B") + favouriteXml("Nuevo A"));
    // The manager handles the update during this call, so the checks can follow directly. Portal
    // and Cuenta are dropped, the user's Mío stays and moves to the front, and the update's
    // favourites are appended.
    notifications.post(KVNewUpdateFavoritoAvailableNotification);

    EXPECT_EQ(names(), (QStringList{"Mío", "Nuevo B", "Nuevo A"}));
    EXPECT_EQ(defaultString(KVRSSDidFavoriteUpdateKey), "true");
    EXPECT_EQ(posted, QStringList{KVFavouritesDidLoadNotification});

    // The next start reads the update again instead of the regional list.
    restart();
    // The flag and the file path in the defaults outlive the restart and send the load to the
    // update file. A load puts operator favourites first, so the order differs from the one right
    // after the update, where the user's came first.
    manager->loadFavourites();
    EXPECT_EQ(names(), (QStringList{"Nuevo B", "Nuevo A", "Mío"}));
}

// A downloaded update is outside input like an exchange file: its favourites
// pass the same target check, and none signs on with the user's data.
TEST_F(FavouriteManagerTest, AnUpdateLeavesOutWhatAnImportRefusesAndNeverSignsOn) {
    const TargetFiles files(*this);
    manager->loadFavourites();
    const std::string fileFavourite = "<favorite userdata=\"1\"><name>Folleto</name><type>1</type><url/><file>" +
                                      files.document.toStdString() +
                                      "</file><use-connection>0</use-connection><connection-name/></favorite>";
    // Of the five favourites two remain. Folleto opens a real document and is kept, so being a
    // file favourite is no reason for refusal; Lanzador reaches a launcher through two links and
    // is left out. Both survivors ask for userdata, and the loop below expects that request to be
    // dropped.
    writeUpdate(favouriteXml("Portal nuevo", "https://portal.example/", "Internet", " userdata=\"1\"") +
                favouriteXml("Guion", "javascript:alert(1)") + favouriteXml("Recurso", "smb://servidor/x") +
                "<favorite><name>Lanzador</name><type>1</type><url/><file>" + files.linkToLinkToLauncher.toStdString() +
                "</file><use-connection>0</use-connection><connection-name/></favorite>" + fileFavourite);
    notifications.post(KVNewUpdateFavoritoAvailableNotification);

    EXPECT_EQ(names(), (QStringList{"Portal nuevo", "Folleto"}));
    for (const auto& favourite : manager->favourites()) {
        SCOPED_TRACE(favourite->name().toStdString());
        EXPECT_FALSE(favourite->sendUserData());
    }

    // An update whose every favourite is refused leaves the regional ones.
    writeUpdate(favouriteXml("Guion", "javascript:alert(1)"));
    // The earlier update's Portal nuevo and Folleto do not stay either. The file parses, so the
    // update counts, and with nothing usable in it the regional list takes their place.
    notifications.post(KVNewUpdateFavoritoAvailableNotification);
    EXPECT_EQ(names(), (QStringList{"Portal", "Cuenta"}));
}

struct UpdateCase {
    const char* name;
    std::string fileText;  // nothing written for "<none>"
    QStringList namesAfter;
    // The flag as text: true once an update was taken, or <unset> when the manager left it alone.
    std::string didUpdate;
};

class FavouriteUpdateFallback : public FavouriteManagerTest, public ::testing::WithParamInterface<UpdateCase> {};

// After an update "Anterior" stands for the previous operator favourites.
TEST_P(FavouriteUpdateFallback, KeepsOrRestoresOperatorFavourites) {
    const UpdateCase& c = GetParam();
    // The flag is not set yet, so the load that follows reads the regional list, and the
    // notification then swaps it for Anterior. Mío is added afterwards, which is why it stands
    // last.
    writeUpdate(favouriteXml("Anterior"));
    manager->loadFavourites();
    notifications.post(KVNewUpdateFavoritoAvailableNotification);
    addUserFavourite(QStringLiteral("Mío"));
    ASSERT_EQ(names(), (QStringList{"Anterior", "Mío"}));
    // The first update set this flag. Removing it makes the final check speak for the second
    // update alone.
    defaults.remove(KVRSSDidFavoriteUpdateKey.toStdString());
    posted.clear();

    const QString file = path("update.xml");
    // Written over the same update.xml that writeUpdate() recorded, so the path in the defaults
    // still holds and no helper is needed.
    writeText(file, c.fileText);
    notifications.post(KVNewUpdateFavoritoAvailableNotification);
    EXPECT_EQ(names(), c.namesAfter);
    EXPECT_EQ(defaultString(KVRSSDidFavoriteUpdateKey), c.didUpdate);
}

// A file that parses replaces the operator favourites even when it holds none, and then the
// regional ones step in: Mío, Portal, Cuenta. One that does not parse changes nothing, so Anterior
// keeps its place before Mío. The third row also shows that the root element's name does not
// matter.
INSTANTIATE_TEST_SUITE_P(
    Table, FavouriteUpdateFallback,
    ::testing::Values(
        UpdateCase{"EmptyUpdateFallsBackToRegional", "<favorites-update/>", {"Mío", "Portal", "Cuenta"}, "true"},
        UpdateCase{"UnparsableUpdateKeepsThePrevious", "<favorites-update><favorite>", {"Anterior", "Mío"}, "<unset>"},
        UpdateCase{"HalfFavouriteIsLeftOut",
                   "<u>" + favouriteXml("Completo") + "<favorite><name>Medio</name><url/></favorite></u>",
                   {"Mío", "Completo"}, "true"}),
    [](const auto& test) { return std::string(test.param.name); });

// At start-up an update file that cannot be read leaves the regional favourites in its place.
TEST_F(FavouriteManagerTest, AStartWithAnUnreadableUpdateUsesTheRegionalFavourites) {
    // Flag and path must be set before the load, since together they make it turn to the update
    // file. A running application would keep its previous favourites here; at start there are
    // none, so the regional list is used and the empty-list error is not raised.
    defaults.set(KVRSSDidFavoriteUpdateKey.toStdString(), "true");
    writeText(path("update.xml"), "garbage");
    defaults.set(KVRSSFavoriteUpdateFileKey.toStdString(), path("update.xml").toStdString());
    manager->loadFavourites();
    EXPECT_EQ(names(), (QStringList{"Portal", "Cuenta"}));
    EXPECT_TRUE(alerts.fatal.empty());
}

}  // namespace
