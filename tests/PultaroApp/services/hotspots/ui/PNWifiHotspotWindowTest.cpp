// The hotspot finder as the user meets it: nothing listed until a search,
// the search and quick find reaching the catalog, the narrowing pop-ups, the
// "gb" postcode field, the loading panel that never holds the interface, the
// plan requests through the mobility plan's path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "PultaroApp/services/hotspots/ui/HotspotResultsList.h"
#include "PultaroApp/services/hotspots/ui/PNWifiHotspotController.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/PultaroApp/services/hotspots/ui/FakeHotspotsCatalog.h"
#include "tests/PultaroApp/services/planmanager/FakeModemUssd.h"

namespace {

using pn::hotspots::HotspotRow;

// Returns the key as its own text, so the tests compare keys and do not depend on a language.
QString key(const QString& k) { return k; }

// Takes the zip code last, but the row holds it fourth, before city, state and type. The two fixed
// values are the same in each row, as no test here tells rows apart by them.
HotspotRow row(const char* name, const char* city, const char* state, const char* type, const char* zipcode) {
    return {QString::fromUtf8(name), QStringLiteral("Calle 1"), QStringLiteral("Norvane"), QString::fromUtf8(zipcode),
            QString::fromUtf8(city),  QString::fromUtf8(state),  QString::fromUtf8(type)};
}

// Stored in no particular order of city.
std::vector<HotspotRow> mexicanHotspots() {
    // Two states, three cities, four types and five zip codes. With the catch-all entry added,
    // full pop-ups hold 3, 4, 5 and 6 entries, and the counts in the tests below rest on this.
    return {row("Hotel Minerva", "Zapopan", "Jalisco", "Hotel", "45000"),
            row("Café Central", "Ciudad de México", "CDMX", "Café", "06050"),
            row("Aeropuerto GDL", "Guadalajara", "Jalisco", "Aeropuerto", "45659"),
            row("Café Tacuba", "Ciudad de México", "CDMX", "Café", "06000"),
            row("Biblioteca Central", "Guadalajara", "Jalisco", "Biblioteca", "44100")};
}

class HotspotFinderTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "hotspot_finder_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        // The plan request test expects another title on the progress panel, so this text showing
        // up there would fail it.
        plan.setTitle(QStringLiteral("Pultaro - Zonas WiFi de Ostrada"));
    }
    // Builds the finder from the members as they stand, so a test sets the stored date, the
    // resources folder or the catalog's rows first. "gb" is paired with the kyrauk zone and any
    // other subzone with latam. A second call in the same test replaces the finder but keeps the
    // catalog and its record of searches.
    void makeFinder(const QString& subzone = QStringLiteral("mx"),
                    const QString& wifiurl = QStringLiteral("https://example.com/zonawifi")) {
        finder = std::make_unique<PNWifiHotspotController>(PNWifiHotspotController::Services{
            &catalog, defaults, notifications, &workspace, key,
            {subzone == QLatin1String("gb") ? QStringLiteral("kyrauk") : QStringLiteral("latam"), subzone,
             QStringLiteral("Pultaro"), wifiurl},
            resources, &plan});
    }
    template <typename T>
    T* part(const char* name) const {
        // Widgets are found by object name and type, so renaming one in the window breaks the
        // tests that use it. A name that is not found is recorded as a failure before null is
        // returned.
        T* found = finder->window()->findChild<T*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no " << name;
        return found;
    }
    // Includes the catch-all entry, which comes first.
    QStringList entries(const char* popUp) const {
        QStringList shown;
        auto* combo = part<QComboBox>(popUp);
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        return shown;
    }
    // What the user does picking an entry.
    void pick(const char* popUp, const QString& entry) {
        // Setting the index from code does not emit activated, which Qt keeps for the user's own
        // choice, so the signal is emitted by hand once the index is in place. A missing entry
        // ends this helper, but not the test that called it.
        auto* combo = part<QComboBox>(popUp);
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0) << qPrintable(entry);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Like a real press, click does nothing on a disabled button, so a test can also use it to
    // show that a request is refused.
    void press(const char* button) { part<QPushButton>(button)->click(); }
    QStringList listedNames() const {
        QStringList names;
        for (const HotspotRow& listed : finder->results().rows()) names << listed.name;
        return names;
    }
    // Page 0 holds the list and page 1 the text shown when nothing is found.
    int tab() const { return part<QStackedWidget>("hotspotsResult")->currentIndex(); }

    FakeHotspotsCatalog catalog{mexicanHotspots()};
    platform::FakeScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter notifications{scheduler};
    platform::RecordingWorkspace workspace;
    FakeModemUssd ussd;
    // Built from the scheduler, modem and workspace declared above it, so it has to stay below
    // them.
    PNMobilityPlanWindowController plan{{scheduler, ussd, workspace, key, QString(), {}}};
    QString resources;
    // Declared last so that it is destroyed first, while the catalog and the plan it points to
    // still exist.
    std::unique_ptr<PNWifiHotspotController> finder;
};

