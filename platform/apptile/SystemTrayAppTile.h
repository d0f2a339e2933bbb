#pragma once
// The tile as a QSystemTrayIcon when the desktop has a tray, else as the
// application's window icon. Looking for the tray asks the desktop's bus,
// which may first have to be started: that waits for start(), which the
// application calls once its window is on screen; what was set before is
// kept and shown then. The icon files do not change while the program runs:
// the same file again leaves the icon as it is.

#include <QObject>
#include <memory>

#include "platform/apptile/AppTile.h"

class QMenu;
class QSystemTrayIcon;

namespace platform {

class SystemTrayAppTile final : public QObject, public AppTile {
    Q_OBJECT
  public:
    explicit SystemTrayAppTile(QObject* parent = nullptr);
    ~SystemTrayAppTile() override;

    // Shows the tile in the tray, or on the windows when there is none; once.
    void start();

    void setIconFile(const QString& path) override;
    void setBadge(const QString& text) override;
    void setToolTip(const QString& text) override;
    void setMenuBuilder(MenuBuilder builder) override { builder_ = std::move(builder); }
    void setActivated(std::function<void()> activated) override { activated_ = std::move(activated); }
    bool hasMenu() const override { return tray_ != nullptr; }

  private:
    void showIcon();
    void rebuildMenu();
    void updateToolTip();

    bool started_ = false;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QMenu> menu_;
    MenuBuilder builder_;
    std::function<void()> activated_;
    QString iconFile_;
    QString toolTip_;
    QString badge_;
};

}  // namespace platform
