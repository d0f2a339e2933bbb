#include "tools/uishot/SignOnShots.h"

#include <QCoreApplication>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/signon/ui/PNAskPasswordPanel.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

using pn::signon::LoginPasswordPrompt;

QString localized(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

const QColor kBackground(0xec, 0xec, 0xec);

QImage renderPanel(const LoginPasswordPrompt& prompt, qreal scale) {
    PNAskPasswordPanel panel(localized, [] {});
    panel.present(prompt);
    panel.show();
    QCoreApplication::processEvents();
    return renderWidget(panel, scale, kBackground);
}

}  // namespace

QList<std::pair<QString, QImage>> renderSignOnShots(qreal scale) {
    using Focus = LoginPasswordPrompt::Focus;
    return {
        {QStringLiteral("ask-empty"), renderPanel({QString(), QString(), true, Focus::Login}, scale)},
        {QStringLiteral("ask-filled"),
         renderPanel({QStringLiteral("ana.garcia"), QStringLiteral("contraseña"), true, Focus::Password}, scale)},
        {QStringLiteral("ask-remember-off"),
         renderPanel({QStringLiteral("ana.garcia"), QString(), false, Focus::Password}, scale)},
    };
}

}  // namespace uishot
