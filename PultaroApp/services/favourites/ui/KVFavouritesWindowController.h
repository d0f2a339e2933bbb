#pragma once
// The favourites window the dock's favourites service opens: the zone's
// banner (the operator's for "dax" and "latam", the plain one elsewhere) with
// help and settings, the list of every favourite, and its buttons. Launching
// a favourite (its button or a double-click) hides the window. The window is
// made on first show.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "PultaroApp/services/favourites/ui/FavouritesList.h"

class QWidget;

namespace pn::favourites {

class KVFavouritesWindowController final : public QObject {
  public:
    struct Services {
        FavouritesList::Services list;
        // The Services pane with the favourites' settings on show.
        std::function<void()> gotoSettings;
        // The favourites' help page.
        std::function<void()> showHelp;
    };

    explicit KVFavouritesWindowController(Services services, QObject* parent = nullptr);
    ~KVFavouritesWindowController() override;

    // Brings the window (made when needed) to the front.
    void showWindow();
    QWidget* window();
    FavouritesList& list() { return *list_; }
    // The operator's banner is on show.
    bool logoDax() const { return logoDax_; }

  private:
    void loadWindow();
    QString localize(const QString& key) const;

    Services services_;
    FavouritesList* list_ = nullptr;
    QPointer<QWidget> window_;
    bool logoDax_ = true;
};

// The operator favourites' picture in the zone: the favourites star in "dax"
// and "latam", the operator's round mark elsewhere.
KVImage operatorFavouriteImage(const QString& zone);
bool isOperatorBannerZone(const QString& zone);

}  // namespace pn::favourites
