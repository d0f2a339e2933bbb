/*
 * Renders the graph view into images and checks pixels near given data points, fed by a scripted
 * data source. Tests set lines and ranges on the source, the view asks for them while painting,
 * and the source records the default tick labels and counts the range questions. mapToView turns
 * data values into widget coordinates, so expectations follow the plot's own margins instead of
 * fixed pixels.
 */
#include <gmock/gmock.h>

#include "PultaroApp/widgets/views/TwoDGraphView.h"
#include "WidgetTestSupport.h"

namespace {

using Axis = TwoDGraphDataSource::Axis;

class ScriptedGraphSource : public TwoDGraphDataSource {
  public:
    struct Line {
        QVector<QPointF> points;
        QColor colour;
    };
    std::vector<Line> lines;
    double xMax = 300, yMax = 100, xMin = 0, yMin = 0;
    // Mutable because the view asks through const methods; the records grow with each paint and
    // are not cleared by the source.
    mutable std::vector<std::pair<int, QString>> xDefaults, yDefaults;
    mutable int rangeQuestions = 0;

    int numberOfLines() const override { return static_cast<int>(lines.size()); }
    QVector<QPointF> dataForLine(int line) const override { return lines[static_cast<std::size_t>(line)].points; }
    QColor colorForLine(int line) const override { return lines[static_cast<std::size_t>(line)].colour; }
    double maximumValue(int, Axis axis) const override {
        ++rangeQuestions;
        return axis == XAxis ? xMax : yMax;
    }
    double minimumValue(int, Axis axis) const override {
        ++rangeQuestions;
        return axis == XAxis ? xMin : yMin;
    }
    QString labelForTickMark(int index, Axis axis, const QString& defaultLabel) const override {
        (axis == XAxis ? xDefaults : yDefaults).emplace_back(index, defaultLabel);
        return defaultLabel;
    }
};

// Fails for a half-covered edge pixel over white, about (128, 255, 128), as its red is above 110;
// a match needs a pixel mostly filled by the line.
bool isGreenish(const QColor& c) { return c.green() > 120 && c.red() < 110 && c.blue() < 110; }
bool isBluish(const QColor& c) { return c.blue() > 120 && c.red() < 110 && c.green() < 110; }

// Whether some pixel within a pixel of the point satisfies the test.
template <typename Test>
bool nearPoint(const QImage& image, QPointF at, Test test) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            // View coordinates are cut to whole pixels here, hence the three by three
            // neighbourhood; pixels beyond the image are skipped.
            const int x = static_cast<int>(at.x()) + dx, y = static_cast<int>(at.y()) + dy;
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) return true;
        }
    return false;
}

class TwoDGraphViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override {
        view.resize(480, 220);
        view.setDataSource(&source);
        view.setTickMarkCount(Axis::XAxis, 6);
        view.setTickMarkCount(Axis::YAxis, 5);
    }
    // Declared before the view, which is given a pointer to it, so that it is destroyed after the
    // view.
    ScriptedGraphSource source;
    TwoDGraphView view;
};

TEST_F(TwoDGraphViewTest, EachLineIsDrawnInItsColourWhereItsPointsAre) {
    // The green line is level at 50 and the blue one follows y = x / 3, so (60, 20) and (240, 80)
    // lie on it while (60, 80) and (240, 20) touch neither line.
    source.lines = {{{{0, 50}, {300, 50}}, QColor(0, 255, 0)}, {{{0, 0}, {300, 100}}, QColor(0, 0, 255)}};
    const QImage image = renderWidget(view);
    const struct {
        QPointF value;
        bool green, blue;
    } cases[] = {{{75, 50}, true, false},  {{225, 50}, true, false}, {{60, 20}, false, true},
                 {{240, 80}, false, true}, {{60, 80}, false, false}, {{240, 20}, false, false}};
    for (const auto& c : cases) {
        const QPointF at = view.mapToView(c.value);
        EXPECT_EQ(nearPoint(image, at, isGreenish), c.green) << c.value.x() << "," << c.value.y();
        EXPECT_EQ(nearPoint(image, at, isBluish), c.blue) << c.value.x() << "," << c.value.y();
    }
}