TEST_F(HotspotFinderTest, OpeningFillsThePopUpsAndListsNothingUntilASearch) {
    // With a date stored, the date line has something to show; the search test stores none and
    // finds the line hidden.
    defaults.set(KVDateHotSpotsKey.toStdString(), std::string("07/03/2011"));
    makeFinder();
    finder->showWindow();

    EXPECT_TRUE(finder->window()->isVisible());
    EXPECT_EQ(finder->window()->windowTitle(), QStringLiteral("Pultaro") + "latam.wifi.hotspots.title.coverage.list");
    EXPECT_EQ(entries("statePopUp"), (QStringList{"filter.all.masc", "CDMX", "Jalisco"}));
    EXPECT_EQ(entries("typePopUp"),
              (QStringList{"filter.all.masc", "Aeropuerto", "Biblioteca", "Café", "Hotel"}));
    EXPECT_EQ(entries("zipcodePopUp"), (QStringList{"filter.all.masc", "06000", "06050", "44100", "45000", "45659"}));
    EXPECT_EQ(finder->results().rowCount(), 0);
    // Filling the pop-ups reads the catalog's name lists, but no search may run before the user
    // asks for one.
    EXPECT_TRUE(catalog.searches.empty()) << "nothing is asked before a search";
    EXPECT_EQ(tab(), 0);
    EXPECT_EQ(part<QLabel>("date")->text(), QStringLiteral("wifi.hotspots.update.date"))
        << "the key stands for its format here";
    // The field is judged relative to its window, so the result does not depend on whether the
    // window itself is on screen.
    EXPECT_FALSE(part<QLineEdit>("zipcodetextfield")->isVisibleTo(finder->window()));
}

TEST_F(HotspotFinderTest, SearchingListsWhatTheCatalogFindsAndSaysWhenNothing) {
    makeFinder();
    finder->showWindow();

    press("searchButton");
    ASSERT_EQ(catalog.searches.size(), 1u);
    // The query counts as empty although it asks for the sort by city, so emptiness speaks of the
    // filters alone.
    EXPECT_TRUE(catalog.searches.back().isEmpty()) << "every pop-up at its catch-all entry";
    EXPECT_TRUE(catalog.searches.back().sortByCity);
    // The cities sort as Ciudad de México, Guadalajara, Zapopan. Within a city the stored order
    // stays, which puts Café Central before Café Tacuba and the airport before the library.
    EXPECT_EQ(listedNames(), (QStringList{"Café Central", "Café Tacuba", "Aeropuerto GDL", "Biblioteca Central",
                                          "Hotel Minerva"}));
    EXPECT_EQ(tab(), 0);

    // Typed without the accent, and still finds both cafés through the catalog's folding.
    part<QLineEdit>("nametextfield")->setText(QStringLiteral("cafe"));
    press("searchButton");
    EXPECT_EQ(catalog.searches.back().nameContains, QStringLiteral("cafe"));
    EXPECT_EQ(listedNames(), (QStringList{"Café Central", "Café Tacuba"}));

    // The name field still holds "cafe" and both cafés are in CDMX, so adding Jalisco leaves no
    // row and the window turns to its other page.
    pick("statePopUp", QStringLiteral("Jalisco"));
    press("searchButton");
    EXPECT_EQ(catalog.searches.back().state, QStringLiteral("Jalisco"));
    EXPECT_EQ(finder->results().rowCount(), 0);
    EXPECT_EQ(tab(), 1) << "nothing found";
    EXPECT_EQ(part<QLabel>("nothingFound")->text(), QStringLiteral("wifi.hotspots.not.found"));

    // Clears the name so that state and city are the filters left; otherwise "cafe" would go on
    // emptying the result.
    part<QLineEdit>("nametextfield")->clear();
    pick("cityPopUp", QStringLiteral("Guadalajara"));
    press("searchButton");
    EXPECT_EQ(catalog.searches.back().city, QStringLiteral("Guadalajara"));
    EXPECT_FALSE(catalog.searches.back().sortByCity) << "a chosen city keeps the stored order";
    EXPECT_EQ(listedNames(), (QStringList{"Aeropuerto GDL", "Biblioteca Central"}));
    // A search that finds rows must also turn back from the page the empty one left showing.
    EXPECT_EQ(tab(), 0);
    EXPECT_TRUE(finder->dateLineText().isEmpty()) << "no list date stored";
    EXPECT_TRUE(part<QLabel>("date")->isHidden());
}

