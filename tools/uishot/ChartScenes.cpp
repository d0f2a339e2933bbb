/*
 * Renders the monthly history chart and the speed graph to named pictures. The history goes into
 * an in-memory defaults store under the controller's own slot keys, the controller loads it, and
 * the chart is drawn twice with one flag changed in between. The speed graph draws from
 * SampleSpeeds, whose curves come from a fixed formula. The months are counted back from the
 * current date, so the history pictures depend on the day they are made, while the speed samples
 * do not.
 */
#include "tools/uishot/ChartScenes.h"

#include <QDate>
#include <cmath>

#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/ui/PNGraphView.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/widgets/views/TwoDGraphView.h"
#include "platform/defaults/Defaults.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QString localized(const QString& key) {
    // A key without a text comes back as the key itself, so it shows up in the picture.
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

// The speed graph's axis title belongs to the expenses window's texts.
QString localizedOr(const QString& key, const QString& fallback) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(fallback);
}

QImage render(QWidget& widget, qreal scale) {
    return renderWidget(widget, scale, Qt::white, QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

// Five minutes of a download with a burst in the middle and a slow upload,
// as the expenses window feeds the graph: x 1..300, kbit/s.
class SampleSpeeds : public TwoDGraphDataSource {
  public:
    SampleSpeeds() {
        for (int x = 1; x <= 300; ++x) {
            // Half a sine wave: from x 120 to 200 the angle runs from 0 to pi, so the burst joins
            // the base curve smoothly and peaks at 900 where x is 160.
            const double burst = x > 120 && x < 200 ? 900 * std::sin((x - 120) * M_PI / 80) : 0;
            // The remainder adds a jitter of 0 to 22 that looks random yet is the same on each
            // run.
            in_.append(QPointF(x, 220 + 80 * std::sin(x / 7.0) + burst + (x * 37 % 23)));
            out_.append(QPointF(x, 40 + 15 * std::cos(x / 11.0) + (x * 13 % 9)));
        }
    }
    int numberOfLines() const override { return 2; }
    QVector<QPointF> dataForLine(int line) const override { return line == 0 ? in_ : out_; }
    QColor colorForLine(int line) const override { return line == 0 ? QColor(0, 255, 0) : QColor(Qt::blue); }
    double maximumValue(int, Axis axis) const override {
        if (axis == XAxis) return 300;
        double peak = 0;
        // Looking at the download alone is enough: it stays at 140 or more, while the upload
        // cannot pass 40 + 15 + 8 = 63.
        for (const QPointF& p : in_) peak = std::max(peak, p.y());
        return peak + 1;
    }
    double minimumValue(int, Axis) const override { return 0; }
    QString labelForTickMark(int index, Axis axis, const QString& defaultLabel) const override {
        // Counts minutes backwards, index 0 reading 5 and index 5 reading 0. This goes with the
        // six tick marks set on the axis below and with 300 seconds of samples.
        if (axis == XAxis) return QString::number(5 - index);
        return QLocale().toString(static_cast<int>(defaultLabel.toDouble()));
    }

  private:
    QVector<QPointF> in_, out_;
};

}  // namespace

QList<std::pair<QString, QImage>> renderChartScenes(qreal scale) {
    QList<std::pair<QString, QImage>> scenes;

    // Kept in memory, so the sample sums never reach stored settings.
    platform::Defaults defaults = platform::Defaults::inMemory();
    PNHistoricController history(defaults, QStringLiteral("mx"), localized);
    history.setBillingday(1);
    history.setToday(QDate::currentDate());
    history.setNameTraffic(localized(QStringLiteral("graph.history.legend.norvane")));
    // Asked for only after the billing day and today's date are set, since the sample months are
    // counted from it.
    const QDate begin = history.beginOfCurrentPeriod();
    const double homes[] = {820, 1310, 640, 1975, 1200, 455.6};
    const double roamings[] = {0, 120, 0, 0, 310, 12};
    plist::Dictionary stored;
    // The offset i - 5 runs from -5 to 0, so 820 lands five months back and 455.6 in the current
    // period.
    for (int i = 0; i < 6; ++i)
        stored[history.keyForSlotOfDate(begin.addMonths(i - 5)).toStdString()] =
            plist::Dictionary{{"norvane", homes[i]}, {"roaming", roamings[i]}};
    defaults.set("ExpensesHistory", stored);
    defaults.set("KVPNAlertLimitHistoric", 1500.0);
    defaults.set("KVPNHistoryTitle", localized(QStringLiteral("history.graph.title")).toStdString());
    // Comes after the sums, limit and title are in the defaults, so that they are there to be
    // loaded.
    history.loadData(false);

    PNGraphView chart(history, defaults, localized);
    chart.resize(chart.sizeHint());
    scenes.append({QStringLiteral("history"), render(chart, scale)});
    // The same chart is rendered again without another load; this flag is all that differs between
    // the two history pictures.
    defaults.set("KVPNHistoryNeedsBillingText", true);
    scenes.append({QStringLiteral("history-billing"), render(chart, scale)});

    // Declared before the graph, which is given its address, so that it is destroyed after the
    // graph.
    SampleSpeeds speeds;
    TwoDGraphView graph;
    graph.resize(480, 220);
    graph.setDataSource(&speeds);
    QFont labelFont = graph.font();
    labelFont.setPointSizeF(labelFont.pointSizeF() + 1);
    graph.setTickMarkCount(TwoDGraphDataSource::YAxis, 5);
    graph.setAxisLabel(TwoDGraphDataSource::YAxis, localizedOr(QStringLiteral("expenses.speed.literal"), QStringLiteral("kbit/s")), labelFont);
    graph.setTickMarkCount(TwoDGraphDataSource::XAxis, 6);
    graph.setDrawsLineAtZero(TwoDGraphDataSource::XAxis, true);
    graph.setDrawsLineAtZero(TwoDGraphDataSource::YAxis, true);
    graph.setShowsGrid(true);
    graph.refresh();
    scenes.append({QStringLiteral("speed"), render(graph, scale)});
    return scenes;
}

}  // namespace uishot
