/*
 * Checks the history chart by rendering the widget into an image and comparing pixels with the
 * geometry the widget reports, and by sending it mouse events. Figures go into in-memory defaults,
 * the history controller loads them, and the chart draws what the controller holds. The chart also
 * reads the limit line and the title from the same defaults, so a test can change those between
 * two calls without loading again. A QApplication has to exist before the first chart is built,
 * since Qt widgets cannot be created without one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <optional>

#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/ui/PNGraphView.h"
#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "platform/defaults/Defaults.h"

namespace {

// QApplication keeps referring to argc and argv for as long as it lives, so both are static. An
// application that already exists in the process is used as it is, because Qt allows one at a
// time.
void ensureChartApplication() {
    static int argc = 1;
    static char name[] = "chart_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// Blends a translucent colour onto an opaque one, channel by channel, and returns an opaque
// result. Blue at 0.7 over white keeps blue at 1 and leaves red and green at 0 * 0.7 + 1 * 0.3 =
// 0.3.
QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + below.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + below.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + below.blueF() * (1 - a)));
}

// Compares red, green and blue separately and leaves alpha out. The tolerance absorbs rounding in
// the painter and the small colour steps of a gradient.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class HistoryChartTest : public ::testing::Test {
  protected:
    // Runs before the first fixture object is constructed, and so before its chart member, which
    // is a widget.
    static void SetUpTestSuite() { ensureChartApplication(); }
    void SetUp() override {
        history.setBillingday(1);
        history.setToday(QDate(2011, 6, 20));
        plist::Dictionary stored;
        // The index becomes a two-digit month, 0 giving "2011/01" and 5 giving "2011/06", the
        // current month for the date set above. Both vectors need the same length, as one index
        // reads them both.
        for (std::size_t i = 0; i < homes.size(); ++i)
            stored[QStringLiteral("2011/%1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString()] =
                plist::Dictionary{{"norvane", homes[i]}, {"roaming", roamings[i]}};
        defaults.set("ExpensesHistory", stored);
        history.loadData(false);
        // Bar and plot rectangles follow from the widget's size, so it is fixed before a test asks
        // for them.
        chart.resize(650, 315);
    }
    QImage render() {
        QImage image(chart.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the widget paints into it.
        image.fill(Qt::transparent);
        chart.render(&image);
        return image;
    }

    const std::vector<double> homes{100, 200, 300, 400, 500, 599};
    const std::vector<double> roamings{0, 50, 0, 0, 150, 0};
    // The order of these three matters: history is built from defaults and chart from both, and
    // destruction runs the other way round, so the chart goes first.
    platform::Defaults defaults = platform::Defaults::inMemory();
    PNHistoricController history{defaults, "mx", {}};
    PNGraphView chart{history, defaults, {}};
};

TEST_F(HistoryChartTest, BarsRiseToTheirValuesInTheirColours) {
    // The largest figure is 599 and the axis ends at 600, so a bar of 100 takes a sixth of the
    // plot's height. The height check below relies on this scale.
    ASSERT_EQ(history.maximunY(), 600);
    const QImage image = render();
    const QRectF data = chart.rects().data;
    for (int band = 0; band < 6; ++band) {
        for (int set = 0; set < 2; ++set) {
            const double value = (set == 0 ? homes : roamings)[static_cast<std::size_t>(band)];
            const QRectF bar = chart.barRect(band, set);
            SCOPED_TRACE(testing::Message() << "band " << band << " set " << set);
            EXPECT_NEAR(bar.height(), value * data.height() / 600, 0.01);
            // Past the middle of its width the bar is its own colour: blue at
            // home, red in roaming, full strength for the current month only.
            QColor colour = set == 0 ? QColor(Qt::blue) : QColor(Qt::red);
            colour.setAlphaF(band == 5 ? 1.0f : 0.7f);
            // Three quarters across the bar the gradient from the left edge has ended, and three
            // pixels above the bottom keeps clear of the axis line.
            const QPoint inside(static_cast<int>(bar.left() + bar.width() * 0.75), static_cast<int>(data.bottom() - 3));
            const QPoint above(inside.x(), static_cast<int>(bar.top() - 3));
            if (value > 0) {
                EXPECT_TRUE(near(image.pixelColor(inside), over(colour, Qt::white)))
                    << image.pixelColor(inside).name().toStdString();
                const QPoint nearTop(inside.x(), static_cast<int>(bar.top() + 2));
                EXPECT_TRUE(near(image.pixelColor(nearTop), over(colour, Qt::white)));
            } else {
                // A month with a zero figure has a bar of no height, so the background shows even
                // right above the axis.
                EXPECT_EQ(image.pixelColor(inside), QColor(Qt::white));
            }
            EXPECT_EQ(image.pixelColor(above), QColor(Qt::white));
            // The left edge starts from black.
            if (value > 0) {
                // QColor::value() is the largest of the three channels, 255 for pure blue or red.
                // Black at 0.7 over white comes to about 76, so the limit of 120 holds for the
                // paler months too.
                EXPECT_LT(image.pixelColor(QPoint(static_cast<int>(bar.left()) + 1, inside.y())).value(), 120);
            }
        }
    }
}

TEST_F(HistoryChartTest, TheLimitLineIsDrawnOnlyBelowTheLargestMonth) {
    const struct {
        double limit;
        bool drawn;
    } cases[] = {{300, true}, {0, false}, {599, false}, {700, false}, {-5, false}};
    // One chart serves these cases. The limit must be above zero and strictly below the largest
    // month: 599 equals that month and gives no line, although the axis reaches 600.
    for (const auto& c : cases) {
        defaults.set("KVPNAlertLimitHistoric", c.limit);
        const std::optional<qreal> y = chart.limitLineY();
        ASSERT_EQ(y.has_value(), c.drawn) << c.limit;
        if (!y) continue;
        const QRectF data = chart.rects().data;
        // A limit of 300 on an axis of 600 lies halfway up the plot.
        EXPECT_NEAR(*y, data.bottom() - data.height() / 2, 0.01);
        // Dashed: dark pixels along the line, between the bars of band 0 and 1.
        const QImage image = render();
        int dark = 0;
        const int row = static_cast<int>(*y);
        for (int x = static_cast<int>(data.left()) + 6; x < static_cast<int>(data.left()) + 26; ++x)
            if (image.pixelColor(x, row).value() < 100) ++dark;
        // Twenty pixels are sampled: a solid line would make about 20 of them dark and a missing
        // one about none, so 5 to 15 points to dashes.
        EXPECT_GE(dark, 5);
        EXPECT_LE(dark, 15);
    }
}

TEST_F(HistoryChartTest, TheAxesSitOnTheDataRectangle) {
    const QImage image = render();
    const QRectF data = chart.rects().data;
    // Axis lines: black along the left and the bottom edge, white just inside the plot's corner.
    EXPECT_LT(image.pixelColor(static_cast<int>(data.left()), static_cast<int>(data.center().y())).value(), 80);
    EXPECT_LT(image.pixelColor(static_cast<int>(data.right()) - 2, static_cast<int>(data.bottom())).value(), 80);
    EXPECT_EQ(image.pixelColor(static_cast<int>(data.right()) - 2, static_cast<int>(data.top()) + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

TEST(HistoryChartLegend, TheHomeEntryCarriesTheTrafficNameAndRoamingKeepsItsText) {
    ensureChartApplication();
    platform::Defaults defaults = platform::Defaults::inMemory();
    // Translations that do not say "roaming".
    PNHistoricController history{defaults, "es", [](const QString& key) {
                                     if (key == "graph.history.legend.roaming") return QStringLiteral("Itinerancia");
                                     if (key == "graph.history.legend.norvane") return QStringLiteral("Nacional");
                                     return key;
                                 }};
    // The chart gets an empty translation function, so the legend texts below come from the
    // history controller.
    PNGraphView chart{history, defaults, {}};
    EXPECT_EQ(chart.legendLabel("norvane"), "Nacional");
    EXPECT_EQ(chart.legendLabel("roaming"), "Itinerancia");
    // Set after the chart was built: the legend asks for the name when it is needed, and the
    // roaming entry is left alone.
    history.setNameTraffic("Tarifa Plana");
    EXPECT_EQ(chart.legendLabel("norvane"), "Tarifa Plana");
    EXPECT_EQ(chart.legendLabel("roaming"), "Itinerancia");
}

// The title is stored as text; what earlier versions stored, the title's
// key, still shows in the user's language.
TEST(HistoryChartTitle, TheStoredTextOrAnEarlierVersionsKey) {
    ensureChartApplication();
    platform::Defaults defaults = platform::Defaults::inMemory();
    PNHistoricController history{defaults, "es", {}};
    PNGraphView chart{history, defaults, [](const QString& key) {
                          if (key == "graph.history.title") return QStringLiteral("Tráfico de los últimos seis meses");
                          if (key == "history.graph.title.uk") return QStringLiteral("Consumo de los últimos seis meses");
                          // Brackets mark a lookup of an unknown key. If the chart tried to
                          // translate a stored title such as "Traffic of the last six months", the
                          // brackets would show up in the result.
                          return QStringLiteral("[%1]").arg(key);
                      }};
    struct Case {
        std::optional<std::string> stored;
        QString shown;
    };
    const Case cases[] = {
        {"Tráfico de los últimos seis meses", QStringLiteral("Tráfico de los últimos seis meses")},
        {"Traffic of the last six months", QStringLiteral("Traffic of the last six months")},
        {"graph.history.title", QStringLiteral("Tráfico de los últimos seis meses")},
        {"history.graph.title.uk", QStringLiteral("Consumo de los últimos seis meses")},
        {std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        if (c.stored)
            defaults.set("KVPNHistoryTitle", *c.stored);
        else
            defaults.remove("KVPNHistoryTitle");
        EXPECT_EQ(chart.title(), c.shown) << c.stored.value_or("<unset>");
    }
}

TEST(HistoryChartTooltip, ThePointerShowsTheMonthOfTheBandItIsOver) {
    ensureChartApplication();
    platform::Defaults defaults = platform::Defaults::inMemory();
    // Three months recorded: the chart's bands 3 to 5 have no month.
    defaults.set("ExpensesHistory", plist::Dictionary{{"2011/04", plist::Dictionary{{"norvane", 100.0}, {"roaming", 0.5}}},
                                                      {"2011/05", plist::Dictionary{{"norvane", 2048.0}, {"roaming", 3.0}}},
                                                      {"2011/06", plist::Dictionary{{"norvane", 0.0}, {"roaming", 0.0}}}});
    PNHistoricController history{defaults, "mx", [](const QString& key) {
                                     return key == "window.expenses.history.graph.tooltip.v2" ? QStringLiteral("%@: %@ / %@")
                                                                                              : key;
                                 }};
    history.setBillingday(1);
    history.setToday(QDate(2011, 6, 20));
    history.loadData(false);
    ASSERT_EQ(history.data().size(), 3u);
    PNGraphView chart{history, defaults, {}};
    chart.resize(650, 315);
    const QRectF plot = chart.rects().data;
    // The middle of a band runs from the left of its home bar to the right of its roaming bar,
    // which stands beside it.
    const auto middleOf = [&chart](int band) {
        return (chart.barRect(band, 0).left() + chart.barRect(band, 1).right()) / 2;
    };
    const struct {
        const char* where;
        QPointF point;
        int band;  // -1: no tooltip
    } cases[] = {
        {"on the first month's home bar", {chart.barRect(0, 0).center().x(), plot.bottom() - 2}, 0},
        {"above the second month's low bars", {middleOf(1), plot.top() + 3}, 1},
        {"on the second month's roaming bar's right edge", {chart.barRect(1, 1).right() - 0.5, plot.center().y()}, 1},
        {"on the third month's name under the axis", {middleOf(2), plot.bottom() + 25}, 2},
        {"in the gap between two months", {chart.barRect(0, 1).right() + 2, plot.center().y()}, -1},
        {"left of the plot, on the Y labels", {plot.left() - 10, plot.center().y()}, -1},
        {"above the plot, on the title", {middleOf(0), plot.top() - 4}, -1},
        {"on the legend", {middleOf(0), chart.height() - 10.0}, -1},
        {"over a band with no month", {middleOf(4), plot.center().y()}, -1},
        {"right of the last band", {plot.right() + 3, plot.center().y()}, -1},
    };
    // The same chart gets the moves one after another, so the first miss, in the gap between two
    // months, also proves that a tooltip already showing is taken away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QMouseEvent move(QEvent::MouseMove, c.point, chart.mapToGlobal(c.point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        // A band without a month counts as no band, so bandAt has to look at the loaded data as
        // well as the geometry.
        EXPECT_EQ(chart.bandAt(c.point).value_or(-1), c.band);
        EXPECT_EQ(chart.toolTip(),
                  pn::plainHtml(c.band < 0 ? QString() : history.calculateTooltipForBand(c.band)));
    }
    // The month's label and both figures, scaled.
    QMouseEvent onMay(QEvent::MouseMove, QPointF(middleOf(1), plot.center().y()), QPointF(), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &onMay);
    // 2048 MB is scaled to 2 GB, while 3 MB stays in its unit.
    EXPECT_EQ(chart.toolTip(), pn::plainHtml(history.labelForTickNumber(1, "0", 0) + ": 2 GB / 3 MB"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    EXPECT_EQ(chart.toolTip(), QString()) << "leaving the chart clears the tooltip";
}

}  // namespace
