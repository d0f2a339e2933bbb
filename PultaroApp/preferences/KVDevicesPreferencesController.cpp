/*
 * Builds a pane that holds one wrapped text. The constructor resolves the strings, putting the
 * shortened application name into the text, and makeView later lays that text out and sizes the
 * view to fit it.
 */
#include "PultaroApp/preferences/KVDevicesPreferencesController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/preferences/PreferencesWindow.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace {

constexpr int kWidth = 520;

}  // namespace

KVDevicesPreferencesController::KVDevicesPreferencesController(Services services)
    : KVPreferencesViewController(QStringLiteral("DevicesPreferencesPanel"),
                                  services.localize(QStringLiteral("preferences.toolbar.devices.label")),
                                  kDevicePreferencesPanelId, services.image),
      subzone_(services.subzone),
      informativeText_(pn::fillLocalizedFormat(services.localize(QStringLiteral("window.devices.text.informative")),
                                               {nameBeforeRegionWord(services.appName)})),
      noDevices_{services.localize(QStringLiteral("dock.window.nodevice.text"))} {}

QString KVDevicesPreferencesController::nameBeforeRegionWord(const QString& appName) {
    // A name that begins with the word has nothing before it to show.
    const qsizetype at = appName.indexOf(QStringLiteral("Latam"));
    // The search is case-sensitive. "X Latam" finds the word at 2 and gives "X " with its blank;
    // -1 (not found) and 0 (at the start) both keep the whole name.
    return at <= 0 ? appName : appName.left(at);
}

QWidget* KVDevicesPreferencesController::makeView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("devicesPreferencesView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* text = pn::plainLabel(informativeText_, view);
    text->setObjectName(QStringLiteral("informativeText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(text);
    layout->addStretch();
    // As tall as the text needs at the pane's width.
    const QMargins margins = layout->contentsMargins();
    // The label wraps, so its height depends on the width left between the margins: 520 - 20 - 20
    // = 480.
    const int textHeight = text->heightForWidth(kWidth - margins.left() - margins.right());
    // A text 100 high needs 140 with its margins and is raised to 160; one 150 high gives 190.
    view->resize(kWidth, std::max(160, textHeight + margins.top() + margins.bottom()));
    return view;
}
