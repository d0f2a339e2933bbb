/*
 * Plays a list of themed pictures as an endless loop inside the widget. setImages() loads the
 * frames and rewinds, startAnimation() books one timer call, and changeImage() moves index_ on,
 * books the next call and asks for a repaint. At most one call is pending, and its id is in next_,
 * where 0 means none.
 */
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"

#include <QPainter>

#include "PultaroApp/widgets/WidgetScheduler.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"

namespace pn {

namespace {
constexpr platform::Duration kFrameTime{100};
// Caps the lookups for a huge count.
constexpr int kMostFrames = 1000;
}  // namespace

KOVAProgressIndicatorWithImages::KOVAProgressIndicatorWithImages(QWidget* parent) : QWidget(parent) {}

KOVAProgressIndicatorWithImages::~KOVAProgressIndicatorWithImages() {
    // The booked call captures this, so it must not outlive the widget.
    if (next_) widgetScheduler().cancel(next_);
}

QString KOVAProgressIndicatorWithImages::frameName(const QString& base, int index) {
    // 7 gives "07", 12 gives "12" and 100 gives "100".
    return base + (index <= 9 ? QStringLiteral("0") : QString()) + QString::number(index);
}

void KOVAProgressIndicatorWithImages::setImages(const QString& base, int count) {
    if (base.isEmpty() || count < 1) return;
    images_.clear();
    index_ = 0;
    for (int i = 0; i < std::min(count, kMostFrames); ++i) {
        KVImage frame = themedImageNamed(frameName(base, i));
        if (frame) images_.append(frame);
    }
    update();
}

void KOVAProgressIndicatorWithImages::startAnimation() {
    if (animating_) return;
    animating_ = true;
    next_ = widgetScheduler().after(kFrameTime, [this] { changeImage(); });
}

void KOVAProgressIndicatorWithImages::changeImage() {
    // This call has fired, so its id must not be cancelled later.
    next_ = 0;
    if (!animating_) return;
    // Three frames run 0, 1, 2, 0; an empty list stays at 0 while the timer goes on.
    index_ = images_.isEmpty() || index_ + 1 >= images_.size() ? 0 : index_ + 1;
    next_ = widgetScheduler().after(kFrameTime, [this] { changeImage(); });
    update();
}

void KOVAProgressIndicatorWithImages::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    if (next_) widgetScheduler().cancel(next_);
    next_ = 0;
}

void KOVAProgressIndicatorWithImages::paintEvent(QPaintEvent*) {
    if (images_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    images_.at(std::clamp(index_, 0, int(images_.size()) - 1)).draw(painter, rect());
}

}  // namespace pn
