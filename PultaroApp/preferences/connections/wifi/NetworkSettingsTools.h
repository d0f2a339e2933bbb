#pragma once
// Which of the desktops' own network settings tools to start, and in which
// order to try them, for the desktop the session runs.

#include <QString>
#include <QStringList>
#include <vector>

namespace pn {

struct NetworkSettingsTool {
    QString program;
    QStringList arguments;
    friend bool operator==(const NetworkSettingsTool&, const NetworkSettingsTool&) = default;
};

// The tools to try, the session's own desktop's first, then the others.
// `currentDesktop` is XDG_CURRENT_DESKTOP: desktop names separated by
// colons, the most specific first ("ubuntu:GNOME", "KDE", "X-Cinnamon").
// GNOME and the desktops built on its settings start with GNOME's settings
// at its Wi-Fi page, KDE with its system settings' network page, any other
// with NetworkManager's own connection editor.
std::vector<NetworkSettingsTool> networkSettingsTools(const QString& currentDesktop);

}  // namespace pn
