/*
 * Lays out a favourites list as a settings pane, with the table taking the spare height above the
 * buttons, and passes an address on to the list as a new favourite.
 */
#include "PultaroApp/services/favourites/ui/KVFavoritesPreferencesController.h"

#include <QTableView>
#include <QVBoxLayout>

namespace pn::favourites {

namespace {

FavouritesList::Services withoutLaunch(FavouritesList::Services services) {
    // Works on the by-value copy, so the caller's own services keep their launch function.
    services.launch = {};
    return services;
}

}  // namespace

KVFavoritesPreferencesController::KVFavoritesPreferencesController(FavouritesList::Services services,
                                                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("favoritesPreferences"));
    list_ = new FavouritesList(withoutLaunch(std::move(services)), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_->makeTable(this), 1);
    layout->addWidget(list_->makeButtons(this));
}

void KVFavoritesPreferencesController::createNewFavouriteFromSMS(const QString& url) {
    list_->createNewFavourite(url);
}

}  // namespace pn::favourites
