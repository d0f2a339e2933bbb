/*
 * Builds a hotspot search window in code and runs it against a catalog that can be missing or busy
 * loading. The pop-ups and text fields are gathered into a FinderChoice, turned into a query, and
 * the catalog's rows go into one results model that the list view shows. Changing the state or
 * city refills the dependent pop-ups from the catalog. Two notifications bracket a catalog load:
 * one empties and hides the window, the other refills it or completes an opening that was put off.
 * The plan buttons pass their clicks to the plan controller and are enabled by its state.
 */
#include "PultaroApp/services/hotspots/ui/PNWifiHotspotController.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <variant>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/services/ServiceAddress.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "PultaroApp/services/hotspots/ui/HotspotResultsList.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/mobilityplan/ui/MobilityPlanRequestPanels.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/views/ZoneBanner.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

using pn::hotspots::FinderChoice;
using pn::hotspots::HotspotQuery;

namespace {

// The search column keeps this width whatever the window's size; the results column takes the
// rest.
constexpr int kSearchColumnWidth = 250;
constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 560;

// The values are page indexes of hotspotsResult_, so they must match the order in which
// buildWindow adds the two pages.
enum ResultTab { kListTab = 0, kNothingFoundTab = 1 };

// Relies on fillPopUp putting the catch-all entry at index 0. Index 0 and the -1 of an empty
// pop-up both mean "no choice"; index 2 gives the text of the second real entry.
std::optional<QString> chosen(const QComboBox* popUp) {
    if (!popUp || popUp->currentIndex() <= 0) return std::nullopt;
    return popUp->currentText();
}

// The coverage page, when the region gives a web address.
std::optional<QUrl> coverageUrl(const QString& wifiurl) {
    if (wifiurl.trimmed().isEmpty()) return std::nullopt;
    const auto address = pn::services::serviceAddress(wifiurl);
    // The address is a variant; get_if gives null when it holds something other than a QUrl, and
    // then no link is shown.
    const QUrl* url = std::get_if<QUrl>(&address);
    if (!url) return std::nullopt;
    const QString scheme = url->scheme().toLower();
    // Only web pages are offered: an address with the scheme "file" or "mailto" gives no link.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return *url;
}

// Picks up a modem plugged in while the finder was in the background.
class ActivationWatch final : public QObject {
  public:
    ActivationWatch(QObject* parent, std::function<void()> activated)
        : QObject(parent), activated_(std::move(activated)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is only observed. The base class returns false, so the window still handles
        // the activation itself.
        if (event->type() == QEvent::WindowActivate) activated_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> activated_;
};

}  // namespace

// The order of the steps matters. The look and the results model come first because buildWindow
// reads both, the panels need window_ as their parent, and configureRegion and followPlan work on
// widgets and panels that must already exist. The parameter has been moved from, so the body reads
// services_ alone.
PNWifiHotspotController::PNWifiHotspotController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    look_ = pn::hotspots::finderLook(services_.region);
    results_ = new pn::hotspots::HotspotResultsModel(this);
    buildWindow();
    buildPanels();
    configureRegion();
    if (services_.plan) {
        connect(services_.plan, &PNMobilityPlanWindowController::changed, this, [this] { followPlan(); });
        window_->installEventFilter(new ActivationWatch(this, [this] { followPlan(); }));
    }
    followPlan();
    // Observed after the building steps, since both handlers work on the pop-ups and may hide or
    // show the window.
    services_.notifications.addObserver(this, KVFreeCoreDataObjectsNotification, {},
                                        [this](const platform::Notification&) { freeCoreDataObjects(); });
    services_.notifications.addObserver(this, KVBindControlsNotification, {},
                                        [this](const platform::Notification&) { bindControls(); });
}

// Both windows are made without a parent, so nothing else deletes them; their child widgets go
// with them. The results model is a child of the controller and is deleted later, by the QObject
// destructor, so it outlives the view that shows it.
PNWifiHotspotController::~PNWifiHotspotController() {
    delete firstWindow_;
    delete window_;
}

