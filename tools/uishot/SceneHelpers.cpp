/*
 * Looks up the scenes' texts and draws widgets on the common background.
 */
#include "tools/uishot/SceneHelpers.h"

#include <QCoreApplication>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

QString localized(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

QImage render(QWidget& widget, qreal scale) {
    widget.show();
    // Showing a widget queues events that must run before it is drawn.
    QCoreApplication::processEvents();
    return renderWidget(widget, scale, kBackground);
}

}  // namespace uishot
