/*
 * Draws a row of technology icons with chevrons between them inside a rounded frame. The caller
 * hands over names and icons together; the names decide how many slots there are and how wide the
 * widget wants to be, the icons only what is painted in them.
 */
#include "PultaroApp/preferences/connections/TechnologyPriorityControl.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "PultaroApp/preferences/connections/TechnologyPriority.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"

namespace {

constexpr int kIconSide = 24;
constexpr int kChevronWidth = 14;
constexpr int kPadding = 6;

}  // namespace

pn::KVImage technologyIcon(const QString& technology) {
    const std::optional<ImageRef> image = pn::imageForTechnology(technology);
    if (!image) return {};
    const pn::KVThemeManager& theme = pn::KVThemeManager::shared();
    return image->themed ? theme.imageNamed(image->name) : theme.namedImage(image->name);
}

TechnologyPriorityControl::TechnologyPriorityControl(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TechnologyPriorityControl::setTechnologies(const QStringList& technologies, const QList<pn::KVImage>& icons) {
    technologies_ = technologies;
    icons_ = icons;
    // The size policy is fixed, so the layout follows sizeHint() alone and must be told that it
    // may have changed; update() by itself would only repaint.
    updateGeometry();
    update();
}

QSize TechnologyPriorityControl::sizeHint() const {
    const int count = static_cast<int>(technologies_.size());
    const int width = count * kIconSide + std::max(0, count - 1) * kChevronWidth + 2 * kPadding;
    // Never narrower than three icons, so the control keeps its width for shorter lists: 3 * 24 +
    // 2 * 14 + 2 * 6 = 112 wide and 36 high.
    return {std::max(width, 3 * kIconSide + 2 * kChevronWidth + 2 * kPadding), kIconSide + 2 * kPadding};
}

void TechnologyPriorityControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the antialiased one-pixel outline falls on whole pixels and
    // isn't cut off at the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(frame, 5, 5);

    qreal x = kPadding;
    const qreal top = (height() - kIconSide) / 2.0;
    for (qsizetype i = 0; i < technologies_.size(); ++i) {
        if (i > 0) {
            // A chevron pointing to the next, lower priority.
            const qreal middle = x + kChevronWidth / 2.0;
            const qreal centre = height() / 2.0;
            QPainterPath chevron;
            chevron.moveTo(middle - 2.5, centre - 5);
            chevron.lineTo(middle + 2.5, centre);
            chevron.lineTo(middle - 2.5, centre + 5);
            painter.setPen(QPen(palette().color(QPalette::Dark), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(chevron);
            x += kChevronWidth;
        }
        const QRectF target(x, top, kIconSide, kIconSide);
        // A missing or null icon leaves its slot empty; x still advances, so the later icons stay
        // in place.
        if (i < icons_.size() && !icons_[i].isNull()) icons_[i].draw(painter, target);
        x += kIconSide;
    }
}