QDialog* PNWifiHotspotController::progressPanel() const { return requestPanels_->progressPanel(); }

QDialog* PNWifiHotspotController::responseWindow() const { return requestPanels_->responseWindow(); }

QString PNWifiHotspotController::text(const QString& key) const {
    // An empty std::function would throw when called, so without a localizer the key itself is
    // shown.
    return services_.localize ? services_.localize(key) : key;
}

// ---- Building

void PNWifiHotspotController::buildWindow() {
    window_ = new QWidget(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("window"));
    window_->resize(kWindowWidth, kWindowHeight);

    banner_ = new pn::ZoneBanner(
        look_.plainBanner,
        {QStringLiteral("es_box_banner"), QStringLiteral("rest_box_banner"), QStringLiteral("titleText"),
         QStringLiteral("titleText")},
        {text(look_.titleKey), text("dock.window.help.tooltip2"), text("dock.window.settings.tooltip2")}, window_);
    banner_->setToolTips(text("dock.window.help.tooltip2"), text("dock.window.settings.tooltip2"));
    // Looked up by object name, and passed over if the banner has no such part. After the
    // renaming, a search for "imageLogo" no longer finds it.
    if (QWidget* logo = banner_->findChild<QWidget*>(QStringLiteral("imageLogo")))
        logo->setObjectName(QStringLiteral("logoImage"));
    // The finder has no settings of its own.
    for (const char* settings : {"logoImageSettingsView", "es_settings_button"}) {
        if (QWidget* part = banner_->findChild<QWidget*>(QString::fromLatin1(settings))) part->hide();
    }
    connect(banner_, &pn::ZoneBanner::helpClicked, this, &PNWifiHotspotController::showHelp);

    QWidget* searchBox = buildSearchBox();

    listTitle_ = pn::plainLabel(text("wifi.hotspots.list.title"), window_);
    listTitle_->setObjectName(QStringLiteral("text_listWifi"));
    QFont heading = listTitle_->font();
    heading.setBold(true);
    listTitle_->setFont(heading);

    hotspotsResult_ = new QStackedWidget(window_);
    hotspotsResult_->setObjectName(QStringLiteral("hotspotsResult"));
    hotspotColumn_ = new QListView(hotspotsResult_);
    hotspotColumn_->setObjectName(QStringLiteral("hotspotColumn"));
    hotspotColumn_->setModel(results_);
    hotspotColumn_->setItemDelegate(new pn::hotspots::HotspotInfoDelegate(hotspotColumn_));
    // The view measures one item and uses its size for the others, which keeps long lists quick.
    // The delegate must therefore give rows of equal size.
    hotspotColumn_->setUniformItemSizes(true);
    hotspotColumn_->setAlternatingRowColors(true);
    hotspotColumn_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Added first, so it becomes page 0, kListTab; the label added below becomes page 1,
    // kNothingFoundTab.
    hotspotsResult_->addWidget(hotspotColumn_);
    nothingFound_ = pn::plainLabel(text("wifi.hotspots.not.found"), hotspotsResult_);
    nothingFound_->setObjectName(QStringLiteral("nothingFound"));
    nothingFound_->setAlignment(Qt::AlignCenter);
    nothingFound_->setWordWrap(true);
    hotspotsResult_->addWidget(nothingFound_);
    hotspotsResult_->setCurrentIndex(kListTab);

    dateLine_ = pn::plainLabel(window_);
    dateLine_->setObjectName(QStringLiteral("date"));
    webNote_ = pn::plainLabel(window_);
    webNote_->setObjectName(QStringLiteral("webNote"));
    webNote_->setAlignment(Qt::AlignCenter);
    // fillWebNote writes an HTML anchor here, so whatever goes into this label has to be escaped
    // first.
    webNote_->setTextFormat(Qt::RichText);
    webNote_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated because it is not set to open external links itself. A missing
    // workspace and a failed opening end in the same warning.
    connect(webNote_, &QLabel::linkActivated, this, [this](const QString& link) {
        if (!services_.workspace || !services_.workspace->openUrl(QUrl(link)))
            LC_LOG_WARN("Hotspots: the coverage page was not opened");
    });

    auto* results = new QVBoxLayout;
    results->setSpacing(6);
    results->addWidget(listTitle_);
    results->addWidget(hotspotsResult_, 1);
    results->addWidget(dateLine_);

    auto* searchColumn = new QVBoxLayout;
    searchColumn->addWidget(searchBox);
    // The stretch takes the spare height and keeps the plan box at the bottom of the column.
    searchColumn->addStretch(1);
    // One of two plan boxes; the other is in firstWindow_. Each has its own three buttons, so
    // requestButtons_ ends up with six.
    searchColumn->addWidget(buildPlanBox(window_));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(14, 12, 14, 6);
    body->setSpacing(16);
    body->addLayout(searchColumn);
    body->addLayout(results, 1);

    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);
    layout->addWidget(banner_);
    layout->addLayout(body, 1);
    layout->addWidget(webNote_);

    // The other zones' window: the plan requests alone.
    firstWindow_ = new QWidget(nullptr, Qt::Window);
    firstWindow_->setObjectName(QStringLiteral("firstwindow"));
    auto* firstLayout = new QVBoxLayout(firstWindow_);
    firstLayout->addWidget(buildPlanBox(firstWindow_));
}