TEST_F(TwoDGraphViewTest, NothingOfALineIsDrawnOutsideThePlot) {
    // A spike far above the range and points beyond both ends of the X axis.
    source.lines = {{{{-200, 50}, {150, 50}, {150, 5000}, {150, 50}, {900, 50}}, QColor(0, 255, 0)}};
    const QImage image = renderWidget(view);
    const QRect plot = view.plotRect().toAlignedRect();
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!plot.adjusted(-1, -1, 1, 1).contains(x, y) && isGreenish(image.pixelColor(x, y))) ++outside;
    EXPECT_EQ(outside, 0);
    // Inside, the clipped spike still rises to the plot's top edge.
    EXPECT_TRUE(nearPoint(image, view.mapToView({150, 100}) + QPointF(0, 2), isGreenish));
}

TEST_F(TwoDGraphViewTest, TicksAreSpreadOverTheRangeAndLabelledWithTheirValues) {
    source.lines = {{{{0, 0}}, Qt::green}};
    source.yMax = 10;
    // Painted once: a second paint would append the labels again. Six ticks over 0 to 300 are 300
    // / 5 = 60 apart, five over 0 to 10 are 10 / 4 = 2.5 apart.
    renderWidget(view);
    using Labels = std::vector<std::pair<int, QString>>;
    EXPECT_EQ(source.xDefaults, (Labels{{0, "0"}, {1, "60"}, {2, "120"}, {3, "180"}, {4, "240"}, {5, "300"}}));
    EXPECT_EQ(source.yDefaults, (Labels{{0, "0"}, {1, "2.5"}, {2, "5"}, {3, "7.5"}, {4, "10"}}));
}

TEST_F(TwoDGraphViewTest, TheGridFollowsTheTicksOnlyWhenAsked) {
    source.lines = {{{}, Qt::green}};  // a line without points: only the axes and the grid
    // Between the second and third Y tick, on the second X tick's line.
    const QPointF onGrid = view.mapToView({60, 37.5});
    // X ticks stand 60 apart, so 90 lies midway between two of them; the Y ticks are 25 apart, so
    // 37.5 misses the horizontal lines as well.
    const QPointF offGrid = view.mapToView({90, 37.5});
    for (const bool grid : {false, true}) {
        view.setShowsGrid(grid);
        const QImage image = renderWidget(view);
        const QColor at = image.pixelColor(onGrid.toPoint());
        EXPECT_EQ(at != QColor(Qt::white), grid) << at.name().toStdString();
        EXPECT_EQ(image.pixelColor(offGrid.toPoint()), QColor(Qt::white));
    }
}

TEST_F(TwoDGraphViewTest, APaintAsksForTheRangesOnceWhateverTheNumberOfPoints) {
    // A source's maximum may walk all its points: a paint must not ask it per point.
    QVector<QPointF> points;
    for (int i = 0; i < 600; ++i) points.append(QPointF(i / 2.0, i % 100));
    source.lines = {{points, Qt::green}, {points, Qt::blue}};
    // Cleared so that the count covers the paint alone and nothing asked while the view was set
    // up.
    source.rangeQuestions = 0;
    renderWidget(view);
    EXPECT_EQ(source.rangeQuestions, 8) << "minimum and maximum, of two axes, of two lines";
}

TEST_F(TwoDGraphViewTest, EmptyOrMissingRangesStillDraw) {
    source.lines = {{{{0, 0}, {1, 1}}, Qt::green}};
    source.xMax = source.xMin = 5;  // nothing to scale by
    source.yMax = 0;
    source.yMin = 10;  // inverted
    // A range of 5 to 5 has no width, and 0 minus 10 is negative; dividing by the former would
    // give an infinite or undefined position, which isfinite catches.
    const QPointF at = view.mapToView({5, 10});
    EXPECT_TRUE(std::isfinite(at.x()) && std::isfinite(at.y()));
    EXPECT_FALSE(renderWidget(view).isNull());
    view.setDataSource(nullptr);
    EXPECT_FALSE(renderWidget(view).isNull());
}

}  // namespace
