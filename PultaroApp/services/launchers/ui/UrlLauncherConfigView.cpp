/*
 * Lays out one wrapped, localised sentence as a whole settings view; it reads no service and keeps
 * no state.
 */
#include "PultaroApp/services/launchers/ui/UrlLauncherConfigView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "PultaroApp/widgets/text/PlainText.h"

UrlLauncherConfigView::UrlLauncherConfigView(const std::function<QString(const QString& key)>& localize,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("UrlLauncherConfig"));
    const QString key = QStringLiteral("service.settings.none");
    // Without a localizer the key itself is shown.
    auto* text = pn::plainLabel(localize ? localize(key) : key);
    text->setObjectName(QStringLiteral("noSettingsText"));
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    // The stretch takes the spare height and keeps the sentence at the top.
    layout->addStretch();
}
