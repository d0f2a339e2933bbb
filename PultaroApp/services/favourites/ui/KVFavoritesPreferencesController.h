#pragma once
// The favourites' settings: the favourites tab of the Services preferences
// pane, with the same list and operations as the favourites window (no
// launch). A web address found in a message becomes a new favourite here
// (createNewFavouriteFromSMS). Sheets open on the pane's window.

#include <QString>
#include <QWidget>

#include "PultaroApp/services/favourites/ui/FavouritesList.h"

namespace pn::favourites {

class KVFavoritesPreferencesController final : public QWidget {
  public:
    // `services.launch` is not used: the settings offer no launch.
    explicit KVFavoritesPreferencesController(FavouritesList::Services services, QWidget* parent = nullptr);

    // A new web favourite of the address, in the editor.
    void createNewFavouriteFromSMS(const QString& url);
    FavouritesList& list() { return *list_; }

  private:
    FavouritesList* list_ = nullptr;
};

}  // namespace pn::favourites
