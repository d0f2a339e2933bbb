#pragma once
// A tile that keeps what it is given, for tests: the menu is built on demand
// with openMenu().

#include "platform/apptile/AppTile.h"

namespace platform {

class RecordingAppTile final : public AppTile {
  public:
    void setIconFile(const QString& path) override { iconFile = path; }
    void setBadge(const QString& text) override { badge = text; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenuBuilder(MenuBuilder builder) override { builder_ = std::move(builder); }
    void setActivated(std::function<void()> activated) override { activated_ = std::move(activated); }
    bool hasMenu() const override { return true; }

    std::vector<AppTileMenuItem> openMenu() const { return builder_ ? builder_() : std::vector<AppTileMenuItem>{}; }
    void activate() const {
        if (activated_) activated_();
    }

    QString iconFile;
    QString badge;
    QString toolTip;

  private:
    MenuBuilder builder_;
    std::function<void()> activated_;
};

}  // namespace platform
