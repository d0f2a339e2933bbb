#pragma once
// The application's tile: an icon the user can always reach, with a badge
// and a menu built afresh each time it opens. On Linux desktops it is the
// system-tray icon; where no tray exists the icon becomes the windows' icon
// and there is no menu.

#include <QString>
#include <functional>
#include <vector>

namespace platform {

struct AppTileMenuItem {
    QString title;
    bool enabled = true;
    std::function<void()> action;
};

class AppTile {
  public:
    using MenuBuilder = std::function<std::vector<AppTileMenuItem>()>;
    virtual ~AppTile() = default;

    // The picture (an SVG or PNG file).
    virtual void setIconFile(const QString& path) = 0;
    // A short text beside the name (an unread count); empty clears it.
    virtual void setBadge(const QString& text) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // Asked for the entries each time the menu opens.
    virtual void setMenuBuilder(MenuBuilder builder) = 0;
    // Called when the user activates the tile itself (a click on the icon).
    virtual void setActivated(std::function<void()> activated) = 0;
    // True while the tile is a tray icon with a menu.
    virtual bool hasMenu() const = 0;
};

}  // namespace platform