TEST_F(HotspotFinderTest, QuickFindMatchesTheWholeNameAndResetsThePopUps) {
    makeFinder();
    finder->showWindow();
    // A state is picked first, to show that quick find neither sends it nor leaves it selected.
    pick("statePopUp", QStringLiteral("CDMX"));

    auto* name = part<QLineEdit>("nametextfield");
    name->setText(QStringLiteral("cafe*"));
    // Return in the name field runs quick find, which matches a pattern against the whole name;
    // the search button takes the same field as a contained text.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(catalog.searches.back().nameLike, QStringLiteral("cafe*"));
    EXPECT_FALSE(catalog.searches.back().state) << "quick find looks at the name alone";
    EXPECT_EQ(listedNames(), (QStringList{"Café Central", "Café Tacuba"}));
    EXPECT_EQ(part<QComboBox>("statePopUp")->currentIndex(), 0);
    // Three cities and the catch-all. Had the narrowing to CDMX stayed, there would be two
    // entries.
    EXPECT_EQ(entries("cityPopUp").size(), 4) << "the lists are whole again";

    // Two stored names end in "Central", but without a wildcard the text has to be the whole name,
    // so neither matches.
    name->setText(QStringLiteral("Central"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(tab(), 1) << "no name is exactly that";
}

TEST_F(HotspotFinderTest, ChoosingAStateOrACityNarrowsTheOtherPopUps) {
    makeFinder();
    finder->showWindow();

    // Three rows are in Jalisco, two in Guadalajara and one in Zapopan, each with its own zip
    // code. The city list's catch-all has a key of its own, "filter.all.fem".
    pick("statePopUp", QStringLiteral("Jalisco"));
    EXPECT_EQ(entries("cityPopUp"), (QStringList{"filter.all.fem", "Guadalajara", "Zapopan"}));
    EXPECT_EQ(entries("zipcodePopUp"), (QStringList{"filter.all.masc", "44100", "45000", "45659"}));

    pick("cityPopUp", QStringLiteral("Guadalajara"));
    // The last narrowing recorded is the one made for the zip codes, and it carries the city
    // together with the state picked before.
    EXPECT_EQ(catalog.narrowings.back().city, QStringLiteral("Guadalajara"));
    EXPECT_EQ(catalog.narrowings.back().state, QStringLiteral("Jalisco"));
    EXPECT_EQ(entries("zipcodePopUp"), (QStringList{"filter.all.masc", "44100", "45659"}));
    EXPECT_EQ(entries("cityPopUp"), (QStringList{"filter.all.fem", "Guadalajara", "Zapopan"}))
        << "the city list stays as the state made it";

    // Lifting the state drops the chosen city too: with Guadalajara still in force the zip codes
    // would show 3 entries, not 6.
    pick("statePopUp", QStringLiteral("filter.all.masc"));
    EXPECT_EQ(entries("cityPopUp").size(), 4) << "every city again";
    EXPECT_EQ(entries("zipcodePopUp").size(), 6);

    // The count is taken just before the pick, so that even one more request to the catalog for
    // cities or zip codes would show.
    const size_t asked = catalog.narrowings.size();
    pick("cityPopUp", QStringLiteral("filter.all.fem"));
    EXPECT_EQ(catalog.narrowings.size(), asked) << "nothing chosen: the zip codes keep their list";
}

TEST_F(HotspotFinderTest, ZipCodeIsTypedAndContainedInGbButChosenAndEqualElsewhere) {
    makeFinder();
    finder->showWindow();
    // A picked zip code has to be equal, so "06050" finds one café and not the one at "06000".
    pick("zipcodePopUp", QStringLiteral("06050"));
    press("searchButton");
    EXPECT_EQ(catalog.searches.back().zipEquals, QStringLiteral("06050"));
    EXPECT_FALSE(catalog.searches.back().zipContains);
    EXPECT_EQ(listedNames(), QStringList{"Café Central"});

    // The catalog goes on recording across both finders, so the checks below look at the latest
    // search.
    makeFinder(QStringLiteral("gb"));
    finder->showWindow();
    EXPECT_FALSE(part<QWidget>("provinceBox")->isVisibleTo(finder->window()));
    EXPECT_FALSE(part<QWidget>("zipcodePopUp")->isVisibleTo(finder->window()));
    EXPECT_EQ(part<QLabel>("cityText")->text(), QStringLiteral("wifi.hotspots.city.title"));
    auto* postcode = part<QLineEdit>("zipcodetextfield");
    EXPECT_TRUE(postcode->isVisibleTo(finder->window()));
    // Typed text has to be contained in the zip code: "060" is found in "06050" and "06000" and in
    // none of the other three. Return in this field starts an ordinary search, not quick find.
    postcode->setText(QStringLiteral("060"));
    QTest::keyClick(postcode, Qt::Key_Return);
    EXPECT_EQ(catalog.searches.back().zipContains, QStringLiteral("060"));
    EXPECT_FALSE(catalog.searches.back().zipEquals);
    EXPECT_EQ(listedNames(), (QStringList{"Café Central", "Café Tacuba"}));
}

TEST_F(HotspotFinderTest, WhileTheCatalogLoadsTheLoadingPanelShowsUntilTheLoadEnds) {
    // Set before the window is asked for, because that is when the finder chooses between the
    // loading panel and the window.
    catalog.loading = true;
    makeFinder();
    finder->showWindow();  // returns at once: nothing waits on the interface thread
    EXPECT_TRUE(finder->waitingForCatalog());
    EXPECT_TRUE(finder->loadingPanel()->isVisible());
    EXPECT_EQ(finder->loadingPanel()->findChild<QLabel*>(QStringLiteral("text_loadingHotSpots"))->text(),
              QStringLiteral("progress.message.hotspots"));
    EXPECT_FALSE(finder->window()->isVisible());
    // Asking again during the wait must not open the window over lists that are not loaded yet.
    finder->showWindow();  // a second press while it waits
    EXPECT_FALSE(finder->window()->isVisible());

    // The flag goes down before the notification, so a finder that asks the catalog on hearing it
    // learns that the load is over. The checks follow at once, with no scheduler run, so the
    // finder has to react within the post.
    catalog.loading = false;
    notifications.post(KVBindControlsNotification);
    EXPECT_FALSE(finder->waitingForCatalog());
    EXPECT_FALSE(finder->loadingPanel()->isVisible());
    EXPECT_TRUE(finder->window()->isVisible());
    EXPECT_EQ(entries("statePopUp").size(), 3);

    // An update: the window closes and lets go of the lists, which fill again at its end.
    catalog.loading = true;
    // The pop-ups must drop their entries here, down to the catch-all, as the rows behind them are
    // about to be replaced.
    notifications.post(KVFreeCoreDataObjectsNotification);
    EXPECT_FALSE(finder->window()->isVisible());
    EXPECT_EQ(entries("statePopUp"), QStringList{"filter.all.masc"});
    catalog.loading = false;
    // The same notification opened the window above because the user was waiting for it. Here
    // nobody is, so it fills the lists and leaves the window closed.
    notifications.post(KVBindControlsNotification);
    EXPECT_EQ(entries("statePopUp").size(), 3);
    EXPECT_FALSE(finder->window()->isVisible()) << "it opens again when the user asks";
}

TEST_F(HotspotFinderTest, ALoadingPanelClosedByTheUserDoesNotOpenTheWindowAtTheLoadsEnd) {
    catalog.loading = true;
    makeFinder();
    finder->showWindow();
    ASSERT_TRUE(finder->loadingPanel()->isVisible());
    // Escape closes the panel as the user would, and that has to end the wait as well as hide the
    // panel.
    QTest::keyClick(finder->loadingPanel(), Qt::Key_Escape);
    EXPECT_FALSE(finder->loadingPanel()->isVisible());
    EXPECT_FALSE(finder->waitingForCatalog());

    catalog.loading = false;
    notifications.post(KVBindControlsNotification);
    EXPECT_FALSE(finder->window()->isVisible());
    // The load is over by now, so the window opens directly with no panel first.
    finder->showWindow();  // asked again: it opens
    EXPECT_TRUE(finder->window()->isVisible());
}

TEST_F(HotspotFinderTest, ThePlanRequestsGoThroughTheModemWithProgressAndAnswer) {
    makeFinder();
    finder->showWindow();
    // A request shows the progress panel and locks the other plan buttons until the modem answers.
    press("requestSessionKeyButton");
    EXPECT_EQ(ussd.planRequests, std::vector<pn::MobilityPlanRequest>{pn::MobilityPlanRequest::SessionKey});
    EXPECT_TRUE(finder->progressPanel()->isVisible());
    EXPECT_EQ(finder->progressPanel()->windowTitle(), QStringLiteral("Pultaro - Requesting Password"));
    EXPECT_FALSE(part<QPushButton>("activateSessionButton")->isEnabled()) << "one request at a time";

    // The answer ends the request: the progress panel goes away and the response window shows the
    // modem's text unchanged.
    ussd.answerPlan(QStringLiteral("Clave: 4711"));
    EXPECT_FALSE(finder->progressPanel()->isVisible());
    ASSERT_TRUE(finder->responseWindow()->isVisible());
    EXPECT_EQ(finder->responseWindow()->findChild<QLabel*>(QStringLiteral("responseField"))->text(),
              QStringLiteral("Clave: 4711"));
    finder->responseWindow()->findChild<QPushButton*>(QStringLiteral("closeResponseButton"))->click();
    EXPECT_FALSE(finder->responseWindow()->isVisible());

    press("activateSessionButton");
    // Its button is disabled while the activation runs, so the press has no effect, and the list
    // of requests checked below holds no third entry.
    press("requestSessionStatusButton");  // refused while the first runs
    // An empty answer still opens the response window, with the text for a bad response in place
    // of a blank one.
    ussd.answerPlan(QString());
    EXPECT_EQ(finder->responseWindow()->findChild<QLabel*>(QStringLiteral("responseField"))->text(),
              QStringLiteral("error.ussd.bad.response"));
    EXPECT_EQ(ussd.planRequests, (std::vector<pn::MobilityPlanRequest>{pn::MobilityPlanRequest::SessionKey,
                                                                      pn::MobilityPlanRequest::ActivateSession}));
    finder->closeResponseWindow();

    // Losing the modem is noticed when the window is shown again, so showWindow is called before
    // the button is checked.
    ussd.modem = false;
    finder->showWindow();
    EXPECT_FALSE(part<QPushButton>("requestSessionStatusButton")->isEnabled()) << "no modem, no requests";
}

TEST_F(HotspotFinderTest, TheCoverageNoteLinksOnlyAWebAddress) {
    // The http and https addresses give a link. An empty address, a script or a local file must
    // leave the note hidden, so that nothing of that kind can be opened from it.
    const struct {
        const char* wifiurl;
        bool shown;
    } cases[] = {{"https://example.com/zonawifi", true}, {"http://example.com/zonawifi", true},
                 {"", false},  {"javascript:alert(1)", false}, {"file:///etc/passwd", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wifiurl);
        makeFinder(QStringLiteral("mx"), QString::fromUtf8(c.wifiurl));
        finder->showWindow();
        auto* note = part<QLabel>("webNote");
        EXPECT_EQ(note->isVisibleTo(finder->window()), c.shown);
        if (c.shown) {
            EXPECT_TRUE(note->text().contains(QStringLiteral("wifi.hotspots.visit.page.coverage.wifi")));
            // Stands for the user's click on the link; the address has to reach the workspace,
            // which records it and opens no browser.
            emit note->linkActivated(QString::fromUtf8(c.wifiurl));
            EXPECT_EQ(workspace.openedUrls().back(), QUrl(QString::fromUtf8(c.wifiurl)));
        }
    }
}

TEST_F(HotspotFinderTest, HelpOpensTheWifiAreasOfItsPageWhenThePageIsThere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Set before the finder is built, since the folder is one of the services it is given.
    resources = folder.path();
    makeFinder();
    finder->showWindow();
    press("es_help_button");
    EXPECT_TRUE(workspace.openedUrls().isEmpty()) << "no help page: nothing opens";

    // The strings' key stands for the help folder's name here.
    ASSERT_TRUE(QDir(resources).mkpath(QStringLiteral("file.window.help")));
    // An empty file is enough, because the test needs the page to exist and not to have any
    // content.
    QFile page(resources + QStringLiteral("/file.window.help/kova_050.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    press("es_help_button");
    // Exactly one address: the first press, made without the page, must have added none.
    ASSERT_EQ(workspace.openedUrls().size(), 1);
    const QUrl opened = workspace.openedUrls().front();
    EXPECT_TRUE(opened.isLocalFile());
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("/file.window.help/kova_050.htm")));
    // The fragment is checked on its own because toLocalFile leaves it out of the path.
    EXPECT_EQ(opened.fragment(), QStringLiteral("wifi_areas"));
}

// Dark text pixels in the first row's name line: the results are drawn, not only counted.
TEST_F(HotspotFinderTest, AListedHotspotIsDrawnWithItsNameInTheFirstLine) {
    makeFinder();
    finder->showWindow();
    auto* list = part<QListView>("hotspotColumn");
    // Counts pixels with a gray value under 100 in the left half of one text line, starting at y =
    // 4. With a line height of 16 that covers y from 4 to 19, and the bound on the image's height
    // keeps it from reading outside a short one.
    const auto darkPixelsInFirstLine = [list] {
        QCoreApplication::processEvents();  // the list lays its rows out on its next turn
        const QImage shot = list->viewport()->grab().toImage();
        const int lineHeight = list->fontMetrics().height();
        int dark = 0;
        for (int y = 4; y < 4 + lineHeight && y < shot.height(); ++y)
            for (int x = 0; x < shot.width() / 2; ++x)
                if (qGray(shot.pixel(x, y)) < 100) ++dark;
        return dark;
    };
    // The empty list gives zero, so the dark pixels counted after the search come from the drawn
    // row and not from the background.
    EXPECT_EQ(darkPixelsInFirstLine(), 0) << "nothing listed yet";
    press("searchButton");
    EXPECT_GT(darkPixelsInFirstLine(), 20);
    // The height is compared with the list's own font, so the check holds whatever font the
    // machine has.
    const QSize rowSize = list->sizeHintForIndex(list->model()->index(0, 0));
    EXPECT_GE(rowSize.height(), 4 * list->fontMetrics().height()) << "four lines a row";
}

// With no list installed a search cannot find anything: the window says why
// instead of asking the user to change the search.
TEST_F(HotspotFinderTest, WithNoListInstalledTheEmptyResultSaysSo) {
    // Replaces the rows in place before the finder is built, so the object keeps the address the
    // finder is given.
    catalog = FakeHotspotsCatalog{};
    makeFinder();
    finder->showWindow();
    press("searchButton");
    // The page is the same as for a search without a match; the text alone tells an empty catalog
    // from a filter that was too narrow.
    EXPECT_EQ(tab(), 1);
    EXPECT_EQ(part<QLabel>("nothingFound")->text(), QStringLiteral("wifi.hotspots.no.list"));
}

}  // namespace
