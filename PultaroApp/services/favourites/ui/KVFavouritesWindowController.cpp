/*
 * Builds the favourites window on demand around one FavouritesList and keeps it for later shows.
 * The list is made with the controller, but its table and buttons only when window() first runs
 * loadWindow(); a launch then hides the window and showWindow() brings the same one back.
 * showWindow() also renews the row pictures and reloads the list, which window() alone does not.
 */
#include "PultaroApp/services/favourites/ui/KVFavouritesWindowController.h"

#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/views/ZoneBanner.h"
#include "logcore/LCLogMacros.h"

namespace pn::favourites {

namespace {

constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 420;

}  // namespace

// The comparison is exact: "Latam" or an empty zone does not count as an operator zone.
bool isOperatorBannerZone(const QString& zone) {
    return zone == QLatin1String("dax") || zone == QLatin1String("latam");
}

KVImage operatorFavouriteImage(const QString& zone) {
    // The banner's logo is too wide for a row: its round mark stands for it.
    return isOperatorBannerZone(zone) ? namedImage(QStringLiteral("favoritosNorvane"))
                                      : themedImageNamed(QStringLiteral("logo-32"));
}

KVFavouritesWindowController::KVFavouritesWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    list_ = new FavouritesList(services_.list, this);
    QObject::connect(list_, &FavouritesList::launched, this, [this] {
        // The list exists before the window does, so the signal may find no window to hide.
        if (window_) window_->hide();
    });
}

KVFavouritesWindowController::~KVFavouritesWindowController() {
    // The window has no parent, so it has to be deleted by hand. It goes here, while the list that
    // made its table and buttons still exists; list_ is destroyed later, as a child of this
    // object.
    if (window_) delete window_.data();
}

QString KVFavouritesWindowController::localize(const QString& key) const {
    return services_.list.localize ? services_.list.localize(key) : key;
}

QWidget* KVFavouritesWindowController::window() {
    if (!window_) loadWindow();
    return window_;
}

void KVFavouritesWindowController::loadWindow() {
    LC_LOG_VERBOSE("Favourites window loaded");
    const FavouritesRegion& region = services_.list.region;
    logoDax_ = isOperatorBannerZone(region.zone);
    auto* window = new QWidget(nullptr, Qt::Window);
    window_ = window;
    window->setObjectName(QStringLiteral("favouritesWindow"));
    const QString title = localize(QStringLiteral("favorites.window.title"));
    window->setWindowTitle(region.appName + QStringLiteral(" - ") + title);
    window->resize(kWindowWidth, kWindowHeight);

    // In an operator zone "title_text" goes into the third name slot, elsewhere into the fourth:
    // "latam" gives false and the third, "kyrauk" gives true and the fourth.
    auto* banner = new pn::ZoneBanner(
        !logoDax_,
        {QStringLiteral("es_box_banner"), QStringLiteral("rest_box_banner"),
         logoDax_ ? QStringLiteral("title_text") : QString(), logoDax_ ? QString() : QStringLiteral("title_text")},
        {title, localize(QStringLiteral("favorites.window.button.help")),
         localize(QStringLiteral("favorites.window.button.settings"))},
        window);
    banner->setToolTips(localize(QStringLiteral("dock.window.help.tooltip2")),
                        localize(QStringLiteral("dock.window.settings.tooltip2")));
    // Either callback of the banner may be unset; its click then does nothing.
    QObject::connect(banner, &pn::ZoneBanner::helpClicked, this, [this] {
        if (services_.showHelp) services_.showHelp();
    });
    QObject::connect(banner, &pn::ZoneBanner::settingsClicked, this, [this] {
        if (services_.gotoSettings) services_.gotoSettings();
    });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->addWidget(list_->makeTable(window), 1);
    body->addWidget(list_->makeButtons(window));

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addLayout(body, 1);
}

void KVFavouritesWindowController::showWindow() {
    // window() comes first because it makes the table on the first show, before the pictures are
    // set and the list is reloaded.
    QWidget* shown = window();
    // The list may have changed while the window was hidden; the pictures follow the theme.
    list_->setImages({operatorFavouriteImage(services_.list.region.zone), fileTypeImage(QStringLiteral("html"))});
    list_->reload();
    pn::showInFront(shown);
}

}  // namespace pn::favourites
