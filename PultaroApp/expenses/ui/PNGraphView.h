#pragma once
// The history chart: the last six billing months as bars, home and roaming
// side by side, with their values, the axes, the user's limit as a dashed
// line, the billing-period caption, the legend and the title. It draws from
// the monthly history (PNHistoricController), which it does not own.

#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class PNHistoricController;
namespace platform {
class Defaults;
}

class PNGraphView : public QWidget {
  public:
    using Localize = std::function<QString(const QString&)>;

    PNGraphView(PNHistoricController& source, platform::Defaults& defaults, Localize localize,
                QWidget* parent = nullptr);

    // Redraws from the history as it was last loaded.
    void refresh() { update(); }

    // The chart's areas for the view's current size, in view coordinates.
    struct Rects {
        QRectF content;
        QRectF footer;
        QRectF leftMargin;
        QRectF data;
    };
    Rects rects() const { return rectsFor(QRectF(rect())); }
    static Rects rectsFor(const QRectF& bounds);
    // The bar of a band (0..5) and data set (0 home, 1 roaming).
    QRectF barRect(int band, int dataSet) const;
    // The loaded month's band whose two bars (or the space above them, up to
    // the plot's top, or their values and month under them) the point is
    // over; none in the gaps between bands, outside the plot and over a band
    // without a month.
    std::optional<int> bandAt(QPointF point) const;
    // The height of the limit line, when it is drawn.
    std::optional<qreal> limitLineY() const;

    // The legend's text of a data set ("norvane", "roaming"): the home entry
    // carries the traffic's own name, when it has one.
    QString legendLabel(const QString& key) const;
    // The title drawn over the plot: "KVPNHistoryTitle" as the dock window
    // stored it, in the user's language.
    QString title() const;

    QSize sizeHint() const override { return {650, 315}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The tooltip follows the pointer: the month under it, nothing elsewhere.
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void showTooltipFor(QPointF point, QPoint globalPoint);
    double valueOf(int band, int dataSet) const;
    void drawValues(QPainter& painter, const QRectF& plot) const;
    void drawAxis(QPainter& painter, const QRectF& plot) const;
    void drawLegend(QPainter& painter, const QRectF& plot) const;
    void drawTitle(QPainter& painter, const QRectF& plot) const;
    QString localize(const QString& key) const { return localize_ ? localize_(key) : key; }

    PNHistoricController& source_;
    platform::Defaults& defaults_;
    Localize localize_;
};
