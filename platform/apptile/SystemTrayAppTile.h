#pragma once
// The tile as a QSystemTrayIcon when the desktop has a tray, else as the
// application's window icon. The icon files do not change while the
// program runs: the same file again leaves the icon as it is.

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

    void setIconFile(const QString& path) override;
    void setBadge(const QString& text) override;
    void setToolTip(const QString& text) override;
    void setMenuBuilder(MenuBuilder builder) override { builder_ = std::move(builder); }
    void setActivated(std::function<void()> activated) override { activated_ = std::move(activated); }
    bool hasMenu() const override { return tray_ != nullptr; }

  private:
    void rebuildMenu();
    void updateToolTip();

    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QMenu> menu_;
    MenuBuilder builder_;
    std::function<void()> activated_;
    QString toolTip_;
    QString badge_;
    QString iconFile_;  // the file shown now
};

}  // namespace platform
