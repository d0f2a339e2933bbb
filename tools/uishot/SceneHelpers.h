#pragma once
// What most scene files share: the windows' background, the zone's texts and a
// widget shown and drawn on that background.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace uishot {

inline const QColor kBackground(0xec, 0xec, 0xec);

// The zone's text for a key, in the language uishot was started with.
QString localized(const QString& key);

// Shows the widget and lets pending events (layouts, style) run before it is
// drawn at the scale.
QImage render(QWidget& widget, qreal scale);

}  // namespace uishot
