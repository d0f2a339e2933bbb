#pragma once
// The window that holds the launcher, with its collapse button, as the
// application delegate drives them when the user collapses or expands the
// launcher.

#include <QString>

class ShellLauncherWindow {
  public:
    virtual ~ShellLauncherWindow() = default;
    // The collapse button's title and tooltip (localised texts).
    virtual void setCollapseButton(const QString& title, const QString& toolTip) = 0;
    // Resizes the window to `height`, animated; its origin and width stay.
    virtual void setLauncherHeight(int height) = 0;
};
