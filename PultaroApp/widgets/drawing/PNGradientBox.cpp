/*
 * Paints a gradient behind a frame, filling in the default on first reading.
 */
#include "PultaroApp/widgets/drawing/PNGradientBox.h"

#include <QPainter>

namespace pn {

PNGradientBox::PNGradientBox(QWidget* parent) : QFrame(parent) {}

KVGradient PNGradientBox::gradient() {
    if (!gradient_) gradient_ = KVGradient::unifiedDarkGradient();
    return *gradient_;
}

void PNGradientBox::setGradient(const KVGradient& gradient) {
    gradient_ = gradient;
    update();
}

void PNGradientBox::paintEvent(QPaintEvent* event) {
    {
        // This painter must end before the base class paints, since a widget takes one active
        // painter at a time.
        QPainter painter(this);
        gradient().fillRect(painter, rect(), 90);
    }
    QFrame::paintEvent(event);
}

}  // namespace pn
