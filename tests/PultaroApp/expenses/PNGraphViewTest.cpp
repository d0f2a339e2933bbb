#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "PultaroApp/expenses/PNHistoricController.h"
#include "PultaroApp/expenses/ui/PNGraphView.h"
#include "platform/defaults/Defaults.h"

namespace {

void ensureChartApplication() {
    static int argc = 1;
    static char name[] = "chart_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + below.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + below.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + below.blueF() * (1 - a)));
}

bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class HistoryChartTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureChartApplication(); }
    void SetUp() override {
        history.setBillingday(1);
        history.setToday(QDate(2011, 6, 20));
        plist::Dictionary stored;
        for (std::size_t i = 0; i < homes.size(); ++i)
            stored[QStringLiteral("2011/%1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString()] =
                plist::Dictionary{{"norvane", homes[i]}, {"roaming", roamings[i]}};
        defaults.set("ExpensesHistory", stored);
        history.loadData(false);
        chart.resize(650, 315);
    }
    QImage render() {
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        chart.render(&image);
        return image;
    }

    const std::vector<double> homes{100, 200, 300, 400, 500, 599};
    const std::vector<double> roamings{0, 50, 0, 0, 150, 0};
    platform::Defaults defaults = platform::Defaults::inMemory();
    PNHistoricController history{defaults, "mx", {}};
    PNGraphView chart{history, defaults, {}};
};

TEST_F(HistoryChartTest, BarsRiseToTheirValuesInTheirColours) {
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
            const QPoint inside(static_cast<int>(bar.left() + bar.width() * 0.75), static_cast<int>(data.bottom() - 3));
            const QPoint above(inside.x(), static_cast<int>(bar.top() - 3));
            if (value > 0) {
                EXPECT_TRUE(near(image.pixelColor(inside), over(colour, Qt::white)))
                    << image.pixelColor(inside).name().toStdString();
                const QPoint nearTop(inside.x(), static_cast<int>(bar.top() + 2));
                EXPECT_TRUE(near(image.pixelColor(nearTop), over(colour, Qt::white)));
            } else {
                EXPECT_EQ(image.pixelColor(inside), QColor(Qt::white));
            }
            EXPECT_EQ(image.pixelColor(above), QColor(Qt::white));
            // The left edge starts from black.
            if (value > 0) {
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
    for (const auto& c : cases) {
        defaults.set("KVPNAlertLimitHistoric", c.limit);
        const std::optional<qreal> y = chart.limitLineY();
        ASSERT_EQ(y.has_value(), c.drawn) << c.limit;
        if (!y) continue;
        const QRectF data = chart.rects().data;
        EXPECT_NEAR(*y, data.bottom() - data.height() / 2, 0.01);
        // Dashed: dark pixels along the line, between the bars of band 0 and 1.
        const QImage image = render();
        int dark = 0;
        const int row = static_cast<int>(*y);
        for (int x = static_cast<int>(data.left()) + 6; x < static_cast<int>(data.left()) + 26; ++x)
            if (image.pixelColor(x, row).value() < 100) ++dark;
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

}  // namespace
