/*
 * Pure functions that turn the selected row, the region or the stored string into the button
 * states, text key and radio tag the pane shows.
 */
#include "PultaroApp/preferences/DockPaneRules.h"

namespace pn {

DockMoveButtons dockMoveButtons(int selectedRow, int rowCount) {
    if (selectedRow < 0 || selectedRow >= rowCount) return {};
    // A lone row is first and last at once; tested here first, it gets neither button, while row 0
    // of 3 gets down only.
    if (selectedRow == 0) return {false, rowCount != 1};
    if (selectedRow == rowCount - 1) return {true, false};
    return {true, true};
}

QString dockOrderTextKey(bool isDE, const QString& subzone) {
    if (isDE) return QStringLiteral("window.dock.preferences.text.order.services.rovidu");
    const QString zone = subzone.toLower();
    if (zone == QLatin1String("cz")) return QStringLiteral("window.dock.preferences.text.order.services.zodazo");
    if (zone == QLatin1String("gb")) return QStringLiteral("window.dock.preferences.text.order.services.kyrauk");
    if (zone == QLatin1String("es")) return QStringLiteral("window.dock.preferences.text.order.services.pn");
    return QStringLiteral("window.dock.preferences.text.order.services.latam");
}

// A missing value counts as visible, as does an unknown one.
int visibleDockOptionTag(const std::optional<std::string>& stored) { return stored == "autohide" ? 0 : 1; }

const char* visibleDockOptionValue(int tag) { return tag != 0 ? "visible" : "autohide"; }

}  // namespace pn
