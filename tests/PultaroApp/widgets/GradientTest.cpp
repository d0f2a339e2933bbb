/*
 * Checks a colour gradient as a value: how its stops are ordered, how a position between two stops
 * is blended in plain RGB or along a hue path, and how a fill follows its angle. The tests chain
 * calls that each give a new gradient, then ask for a stop or for the colour at a position from 0
 * to 1. Only the last one paints, and it alone needs the application.
 */
#include <gmock/gmock.h>

#include "PultaroApp/widgets/drawing/KVGradient.h"
#include "WidgetTestSupport.h"

using pn::KVGradient;
using testing::Not;

namespace {

QColor rgb(float r, float g, float b, float a = 1) { return QColor::fromRgbF(r, g, b, a); }

TEST(KVGradient, StopsStaySortedAndAnEqualPositionGoesAfterTheEarlierOne) {
    const KVGradient gradient =
        KVGradient().addColorStop(Qt::blue, 1).addColorStop(Qt::red, 0.5f).addColorStop(Qt::green, 0.5f);
    ASSERT_EQ(gradient.stops().size(), 3u);
    EXPECT_EQ(gradient.colorStopAtIndex(0), rgb(1, 0, 0));
    EXPECT_EQ(gradient.colorStopAtIndex(1), rgb(0, 1, 0));
    EXPECT_EQ(gradient.colorAtPosition(0.5f), rgb(1, 0, 0));  // the earlier stop wins
    // Position 0.75 is halfway from green at 0.5 to blue at 1, hence half of each.
    EXPECT_THAT(gradient.colorAtPosition(0.75f), NearColor(rgb(0, 0.5f, 0.5f), 1));
    EXPECT_EQ(gradient.colorAtPosition(0.0f), rgb(1, 0, 0));  // before the first stop
}

TEST(KVGradient, ChangesReturnCopiesAndMissesThrow) {
    const KVGradient two = KVGradient::gradientWithBeginningColor(Qt::black, Qt::white);
    EXPECT_EQ(two.removeColorStopAtIndex(0).stops().size(), 1u);
    // The gradient itself keeps both stops, so index 2 is past the end and no stop lies at 0.3.
    EXPECT_EQ(two.stops().size(), 2u);
    EXPECT_THROW(two.removeColorStopAtIndex(2), std::out_of_range);
    EXPECT_THROW(two.removeColorStopAtPosition(0.3f), std::out_of_range);
    EXPECT_THROW(two.colorStopAtIndex(-1), std::out_of_range);
    EXPECT_EQ(two.removeColorStopAtPosition(1).colorStopAtIndex(0), rgb(0, 0, 0));
    EXPECT_EQ(KVGradient().colorAtPosition(0.3f), rgb(1, 1, 1));  // no stops: opaque white
}

TEST(KVGradient, HuePathsIncreaseOrDecreaseThroughRed) {
    const QColor magenta = rgb(1, 0, 1);  // hue 300
    const QColor yellow = rgb(1, 1, 0);   // hue 60
    // Rising from 300 to 60 passes 360, so the middle is 300 + 120 / 2 = 360, which is red. The
    // inverse mode falls from 60 to -60 and meets the same hue.
    const KVGradient up = KVGradient::gradientWithBeginningColor(magenta, yellow).gradientWithBlendingMode(KVGradient::Chromatic);
    const KVGradient down = KVGradient::gradientWithBeginningColor(yellow, magenta)
                                .gradientWithBlendingMode(KVGradient::InverseChromatic);
    // Halfway both pass hue 0 (red): not through green and blue as plain RGB would.
    EXPECT_THAT(up.colorAtPosition(0.5f), NearColor(QColor(255, 4, 0), 3));
    EXPECT_THAT(down.colorAtPosition(0.5f), NearColor(QColor(255, 4, 0), 3));
    const KVGradient plain = KVGradient::gradientWithBeginningColor(magenta, yellow);
    EXPECT_THAT(plain.colorAtPosition(0.5f), NearColor(QColor(255, 128, 128), 1));
}

// Grey has no hue of its own. Taking red's keeps green and blue equal all the way, with no other
// tint between.
TEST(KVGradient, AGreyStopTakesTheHueOfItsNeighbour) {
    const KVGradient gradient =
        KVGradient::gradientWithBeginningColor(rgb(0.5f, 0.5f, 0.5f), rgb(1, 0, 0)).gradientWithBlendingMode(KVGradient::Chromatic);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        const QColor c = gradient.colorAtPosition(t);
        EXPECT_GE(c.redF(), c.greenF()) << t;
        EXPECT_FLOAT_EQ(c.greenF(), c.blueF()) << t;  // red hue throughout
    }
}

TEST(KVGradient, AlphaCopyIsLinearAndPresetsHaveTheirStops) {
    const KVGradient rainbow = KVGradient::rainbowGradient();
    EXPECT_EQ(rainbow.blendingMode(), KVGradient::Chromatic);
    const KVGradient faded = rainbow.gradientWithAlphaComponent(0.5f);
    EXPECT_EQ(faded.blendingMode(), KVGradient::Linear);
    EXPECT_NEAR(faded.colorStopAtIndex(1).alphaF(), 0.5, 1e-3);
    EXPECT_EQ(KVGradient::aquaNormalGradient().stops().size(), 4u);
    EXPECT_EQ(KVGradient::hydrogenSpectrumGradient().stops().size(), 12u);
}

TEST(KVGradient, HsvConversionsRoundTrip) {
    const pn::Hsv orange = pn::rgbToHsv(1, 0.5f, 0);
    EXPECT_NEAR(orange.hue, 30, 0.01);
    // A grey's hue is NaN, which equals nothing, not even itself, so it needs isnan().
    EXPECT_TRUE(std::isnan(pn::rgbToHsv(0.3f, 0.3f, 0.3f).hue));
    float r, g, b;
    pn::hsvToRgb({240, 1, 1}, r, g, b);
    EXPECT_NEAR(b, 1, 1e-5);
    EXPECT_NEAR(r, 0, 0.02);
}

TEST(KVGradient, AngledFillsRunCornerToCornerAndUpwardsAtNinety) {
    // y grows downwards, so the lower left corner is (0, 100), and the axis is the diagonal of
    // about 141.42.
    const QLineF diagonal = KVGradient::fillAxis(QRectF(0, 0, 100, 100), 45);
    EXPECT_NEAR(diagonal.length(), std::sqrt(2.0) * 100, 0.01);
    EXPECT_NEAR(diagonal.p1().x(), 0, 0.01);
    EXPECT_NEAR(diagonal.p1().y(), 100, 0.01);  // from the lower left corner

    ensureApplication();
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        KVGradient::gradientWithBeginningColor(Qt::red, Qt::blue).fillRect(painter, QRectF(0, 0, 40, 40), 90);
    }
    // The centre of row 39 lies half a pixel from the edge, at 0.5 / 40 = 0.0125 of the way, so
    // the colour is close to red but not exact.
    EXPECT_THAT(pixel(image, 20, 39), NearColor(QColor(Qt::red), 12));  // the first colour at the bottom
    EXPECT_THAT(pixel(image, 20, 0), NearColor(QColor(Qt::blue), 12));
}

}  // namespace
