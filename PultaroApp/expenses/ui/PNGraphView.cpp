/*
 * Paints the monthly history as paired home and roaming bars and finds which month lies under the
 * mouse. The geometry starts in rectsFor, whose data area is the plot; bars, axes, hit testing and
 * the limit line measure from that plot, so a change there moves them together. Each paint reads
 * the history and the stored settings afresh, so refresh only has to request a repaint. Mouse
 * moves go through bandAt to the tooltip text that the history supplies.
 */
#include "PultaroApp/expenses/ui/PNGraphView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/widgets/drawing/KVGradient.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"

namespace {

// Sizes in the points of the desktop the chart was laid out for, drawn as pixels.
constexpr qreal kBorder = 25;
constexpr int kStandardFontSize = 13;
constexpr qreal kMinimumLabelRoom = 32;
constexpr qreal kLegendGap = 30;
// Month names shrink to this size before they wrap.
constexpr int kSmallestMonthFontSize = 10;

// The floor of 6 keeps the size valid, as Qt accepts only pixel sizes above zero.
QFont boldFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setBold(true);
    font.setPixelSize(std::max(pixels, 6));
    return font;
}

QColor barColour(bool roaming, double alpha) {
    QColor colour = roaming ? QColor(Qt::red) : QColor(Qt::blue);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Runs from black to the full colour at the halfway point. The black takes on the colour's alpha,
// otherwise a faded bar would keep a solid dark end.
pn::KVGradient barGradient(const QColor& colour) {
    QColor black(Qt::black);
    black.setAlphaF(colour.alphaF());
    return pn::KVGradient().addColorStop(black, 0).addColorStop(colour, 0.5f);
}

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

PNGraphView::PNGraphView(PNHistoricController& source, platform::Defaults& defaults, Localize localize,
                         QWidget* parent)
    : QWidget(parent), source_(source), defaults_(defaults), localize_(std::move(localize)) {
    // Without tracking Qt reports moves only while a button is held, and the tooltip would not
    // follow a plain hover.
    setMouseTracking(true);
}

PNGraphView::Rects PNGraphView::rectsFor(const QRectF& bounds) {
    Rects r;
    // The bounds less the border (less 15 at the sides), and 30 more room at
    // the bottom for the values, the month names and the legend.
    r.content = bounds.adjusted(kBorder - 15, kBorder, -(kBorder - 15), -kBorder - 30);
    const qreal footerHeight = r.content.height() * 0.05;
    r.footer = QRectF(r.content.left(), r.content.bottom() - footerHeight, r.content.width(), footerHeight);
    r.leftMargin = QRectF(r.content.left(), r.content.top(), r.content.width() * 0.15, r.content.height());
    // A narrow chart keeps room for readable Y labels at the left.
    const qreal left = std::max(r.content.left() + r.leftMargin.width() / 2 - 15, r.content.left() + kMinimumLabelRoom);
    // What the minimum moved the left edge by is taken off the width, so the right edge stays put.
    // At a width of 400 the left edge goes from 23.5 to 42 and the plot narrows from 323 to 304.5,
    // still ending at 346.5.
    const qreal shift = left - (r.content.left() + r.leftMargin.width() / 2 - 15);
    r.data = QRectF(left, r.content.top(), r.content.width() - r.leftMargin.width() - shift, r.content.height() * 0.95);
    return r;
}

// A band outside the loaded months counts as 0 rather than failing, so barRect gives it an empty
// bar. Data set 0 is home; any other index reads the roaming figure.
double PNGraphView::valueOf(int band, int dataSet) const {
    const auto& months = source_.data();
    if (band < 0 || band >= static_cast<int>(months.size())) return 0;
    const auto& slot = months[static_cast<std::size_t>(band)];
    return dataSet == 0 ? slot.norvane : slot.roaming;
}

QRectF PNGraphView::barRect(int band, int dataSet) const {
    const QRectF plot = rects().data;
    const int sets = static_cast<int>(PNHistoricController::dataSetKeys().size());
    const qreal bandWidth = plot.width() / PNHistoricController::maximunX();
    // With two sets the pair fills its band less 5 on each side: a band 89.25 wide gives bars of
    // 39.625, the first starting at 5, the second ending at 84.25. The two bars touch, and 10
    // pixels separate one month from the next.
    const qreal barWidth = bandWidth / sets - 5;
    // A maximum of 0 is replaced by 1 to keep the division below defined.
    const qreal maximumY = source_.maximunY() > 0 ? source_.maximunY() : 1;
    // Values beyond the scale are cut to the plot's top and negative ones to the base line. With a
    // maximum of 1000, 250 fills a quarter of the height.
    const qreal height = std::clamp(valueOf(band, dataSet), 0.0, static_cast<double>(maximumY)) * plot.height() / maximumY;
    const qreal x = plot.left() + band * bandWidth + dataSet * barWidth + 5;
    return QRectF(x, plot.bottom() - height, barWidth, height);
}

std::optional<int> PNGraphView::bandAt(QPointF point) const {
    const QRectF plot = rects().data;
    // Down to the month names under the axis.
    const qreal bottom = plot.bottom() + 20 + QFontMetricsF(boldFont(font(), kStandardFontSize)).height();
    if (point.y() < plot.top() || point.y() > bottom) return std::nullopt;
    const int bands = std::min<int>(static_cast<int>(source_.data().size()), PNHistoricController::maximunX());
    for (int band = 0; band < bands; ++band) {
        // The pair's outer edges bound the hit area, so the 5 pixels at either side of a band hit
        // nothing. The right edge itself is excluded.
        const qreal left = barRect(band, 0).left();
        const qreal right = barRect(band, 1).right();
        if (point.x() >= left && point.x() < right) return band;
    }
    return std::nullopt;
}

void PNGraphView::mouseMoveEvent(QMouseEvent* event) {
    showTooltipFor(event->position(), event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void PNGraphView::leaveEvent(QEvent* event) {
    setToolTip(QString());
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

// Keeps the hovered month's text as the widget's own tooltip, which Qt shows after its usual
// delay. Setting that text does not alter a popup already on screen, so an open one is updated or
// hidden directly.
void PNGraphView::showTooltipFor(QPointF point, QPoint globalPoint) {
    const std::optional<int> band = bandAt(point);
    const QString tooltip = band ? source_.calculateTooltipForBand(*band) : QString();
    if (tooltip == toolTip()) return;
    setToolTip(pn::plainHtml(tooltip));
    // A tooltip already showing moves on to the new month (or goes).
    if (!QToolTip::isVisible()) return;
    if (tooltip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(globalPoint, pn::plainHtml(tooltip), this);
    }
}

// Needs both stored numbers: a missing one reads as 0 and fails the test, as does a limit at or
// above the stored maximum. A maximum of 1000 with a limit of 400 gives a line; 400 with 400 gives
// none.
std::optional<qreal> PNGraphView::limitLineY() const {
    const double maximum = defaults_.real("KVPNMaxValueHistoric").value_or(0);
    const double limit = defaults_.real("KVPNAlertLimitHistoric").value_or(0);
    if (!(maximum > limit && limit > 0)) return std::nullopt;
    const QRectF plot = rects().data;
    const qreal maximumY = source_.maximunY() > 0 ? source_.maximunY() : 1;
    // The line uses the bars' scale, not the stored maximum, and is capped at the plot's top when
    // the limit exceeds that scale.
    return plot.bottom() - std::min<qreal>(limit, maximumY) * plot.height() / maximumY;
}

void PNGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRectF plot = rects().data;
    // Bars come first so that the axis lines, ticks and limit line drawn next stay visible on top
    // of them. Each step sets the font and pen it needs, as the painter keeps whatever the
    // previous one left.
    drawValues(painter, plot);
    drawAxis(painter, plot);
    drawLegend(painter, plot);
    drawTitle(painter, plot);
}

void PNGraphView::drawValues(QPainter& painter, const QRectF& plot) const {
    const int sets = static_cast<int>(PNHistoricController::dataSetKeys().size());
    const int bands = std::min<int>(static_cast<int>(source_.data().size()), PNHistoricController::maximunX());
    QFont valueFont = font();
    valueFont.setPixelSize(10);
    painter.setFont(valueFont);
    const QFontMetricsF metrics(valueFont);
    const qreal bandWidth = plot.width() / PNHistoricController::maximunX();
    for (int band = 0; band < bands; ++band) {
        for (int set = 0; set < sets; ++set) {
            const PNHistoricController::BarStyle style = source_.styleForBand(band, set);
            const QRectF bar = barRect(band, set);
            if (bar.height() > 0) barGradient(barColour(style.roaming, style.alpha)).fillRect(painter, bar, 0);
            // The value under the bar's base, centred when the band has room.
            const QString text = QString::number(static_cast<long long>(valueOf(band, set)));
            const qreal textWidth = metrics.horizontalAdvance(text);
            const qreal x = bandWidth > textWidth ? bar.center().x() - textWidth / 2 : bar.left();
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x, plot.bottom() + 7 + metrics.ascent()), text);
        }
    }
}

void PNGraphView::drawAxis(QPainter& painter, const QRectF& plot) const {
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Y axis: five ticks, 0 to 100 % of the height.
    const qreal maximumY = source_.maximunY();
    for (int n = 0; n < 5; ++n) {
        const qreal share = n * 0.25;
        const qreal y = plot.bottom() - share * plot.height();
        painter.drawLine(QPointF(plot.left() - 5, y), QPointF(plot.left() + 5, y));
        // With a maximum of 1000 the five ticks suggest 0.00, 250.00, 500.00, 750.00 and 1000.00;
        // the history returns the label that is drawn.
        const QString suggested = QString::asprintf("%2.2f", share * maximumY);
        const QString label = source_.labelForTickNumber(n, suggested, 1);
        // Longer labels start smaller: up to 5 characters at 10 pixels, 6 at 9, 9 at 6, and from
        // 10 characters on at 6.
        int size = label.size() < 6 ? 10 : (label.size() < 10 ? 15 - static_cast<int>(label.size()) : 6);
        QFont labelFont = boldFont(font(), size);
        // Smaller still when the label would run off the view's left edge.
        while (size > 6 && QFontMetricsF(labelFont).horizontalAdvance(label) > plot.left() - 7)
            labelFont = boldFont(font(), --size);
        painter.setFont(labelFont);
        const QFontMetricsF metrics(labelFont);
        painter.drawText(QRectF(0, y - metrics.height() / 2, plot.left() - 5, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }

    // X axis: one tick per loaded month at the band's centre, named under it.
    const qreal bandWidth = plot.width() / PNHistoricController::maximunX();
    const int bands = std::min<int>(static_cast<int>(source_.data().size()), PNHistoricController::maximunX());
    QStringList labels;
    for (int band = 0; band < bands; ++band)
        labels << capitalised(source_.labelForTickNumber(band, QStringLiteral("0"), 0));
    // One size for all names: the largest at which the widest fits its band;
    // a name still too wide wraps onto a second line.
    int monthSize = kStandardFontSize;
    const auto widest = [&labels](const QFont& candidate) {
        qreal width = 0;
        for (const QString& label : labels) width = std::max(width, QFontMetricsF(candidate).horizontalAdvance(label));
        return width;
    };
    while (monthSize > kSmallestMonthFontSize && widest(boldFont(font(), monthSize)) > bandWidth - 4) --monthSize;
    // With bands 89.25 wide, names up to 85.25 wide keep 13 pixels; wider ones bring the size down
    // to 10 at the least.
    const QFont monthFont = boldFont(font(), monthSize);
    const QFontMetricsF monthMetrics(monthFont);
    painter.setFont(monthFont);
    for (int band = 0; band < bands; ++band) {
        const qreal x = plot.left() + band * bandWidth + bandWidth / 2;
        painter.drawLine(QPointF(x, plot.bottom() - 5), QPointF(x, plot.bottom() + 5));
        painter.drawText(QRectF(x - bandWidth / 2 + 1, plot.bottom() + 20, bandWidth - 2, monthMetrics.height() * 2),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, labels[band]);
    }

    if (const std::optional<qreal> y = limitLineY()) {
        QPen dashed(Qt::black, 1);
        dashed.setDashPattern({5, 5});
        painter.setPen(dashed);
        painter.drawLine(QPointF(plot.left() + 4, *y), QPointF(plot.left() + std::min<qreal>(520, plot.width()), *y));
        const QFont limitFont = boldFont(font(), kStandardFontSize - 5);
        const QFontMetricsF limitMetrics(limitFont);
        painter.setFont(limitFont);
        painter.setPen(Qt::black);
        const QString text = localize(QStringLiteral("expenses.historic.transference.limit"));
        const qreal textWidth = limitMetrics.horizontalAdvance(text) + 2;
        const qreal x = plot.left() + std::min<qreal>(525, plot.width() + 5);
        if (x + textWidth <= width() - 2) {
            // After the line's end, on its height.
            painter.drawText(QRectF(x, *y - limitMetrics.height() / 2, textWidth, limitMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            // A longer text sits just above the line, ending at the view's edge.
            painter.drawText(QRectF(width() - 2 - textWidth, *y - limitMetrics.height() - 1, textWidth,
                                    limitMetrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
}

QString PNGraphView::legendLabel(const QString& key) const {
    if (key != QLatin1String("roaming") && !source_.getNameTraffic().isEmpty()) return source_.getNameTraffic();
    return source_.legendLabelForDataSetKey(key);
}

void PNGraphView::drawLegend(QPainter& painter, const QRectF& plot) const {
    const QStringList keys = PNHistoricController::dataSetKeys();
    QFont legendFont = font();
    legendFont.setPixelSize(11);
    painter.setFont(legendFont);
    const QFontMetricsF metrics(legendFont);
    const qreal swatchTop = height() - 7 - 10;
    qreal x = plot.left();
    for (int k = 0; k < keys.size(); ++k) {
        const QString label = legendLabel(keys[k]);
        const QRectF swatch(x, swatchTop, 30, 10);
        // Odd positions are roaming, so the key order must match the data set numbers used for the
        // bars. Swatches are fully opaque, whatever fading the bars have.
        barGradient(barColour(k % 2 == 1, 1.0)).fillRect(painter, swatch, 0);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 35, swatch.center().y() - metrics.height() / 2, metrics.horizontalAdvance(label) + 2,
                                metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
        // The next entry starts after this one's text, so long names never overlap.
        x += 35 + metrics.horizontalAdvance(label) + kLegendGap;
    }

    // The billing-period caption, on the legend's line at the right.
    if (defaults_.boolean("KVPNHistoryNeedsBillingText").value_or(false)) {
        const QString caption = localize(QStringLiteral("expenses.historic.billing.period.uk"));
        // At 450 from the plot's left, moved left as far as the legend allows
        // when it would be cut, smaller (down to 9) when it still would be.
        int captionSize = kStandardFontSize - 3;
        // x already includes the gap for a next entry; taking it back and adding 14 gives the
        // first place where the caption clears the last name.
        const qreal legendEnd = x - kLegendGap + 14;
        const auto captionWidthAt = [&caption, this](int size) {
            return QFontMetricsF(boldFont(font(), size)).horizontalAdvance(caption) + 2;
        };
        while (captionSize > 9 && captionWidthAt(captionSize) > width() - 4 - legendEnd) --captionSize;
        const QFont captionFont = boldFont(font(), captionSize);
        painter.setFont(captionFont);
        const QFontMetricsF captionMetrics(captionFont);
        const qreal captionWidth = captionWidthAt(captionSize);
        // The legend's end wins over the other two bounds. With the plot at 42.25 in a view 650
        // wide, a caption 120 wide starts at 492.25; one 200 wide moves left to 446, unless the
        // legend reaches further.
        const qreal left = std::max(legendEnd, std::min(plot.left() + 450, width() - 4 - captionWidth));
        const qreal room = width() - 4 - left;
        const qreal middle = swatchTop + 5;
        if (captionWidth <= room) {
            painter.drawText(QRectF(left, middle - captionMetrics.height() / 2, room, captionMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, caption);
        } else {
            // Beside a long legend in a narrow chart: on two lines.
            painter.drawText(QRectF(left, middle - captionMetrics.height(), room, captionMetrics.height() * 2),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
        }
    }
}

QString PNGraphView::title() const {
    const QString stored = QString::fromStdString(defaults_.string("KVPNHistoryTitle").value_or(std::string()));
    // Earlier versions stored one of these keys instead of its text.
    if (stored == QLatin1String("graph.history.title") || stored == QLatin1String("history.graph.title.uk"))
        return localize(stored);
    return stored;
}

void PNGraphView::drawTitle(QPainter& painter, const QRectF& plot) const {
    const QString title = this->title();
    if (title.isEmpty()) return;
    const QFont titleFont = boldFont(font(), 14);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(titleFont);
    // The box ends 2 pixels above the plot, inside the top border, and centres the title on the
    // plot rather than on the view.
    painter.drawText(QRectF(plot.left(), plot.top() - 2 - metrics.height(), plot.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignBottom, title);
}
