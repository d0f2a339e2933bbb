// The desktop's own network settings come first, the others after them.

#include <gtest/gtest.h>

#include "PultaroApp/preferences/connections/wifi/NetworkSettingsTools.h"

namespace {

// Checks which network settings programs are offered for a desktop string, in what order and with
// which arguments. The table test cuts each returned list down to its program names with this
// helper, so a case compares the whole order at once, and the arguments are checked apart from it
// for one desktop.
QStringList programsOf(const std::vector<pn::NetworkSettingsTool>& tools) {
    QStringList programs;
    for (const pn::NetworkSettingsTool& tool : tools) programs << tool.program;
    return programs;
}

TEST(NetworkSettingsTools, TheSessionsDesktopChoosesTheFirstTool) {
    const QStringList gnomeFirst = {"gnome-control-center", "nm-connection-editor", "systemsettings"};
    const QStringList kdeFirst = {"systemsettings", "nm-connection-editor", "gnome-control-center"};
    const QStringList editorFirst = {"nm-connection-editor", "gnome-control-center", "systemsettings"};
    const struct {
        const char* desktop;
        QStringList programs;
    } cases[] = {
        {"GNOME", gnomeFirst},
        {"ubuntu:GNOME", gnomeFirst},
        {"Unity", gnomeFirst},
        {"X-Cinnamon", gnomeFirst},
        {"Budgie:GNOME", gnomeFirst},
        {"KDE", kdeFirst},
        {"kde", kdeFirst},
        {"XFCE", editorFirst},
        {"MATE", editorFirst},
        {"LXQt", editorFirst},
        {"", editorFirst},
        {"::", editorFirst},
    };
    // "ubuntu:GNOME" matches by one of its colon-separated parts and "kde" matches in lower case,
    // while "XFCE" and "::" fall back to the editor first.
    for (const auto& c : cases)
        EXPECT_EQ(programsOf(pn::networkSettingsTools(QString::fromUtf8(c.desktop))), c.programs) << c.desktop;

    // Each tool opens at its network page.
    const std::vector<pn::NetworkSettingsTool> gnome = pn::networkSettingsTools(QStringLiteral("GNOME"));
    // The indexes follow gnomeFirst, so 1 is nm-connection-editor, which takes no argument.
    EXPECT_EQ(gnome[0].arguments, QStringList{"wifi"});
    EXPECT_EQ(gnome[1].arguments, QStringList{});
    EXPECT_EQ(gnome[2].arguments, QStringList{"kcm_networkmanagement"});
}

}  // namespace
