#pragma once
// A widget drawn into an image at a scale, on a background colour.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace uishot {

// Pending layouts run first, so texts set just before are laid out.
QImage renderWidget(QWidget& widget, qreal scale, const QColor& background,
                    QWidget::RenderFlags flags = QWidget::DrawChildren);

}  // namespace uishot