QWidget* PNWifiHotspotController::buildSearchBox() {
    auto* box = new QWidget(window_);
    box->setObjectName(QStringLiteral("searchBox"));
    box->setFixedWidth(kSearchColumnWidth);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    const auto label = [box](const QString& shown, const char* name) {
        auto* made = pn::plainLabel(shown, box);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    const auto popUp = [box](const char* name) {
        auto* made = new QComboBox(box);
        made->setObjectName(QString::fromLatin1(name));
        // The width follows the 12 characters set below and not the longest entry, so a long city
        // name cannot push the pop-up out of the fixed column.
        made->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        made->setMinimumContentsLength(12);
        return made;
    };

    provinceText_ = label(text("wifi.hotspots.label.state"), "provinceText");
    provinceBox_ = new QWidget(box);
    provinceBox_->setObjectName(QStringLiteral("provinceBox"));
    auto* provinceRow = new QHBoxLayout(provinceBox_);
    provinceRow->setContentsMargins(0, 0, 0, 0);
    statePopUp_ = popUp("statePopUp");
    provinceRow->addWidget(statePopUp_);
    cityText_ = label(text("wifi.hotspots.label.city"), "cityText");
    cityPopUp_ = popUp("cityPopUp");
    auto* typeText = label(text("wifi.hotspots.label.type"), "typeText");
    typePopUp_ = popUp("typePopUp");
    zipcodeText_ = label(text("wifi.hotspots.label.zipcode"), "zipcodeText");
    zipcodePopUp_ = popUp("zipcodePopUp");
    zipcodeField_ = new QLineEdit(box);
    zipcodeField_->setObjectName(QStringLiteral("zipcodetextfield"));
    auto* nameText = label(text("wifi.hotspots.label.name"), "nameText");
    nameField_ = new QLineEdit(box);
    nameField_->setObjectName(QStringLiteral("nametextfield"));
    nameField_->setClearButtonEnabled(true);
    auto* searchButton = new QPushButton(text("wifi.hotspots.button.search"), box);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchButton->setDefault(true);

    // The label uses row and its control uses row++, so both land on one line: the province takes
    // row 0, the city row 1, the type row 2.
    int row = 0;
    grid->addWidget(provinceText_, row, 0);
    grid->addWidget(provinceBox_, row++, 1);
    grid->addWidget(cityText_, row, 0);
    grid->addWidget(cityPopUp_, row++, 1);
    grid->addWidget(typeText, row, 0);
    grid->addWidget(typePopUp_, row++, 1);
    grid->addWidget(zipcodeText_, row, 0);
    // The pop-up and the text field share one grid cell, so row advances only after the second.
    // configureRegion shows exactly one of them.
    grid->addWidget(zipcodePopUp_, row, 1);
    grid->addWidget(zipcodeField_, row++, 1);
    grid->addWidget(nameText, row, 0);
    grid->addWidget(nameField_, row++, 1);
    grid->addWidget(searchButton, row++, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    nameField_->setToolTip(pn::plainHtml(text("hotspots.locationname.tooltip")));
    statePopUp_->setToolTip(pn::plainHtml(text("hotspots.province.tooltip")));
    cityPopUp_->setToolTip(pn::plainHtml(text("hotspots.city.tooltip")));
    typePopUp_->setToolTip(pn::plainHtml(text("hotspots.type.tooltip")));

    connect(searchButton, &QPushButton::clicked, this, &PNWifiHotspotController::search);
    // Enter in the name field searches by the name alone, while the button and Enter in the
    // postcode field use the whole choice.
    connect(nameField_, &QLineEdit::returnPressed, this, &PNWifiHotspotController::quickFind);
    connect(zipcodeField_, &QLineEdit::returnPressed, this, &PNWifiHotspotController::search);
    // activated is emitted for the user's selections and not for changes made by code. The
    // handlers can therefore refill pop-ups without setting each other off; currentIndexChanged
    // would not give that.
    connect(statePopUp_, &QComboBox::activated, this, &PNWifiHotspotController::stateChanged);
    connect(cityPopUp_, &QComboBox::activated, this, &PNWifiHotspotController::stateChangedCity);
    return box;
}

QWidget* PNWifiHotspotController::buildPlanBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("planBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = pn::plainLabel(text("wifi.hotspots.plan.title"), box);
    QFont heading = title->font();
    heading.setBold(true);
    title->setFont(heading);
    column->addWidget(title);
    // Each row ties a label key and an object name to the method its button calls, so a further
    // request needs just one more row.
    const struct {
        const char* key;
        const char* name;
        void (PNWifiHotspotController::*action)();
    } requests[] = {
        {"mobilityplan.button.session.key", "requestSessionKeyButton", &PNWifiHotspotController::requestSessionKey},
        {"mobilityplan.button.activate", "activateSessionButton", &PNWifiHotspotController::activateSession},
        {"mobilityplan.button.status", "requestSessionStatusButton", &PNWifiHotspotController::requestSessionStatus},
    };
    for (const auto& request : requests) {
        auto* button = new QPushButton(text(request.key), box);
        button->setObjectName(QString::fromLatin1(request.name));
        connect(button, &QPushButton::clicked, this, request.action);
        column->addWidget(button);
        // Appended on each call of this method, so followPlan reaches the buttons of both windows.
        requestButtons_ << button;
    }
    return box;
}

void PNWifiHotspotController::buildPanels() {
    loadingPanel_ = new QDialog(window_);
    loadingPanel_->setObjectName(QStringLiteral("loadingPanel"));
    loadingPanel_->setWindowTitle(text("progress.message.title.hotspots"));
    auto* loading = new QVBoxLayout(loadingPanel_);
    loadingText_ = pn::plainLabel(loadingPanel_);
    loadingText_->setObjectName(QStringLiteral("text_loadingHotSpots"));
    loadingText_->setWordWrap(true);
    loading->addWidget(loadingText_);
    auto* loadingProgress = new QProgressBar(loadingPanel_);
    loadingProgress->setObjectName(QStringLiteral("loadingProgress"));
    // A range of 0 to 0 makes the bar a busy indicator, as the load reports no progress here.
    loadingProgress->setRange(0, 0);
    loadingProgress->setTextVisible(false);
    loading->addWidget(loadingProgress);
    loadingPanel_->setMinimumWidth(320);
    // Closed by the user (Escape, the close button): the window no longer opens at the load's end.
    connect(loadingPanel_, &QDialog::rejected, this, [this] { waitingForCatalog_ = false; });

    // The plan may be null and is handed on as it is. The callback captures this, so the panels
    // must not use it after the controller is gone.
    requestPanels_ = new pn::MobilityPlanRequestPanels(
        services_.plan, [this](const QString& key) { return text(key); }, window_);
}

void PNWifiHotspotController::configureRegion() {
    const QString appName = services_.region.appName;
    // The name and the title are joined without a separator, so any space between them has to come
    // from the application name or the localized title.
    window_->setWindowTitle(appName + text(look_.windowTitleKey));
    firstWindow_->setWindowTitle(appName + text(look_.firstWindowTitleKey));
    // A UK postcode is typed, and the UK has no states.
    provinceText_->setVisible(!look_.isUK);
    // Hiding the container hides the state pop-up inside it. choice() also leaves the state out
    // for the UK, so the hidden control cannot narrow a search.
    provinceBox_->setVisible(!look_.isUK);
    listTitle_->setVisible(!look_.isUK);
    cityText_->setText(text(look_.isUK ? "wifi.hotspots.city.title" : "wifi.hotspots.label.city"));
    zipcodePopUp_->setVisible(!look_.isUK);
    zipcodeField_->setVisible(look_.isUK);
    const QString postcodeTip = text(look_.isUK ? "hotspots.postcode.tooltip.uk" : "hotspots.postcode.tooltip");
    zipcodePopUp_->setToolTip(pn::plainHtml(postcodeTip));
    zipcodeField_->setToolTip(pn::plainHtml(postcodeTip));
}

// ---- Opening

void PNWifiHotspotController::showWindow() {
    // A null catalog does not wait: the window opens at once with only the catch-all entries.
    if (services_.catalog && services_.catalog->isLoading()) {
        // The window opens when the catalog posts the load's end (bindControls).
        if (!waitingForCatalog_) LC_LOG_INFO("Hotspots: waiting for the hotspot list to load");
        // Set before the panel shows; bindControls reads it to decide whether the load's end opens
        // the window. Calling again while waiting just raises the panel.
        waitingForCatalog_ = true;
        loadingText_->setText(text("progress.message.hotspots"));
        loadingPanel_->show();
        loadingPanel_->raise();
        return;
    }
    openWindow();
}

void PNWifiHotspotController::openWindow() {
    // Cleared first, so a later load's end only refills the lists and does not bring the window
    // forward again.
    waitingForCatalog_ = false;
    loadingPanel_->hide();

    fillWebNote();
    const std::optional<std::string> listDate = services_.defaults.string(KVDateHotSpotsKey.toStdString());
    // The stored date is inserted as the text it is, without parsing or reformatting. With no
    // stored date the line is empty and hidden.
    date_ = listDate ? pn::fillLocalizedFormat(text("wifi.hotspots.update.date"), {QString::fromStdString(*listDate)})
                     : QString();
    dateLine_->setText(date_);
    dateLine_->setVisible(!date_.isEmpty());
    cityPopUp_->setEnabled(true);
    // Puts the pop-ups back on their catch-all entries, also when the window was already open. The
    // typed name and postcode are kept.
    fillLists();
    // Nothing is listed before a search.
    results_->setRows({});
    // The last search may have left the "nothing found" page in front.
    hotspotsResult_->setCurrentIndex(kListTab);
    followPlan();
    pn::showInFront(window_);
}

void PNWifiHotspotController::fillWebNote() {
    const std::optional<QUrl> url = coverageUrl(services_.region.wifiurl);
    webNote_->setVisible(url.has_value());
    if (!url) {
        webNote_->clear();
        return;
    }
    // Both values go in through one arg call, which replaces the markers in a single pass. With
    // chained calls, the "%2" of an encoded "%2F" in the address would be taken for the second
    // marker. Escaping turns "a=1&b=2" into "a=1&amp;b=2", so neither value can break the markup.
    webNote_->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(url->toString(QUrl::FullyEncoded).toHtmlEscaped(),
                               text("wifi.hotspots.visit.page.coverage.wifi").toHtmlEscaped()));
}

void PNWifiHotspotController::fillPopUp(QComboBox* popUp, const QString& catchAll, const QStringList& entries) {
    popUp->clear();
    // The catch-all must stay at index 0, because chosen() reads that index as "no choice". Two
    // entries thus get indexes 1 and 2. Refilling drops the earlier selection.
    popUp->addItem(catchAll);
    popUp->addItems(entries);
    popUp->setCurrentIndex(0);
}

void PNWifiHotspotController::fillLists() {
    const pn::hotspots::KVPNHotSpotsCatalog* catalog = services_.catalog;
    // A loading catalog is not read; the pop-ups then hold just their catch-all entry until
    // bindControls fills them.
    const bool readable = catalog && !catalog->isLoading();
    // The catch-all entries agree with their labels: in the zone's Spanish the
    // state and the zip code are masculine, the city feminine.
    fillPopUp(statePopUp_, text("filter.all.masc"), readable ? catalog->stateNames() : QStringList());
    // The empty narrowing asks for the cities of no particular state; the zip codes below work the
    // same way.
    fillPopUp(cityPopUp_, text("filter.all.fem"), readable ? catalog->cityNames({}) : QStringList());
    fillPopUp(zipcodePopUp_, text("filter.all.masc"), readable ? catalog->zipCodes({}) : QStringList());
    fillPopUp(typePopUp_, text("filter.all.masc"), readable ? catalog->typeNames() : QStringList());
}

// ---- Searching

FinderChoice PNWifiHotspotController::choice() const {
    FinderChoice made;
    made.nameText = nameField_->text();
    // The state is left out for the UK whatever the hidden pop-up holds. Both forms of the zip
    // code are passed on, and searchQuery is told separately which region applies.
    made.state = look_.isUK ? std::nullopt : chosen(statePopUp_);
    made.city = chosen(cityPopUp_);
    made.type = chosen(typePopUp_);
    made.zipcode = chosen(zipcodePopUp_);
    made.zipcodeText = zipcodeField_->text();
    return made;
}

void PNWifiHotspotController::showResults(const HotspotQuery& query) {
    const pn::hotspots::KVPNHotSpotsCatalog* catalog = services_.catalog;
    std::vector<pn::hotspots::HotspotRow> rows;
    // Without a readable catalog the rows stay empty and the "nothing found" page appears.
    if (catalog && !catalog->isLoading()) rows = catalog->search(query);
    LC_LOG_VERBOSE("Hotspots: %s found %d", query.isEmpty() ? "every hotspot" : "a search", int(rows.size()));
    // Taken before the rows are moved into the model below; afterwards their contents can no
    // longer be relied on.
    const bool found = !rows.empty();
    // With no list installed at all, changing the search cannot help: say so.
    const bool noList = !found && catalog && !catalog->isLoading() && catalog->stateNames().isEmpty();
    nothingFound_->setText(text(noList ? "wifi.hotspots.no.list" : "wifi.hotspots.not.found"));
    results_->setRows(std::move(rows));
    hotspotsResult_->setCurrentIndex(found ? kListTab : kNothingFoundTab);
}

void PNWifiHotspotController::search() { showResults(pn::hotspots::searchQuery(choice(), look_.isUK)); }

void PNWifiHotspotController::quickFind() {
    showResults(pn::hotspots::quickFindQuery(nameField_->text()));
    // The quick find ignores the pop-ups, so they return to the catch-all entries and to
    // unnarrowed lists. The rows just found and the typed name stay.
    fillLists();
}

void PNWifiHotspotController::stateChanged() {
    const pn::hotspots::KVPNHotSpotsCatalog* catalog = services_.catalog;
    cityPopUp_->setEnabled(true);
    if (!catalog || catalog->isLoading()) return;
    // Worked out before the refills, which reset the city and zip code to their catch-all entries
    // and would otherwise change the choice being read.
    const pn::hotspots::HotspotNarrowing narrowing = pn::hotspots::stateNarrowing(choice());
    fillPopUp(cityPopUp_, text("filter.all.fem"), catalog->cityNames(narrowing));
    fillPopUp(zipcodePopUp_, text("filter.all.masc"), catalog->zipCodes(narrowing));
}

void PNWifiHotspotController::stateChangedCity() {
    const pn::hotspots::KVPNHotSpotsCatalog* catalog = services_.catalog;
    cityPopUp_->setEnabled(true);
    if (!catalog || catalog->isLoading()) return;
    const FinderChoice current = choice();
    // A state with the city back on "all" and no type is the same situation as a freshly chosen
    // state, so the city and zip code lists are both rebuilt from it.
    if (current.state && !current.city && !current.type) {
        stateChanged();
        return;
    }
    const pn::hotspots::HotspotNarrowing narrowing = pn::hotspots::zipcodeNarrowing(current);
    // With nothing to narrow by, the zip code pop-up keeps its present entries and selection
    // instead of being refilled.
    if (!narrowing.state && !narrowing.type && !narrowing.city) {
        LC_LOG_VERBOSE("Hotspots: the zip codes keep their list");
        return;
    }
    // Only the zip codes are rebuilt. The city list stays, so the user can move straight to
    // another city.
    fillPopUp(zipcodePopUp_, text("filter.all.masc"), catalog->zipCodes(narrowing));
}

void PNWifiHotspotController::showHelp() {
    QString why;
    if (pn::openHelpPage(services_.workspace, services_.resourcesFolder, text("file.window.help"),
                         QStringLiteral("kova_050"), QStringLiteral("wifi_areas"), &why) != pn::HelpPageOpening::Opened)
        LC_LOG_WARN("Hotspots: the help page was not opened: %s", qUtf8Printable(why));
}

// ---- The plan requests

void PNWifiHotspotController::requestSessionKey() {
    // The buttons are disabled without a plan, but this method is public and can be called
    // directly, hence the check; the three methods below do the same.
    if (services_.plan) services_.plan->requestSessionKey();
}

void PNWifiHotspotController::activateSession() {
    if (services_.plan) services_.plan->activateSession();
}

void PNWifiHotspotController::requestSessionStatus() {
    if (services_.plan) services_.plan->requestSessionStatus();
}

void PNWifiHotspotController::closeResponseWindow() {
    if (services_.plan) services_.plan->closeResponseWindow();
}

void PNWifiHotspotController::followPlan() {
    PNMobilityPlanWindowController* plan = services_.plan;
    // Without a plan the buttons are disabled. This runs at construction, at each opening, when
    // the plan changes and when the window is activated.
    const bool enabled = plan && plan->requestsEnabled();
    for (QPushButton* request : requestButtons_) request->setEnabled(enabled);
    requestPanels_->follow();
}

// ---- Around a replacement of the hotspots

void PNWifiHotspotController::freeCoreDataObjects() {
    LC_LOG_VERBOSE("Hotspots: the finder lets go of the hotspots");
    // The rows go first, so the list shows no hotspots from before the load.
    results_->setRows({});
    const QStringList none;
    // Empty lists are passed directly instead of calling fillLists, so the result does not depend
    // on whether the catalog already reports that it is loading.
    fillPopUp(statePopUp_, text("filter.all.masc"), none);
    fillPopUp(cityPopUp_, text("filter.all.fem"), none);
    fillPopUp(zipcodePopUp_, text("filter.all.masc"), none);
    fillPopUp(typePopUp_, text("filter.all.masc"), none);
    // The window stays hidden after the load unless showWindow is called; bindControls reopens it
    // only for an opening that was waiting.
    window_->hide();
}

void PNWifiHotspotController::bindControls() {
    // If the user closed the loading panel, the flag is already false and the lists are filled
    // without the window opening.
    if (waitingForCatalog_ && services_.catalog && !services_.catalog->isLoading()) {
        openWindow();
        // openWindow has filled the lists itself.
        return;
    }
    fillLists();
}
