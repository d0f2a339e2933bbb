#pragma once
// The application's tile as the dock window draws it (the picture of the
// connection and unread-SMS state, with the unread count as badge), shown
// both as the dock window's icon and as the system-tray icon with its badge.

#include <QString>
#include <functional>

#include "PultaroApp/shell/dock/DockCollaborators.h"

namespace platform {
class AppTile;
}

// The tray picture (a file name in the images folder) for a tile picture
// name: the picture of the same name when `exists` says there is one, else
// the plain connected or disconnected picture of its state, with unread SMS
// or without.
QString trayIconForTileImage(const QString& tileImage, const std::function<bool(const QString& file)>& exists);

// The tray's tooltip: the application's name and, with unread messages, a
// line that counts them.
QString trayToolTip(const QString& appName, int unreadMessages,
                    const std::function<QString(const QString& key)>& localize);

class ApplicationTile final : public pn::dock::DockTile {
  public:
    // `imagePath` answers the path of a file of the images folder, empty when
    // there is none.
    ApplicationTile(pn::dock::DockTile& windowIcon, platform::AppTile& tray,
                    std::function<QString(const QString& file)> imagePath);
    void showTile(const QString& imageName, const QString& badge) override;

  private:
    pn::dock::DockTile& windowIcon_;
    platform::AppTile& tray_;
    std::function<QString(const QString&)> imagePath_;
};
