/*
 * Drives the widgets through synthetic events and a hand-advanced scheduler, then checks their
 * state, emitted signals and rendered pixels. Themed pictures come from files the tests write
 * first, so that they exist before a button looks up its picture or companions. The helpers enter,
 * leave and mouse deliver events synchronously, which lets a test read the result on the next
 * line. Timed behaviour such as stripes, picture sequences and held menus moves on when
 * scheduler.advance is called, without real waiting.
 */
#include <gmock/gmock.h>

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "PultaroApp/widgets/buttons/KVButtonCell.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithText.h"
#include "PultaroApp/widgets/buttons/PictureButton.h"
#include "PultaroApp/widgets/buttons/WKRollOverButton.h"
#include "PultaroApp/widgets/controls/SmallControls.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/links/Hyperlink.h"
#include "PultaroApp/widgets/links/NSClickableTextView.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"
#include "PultaroApp/widgets/views/KVCollectionView.h"
#include "PultaroApp/widgets/views/KVTableView.h"
#include "WidgetTestSupport.h"

using namespace pn;
using namespace std::chrono_literals;

namespace {

// Sent straight to the widget, so hovering does not depend on where the real pointer is or on the
// window being shown.
void enter(QWidget& widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&widget, &event);
}
void leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}
// The last parameter is the set of buttons still down after the event, which is why releases pass
// Qt::NoButton while the button that caused the event stays the left one.
void mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class WidgetBehaviourTest : public ThemeFixture {};

TEST_F(WidgetBehaviourTest, LevelPictureNamesStayWithinTheSet) {
    const struct {
        double value;
        const char* name;
    } cases[] = {{0, "trafficBar_00"},   {9.4, "trafficBar_09"},  {9.6, "trafficBar_10"}, {9.0, "trafficBar_09"},
                 {4.6, "trafficBar_05"}, {-1, "trafficBar_00"},   {-0.4, "trafficBar_00"}, {1e9, "trafficBar_10"},
                 {std::nan(""), "trafficBar_00"}, {-INFINITY, "trafficBar_00"}, {INFINITY, "trafficBar_10"}};
    for (const auto& c : cases) EXPECT_EQ(KVLevelButtonImages::levelImageName(c.value), c.name) << c.value;
}

TEST_F(WidgetBehaviourTest, LevelBarColoursAndCounts) {
    KVLevelButton button;
    button.resize(200, 20);
    const struct {
        double value;
        QColor lit;
    } cases[] = {{0, Qt::green}, {5, Qt::green}, {9, Qt::yellow}, {10, Qt::red}, {12, Qt::red}};
    for (const auto& c : cases) {
        button.setValue(c.value);
        EXPECT_EQ(button.litBarColor(), c.lit) << c.value;
    }
    EXPECT_EQ(button.barCount(), 10);
    // The level sits 5 points from the right edge and 3 from the top and bottom: 143 + 52 = 195 of
    // 200, and 3 + 14 = 17 of 20. Bars repeat every 5 points, so bar 7 begins 35 points in.
    EXPECT_EQ(button.levelRect(), QRectF(200 - 57, 3, 52, 14));
    button.setValue(5);
    const QImage drawn = renderWidget(button);
    const QRectF level = button.levelRect();
    EXPECT_THAT(pixel(drawn, int(level.x() + 1), 10), NearColor(QColor(Qt::green), 10));        // bar 0 lit
    EXPECT_THAT(pixel(drawn, int(level.x() + 5 * 7 + 1), 10), NearColor(QColor(128, 128, 128), 10));  // bar 7 empty
    button.setMaxValue(2.5);
    EXPECT_EQ(button.barCount(), 3);
    button.setMaxValue(0);
    EXPECT_EQ(button.barCount(), 0);
    button.setMaxValue(std::nan(""));
    EXPECT_EQ(button.barCount(), 0);
}

TEST_F(WidgetBehaviourTest, ContinuousLevelAndDegenerateSizesDrawWithoutNaN) {
    KVLevelButton button;
    button.resize(200, 20);
    button.setLevelIndicatorStyle(1);
    button.setValue(3.9);
    // The expected colour lies 0.3 of the way from (0.72, 0.5, 0.77) to (0.5, 0, 0.5): red is 0.72
    // - 0.22 x 0.3 = 0.654 and green is 0.35.
    EXPECT_THAT(button.continuousBarColor(), NearColor(QColor::fromRgbF(0.72f + (0.5f - 0.72f) * 0.3f, 0.5f * 0.7f,
                                                                        0.77f + (0.5f - 0.77f) * 0.3f), 1));
    button.setValue(5);
    const QImage half = renderWidget(button);
    const QRectF level = button.levelRect();
    EXPECT_THAT(pixel(half, int(level.x() + 10), 10), NearColor(button.continuousBarColor(), 2));
    EXPECT_THAT(pixel(half, int(level.right() - 10), 10), NearColor(QColor(Qt::white), 2));
    // With 3 points kept free above and below, as in the level test, even a height of 5 leaves no
    // room for the level; a maximum of 0 adds a scale with no length.
    for (int height : {0, 1, 3, 5}) {
        button.resize(30, height);
        button.setMaxValue(0);
        renderWidget(button);  // never divides by zero
        button.setLevelIndicatorStyle(2);
        if (height > 0) renderWidget(button);
    }
}

TEST_F(WidgetBehaviourTest, LevelButtonStatesClicksAndShortForm) {
    writePicture("latam-trafficButton.svg", QColor(0, 0, 200), 200, 20);
    writePicture("latam-trafficButton_disabled.svg", Qt::gray, 200, 20);
    writePicture("latam-trafficButtonShort.svg", QColor(0, 0, 200), 100, 20);
    writePicture("latam-trafficBar_05.svg", Qt::green, 52, 14);
    KVLevelButtonImages button;
    button.setGeometry(100, 0, 300, 20);
    button.setOriginalImage(themedImageNamed("trafficButton"));
    QSignalSpy clicks(&button, &KVLevelButton::clicked);
    enter(button);
    EXPECT_TRUE(button.isOnOver());
    EXPECT_TRUE(button.stateImage().isSameAs(button.rolloverImage()));
    mouse(button, QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(button.stateImage().isSameAs(button.pushedImage()));
    mouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    leave(button);
    EXPECT_FALSE(button.isOnOver());
    button.setButtonEnabled(false);
    mouse(button, QEvent::MouseButtonPress, {5, 5});
    mouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.stateImage().name(), "latam-trafficButton_disabled");
    button.setValue(5);
    const QImage drawn = renderWidget(button);
    // The level picture is 52 by 14, begins 62 points from the right edge and ends 3 above the
    // bottom; (240, 15) is two points inside its lower left corner.
    EXPECT_THAT(pixel(drawn, 300 - 62 + 2, 20 - 3 - 2), NearColor(QColor(Qt::green), 2));  // the level picture
    button.reduceBounds();
    // The short form loses width on both sides: 300 becomes 200 and the left edge moves from 100
    // to 150, so the centre stays at 250.
    EXPECT_EQ(button.geometry(), QRect(150, 0, 200, 20));
    EXPECT_FALSE(button.alertsAvailable());
}

TEST_F(WidgetBehaviourTest, ProgressTextChangesColourWhereTheFillLies) {
    KOVAProgressIndicator bar;
    bar.resize(200, 20);
    bar.setProgressText(QString(6, QChar(0x2588)));  // full blocks: solid text
    bar.backgroundTextColor = QColor(255, 0, 0);
    bar.frontTextColor = QColor(0, 255, 0);
    bar.progressColor = QColor(0, 0, 255);
    bar.setCornerRadius(2);
    bar.setDoubleValue(50);
    // At 50 of 100 the fill ends at x = 100, inside the text, so the glyphs change colour there:
    // 80 is over the fill and 120 over the holder.
    const QImage drawn = renderWidget(bar);
    const int y = 10;
    EXPECT_THAT(pixel(drawn, 80, y), NearColor(QColor(0, 255, 0), 40));   // over the fill: front colour
    EXPECT_THAT(pixel(drawn, 120, y), NearColor(QColor(255, 0, 0), 40));  // over the holder: back colour
    EXPECT_THAT(pixel(drawn, 12, 10), NearColor(QColor(0, 0, 255), 60));   // the fill itself
    // Centred text starts at (200 - 40) / 2 = 80; alignment 1 puts it at the right with a margin
    // of 10, so at 200 - 40 - 10 = 150.
    EXPECT_EQ(bar.alignTextOnProgress(200, 40), 80);
    bar.setProgressTextAlign(1);
    EXPECT_EQ(bar.alignTextOnProgress(200, 40), 150);
    bar.setMaxValue(0);
    renderWidget(bar);  // no division by zero
}

// Over a backdrop the bar is opaque; what lies under it and its holder are
// drawn once per size and copied at each later tick, the fill and the text
// drawn anew.
TEST_F(WidgetBehaviourTest, ProgressBackdropAndHolderAreDrawnOncePerSize) {
    KOVAProgressIndicator bar;
    bar.resize(200, 20);
    int backdrops = 0;
    bar.setBackdrop([&backdrops](QPainter& painter) {
        ++backdrops;
        painter.fillRect(QRect(0, 0, 200, 20), QColor(0, 128, 0));
    });
    EXPECT_TRUE(bar.testAttribute(Qt::WA_OpaquePaintEvent));
    bar.setCornerRadius(10);
    for (const double value : {10.0, 20.0, 30.0}) {
        bar.setDoubleValue(value);
        const QImage drawn = renderWidget(bar);
        EXPECT_THAT(pixel(drawn, 0, 0), NearColor(QColor(0, 128, 0), 2)) << "the backdrop in the corner";
        EXPECT_THAT(pixel(drawn, int(value * 2) - 6, 10), NearColor(bar.progressColor, 60)) << value;
        EXPECT_THAT(pixel(drawn, 190, 10), NearColor(bar.progressHolderColor, 40)) << value;
    }
    EXPECT_EQ(backdrops, 1);
    bar.resize(100, 20);
    renderWidget(bar);
    EXPECT_EQ(backdrops, 2) << "another size";
    // This is a plain field with no setter to announce the change, so the bar has to notice the
    // new colour by itself at the next paint.
    bar.progressHolderColor = QColor(200, 0, 0);
    EXPECT_THAT(pixel(renderWidget(bar), 90, 10), NearColor(QColor(200, 0, 0), 40)) << "another holder colour";
    EXPECT_EQ(backdrops, 3);
}

TEST_F(WidgetBehaviourTest, StripesAndTheirTimer) {
    QWidget window;
    auto* bar = new KOVAProgressIndicator(&window);
    bar->resize(200, 12);
    EXPECT_EQ(bar->stripeTile().size(), QSize(12, 12));
    EXPECT_EQ(bar->stripeStrip().size(), QSize(200, 12));
    KOVAProgressIndicator alone;
    alone.startAnimation();
    EXPECT_FALSE(alone.isAnimating());  // in no window
    bar->setIsIndeterminate(true);
    bar->startAnimation();
    // One step takes 50 ms, so 250 ms give 5. Leaving the indeterminate state then ends the
    // animation in the plain form, while the threaded form needs stopAnimation.
    scheduler.advance(250ms);
    EXPECT_EQ(bar->step(), 5);
    bar->setIsIndeterminate(false);
    EXPECT_FALSE(bar->isAnimating());
    bar->setUsesThreadedAnimation(true);
    bar->setIsIndeterminate(true);
    bar->startAnimation();
    bar->setIsIndeterminate(false);
    EXPECT_TRUE(bar->isAnimating());  // the threaded form runs until stopped
    bar->stopAnimation();
    EXPECT_FALSE(bar->isAnimating());
}

TEST_F(WidgetBehaviourTest, ImageSequenceWrapsAtItsOwnPace) {
    for (int i = 0; i < 12; ++i) writePicture(KOVAProgressIndicatorWithImages::frameName("latam-progressbar", i) + ".svg", Qt::red);
    KOVAProgressIndicatorWithImages sequence;
    sequence.setImages(QString(), 3);
    EXPECT_TRUE(sequence.images().isEmpty());
    sequence.setImages("progressbar", 13);  // the 13th is missing and skipped
    ASSERT_EQ(sequence.images().size(), 12);
    EXPECT_EQ(KOVAProgressIndicatorWithImages::frameName("b", 10), "b10");
    sequence.startAnimation();
    // Starting twice must leave one timer running: at 100 ms a frame, 1100 ms reach index 11 and
    // the next step wraps to 0. A second timer would double the pace.
    sequence.startAnimation();
    scheduler.advance(1100ms);
    EXPECT_EQ(sequence.index(), 11);
    scheduler.advance(100ms);
    EXPECT_EQ(sequence.index(), 0);
    sequence.stopAnimation();
    scheduler.advance(500ms);
    EXPECT_EQ(sequence.index(), 0);
}

// The title is cut to the button's width once and kept between paints;
// another width or text cuts it again.
TEST_F(WidgetBehaviourTest, APictureButtonsCutTitleFollowsItsWidthAndText) {
    PictureButton button;
    button.setTitleColor(Qt::black);
    // How wide the drawn title is, from its first inked column to its last.
    const auto inkReach = [&button] {
        const QImage drawn = renderWidget(button);
        int first = drawn.width(), last = -1;
        for (int x = 0; x < drawn.width(); ++x)
            for (int y = 0; y < drawn.height(); ++y)
                if (drawn.pixelColor(x, y).alpha() > 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last - first;
    };
    button.setText(QStringLiteral("Connecting to Internet Pultaro"));
    button.resize(60, 20);
    const int narrow = inkReach();
    button.resize(200, 20);
    const int wide = inkReach();
    EXPECT_GT(wide, narrow + 40) << "the wider button shows more of the title";
    button.setText(QStringLiteral("Go"));
    EXPECT_LT(inkReach(), narrow) << "the shorter title";
}

// A button draws its picture once for the size and scale it shows it at, and
// copies those pixels at each later paint (a press, a change of title, the
// window painted again); another picture or size is drawn anew.
TEST_F(WidgetBehaviourTest, PictureButtonsDrawTheirPictureOncePerSize) {
    int drawn = 0;
    // The picture is drawn by a callback that counts its calls, so the test can tell a fresh
    // drawing from a copy; drawn must outlive the pictures that refer to it.
    const auto square = [&drawn](QColor colour) {
        return KVImage(QSizeF(20, 20), [&drawn, colour](QPainter& painter, const QRectF& target) {
            ++drawn;
            painter.fillRect(target, colour);
        });
    };
    const KVImage blue = square(Qt::blue);
    PictureButton button;
    button.resize(20, 20);
    button.setImage(blue);
    for (int i = 0; i < 3; ++i) EXPECT_THAT(pixel(renderWidget(button), 10, 10), NearColor(QColor(Qt::blue), 2));
    EXPECT_EQ(drawn, 1);
    button.setText(QStringLiteral("Connect"));
    renderWidget(button);
    EXPECT_EQ(drawn, 1) << "the title alone changed";
    renderWidget(button, 2.0);
    EXPECT_EQ(drawn, 2) << "another scale";
    button.setImage(square(Qt::red));
    EXPECT_THAT(pixel(renderWidget(button, 2.0), 10, 10), NearColor(QColor(Qt::red), 2));
    EXPECT_EQ(drawn, 3);
    // Disabling applies half opacity to the kept pixels, so the picture is not drawn again and its
    // alpha falls from 255 to 127.
    button.setEnabled(false);
    EXPECT_THAT(pixel(renderWidget(button, 2.0), 3, 3), NearColor(QColor(255, 0, 0, 127), 3)) << "half opaque";
    EXPECT_EQ(drawn, 3);
}

TEST_F(WidgetBehaviourTest, PictureButtonsUseCompanionsOrDerivedPictures) {
    writePicture("latam-connect.svg", QColor(0, 0, 200));
    writePicture("latam-connect_rolled.svg", Qt::green);
    writePicture("latam-connect_pressed.svg", Qt::red);
    writePicture("latam-plain.svg", QColor(0, 0, 200));
    KVRollOverButtonWithImages button;
    button.resize(20, 20);
    button.setOriginalImage(themedImageNamed("connect"));
    EXPECT_EQ(button.alternateImage().name(), "latam-connect_pressed");
    enter(button);
    EXPECT_EQ(button.image().name(), "latam-connect_rolled");
    EXPECT_FALSE(button.needsUpdate());
    leave(button);
    EXPECT_EQ(button.image().name(), "latam-connect");

    KVRollOverButtonWithImages same;
    same.setSameButtonPressedRolled(true);
    same.setOriginalImage(themedImageNamed("plain"));
    EXPECT_TRUE(same.alternateImage().isSameAs(same.rolloverImage()));

    KVRollOverButtonWithImages disabled;
    disabled.setOriginalImage(themedImageNamed("connect"));
    disabled.changeTextColor(Qt::black);
    disabled.setEnabled(false);
    enter(disabled);
    EXPECT_EQ(disabled.image().name(), "latam-connect");
    EXPECT_EQ(disabled.titleColor(), QColor(Qt::black));

    KVRollOverButtonDevice device;
    device.initB(themedImageNamed("plain"));
    enter(device);
    EXPECT_TRUE(device.image().isNull());  // no companion, no substitute
    EXPECT_EQ(device.titleColor(), QColor(Qt::white));
}

TEST_F(WidgetBehaviourTest, DeviceTitlesAndBannerHover) {
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {{"Modem", "  Modem"}, {"0123456789ABCDEF", "  0123456789..."}, {" Modem", " Modem"}, {"", ""},
                 {"012345678901234", "  012345678901234"}};
    // Titles of up to 15 characters stay whole; the 16-character one is cut to its first 10 plus
    // dots. Two blanks go in front unless the title is empty or starts with a blank already.
    for (const auto& c : cases) EXPECT_EQ(KVRollOverButtonDevice::shownTitle(c.title), c.shown) << c.title;

    KVRollOverButtonWithText banner;
    banner.setIsBannerButton(true);
    banner.setUnderlineText(true);
    banner.setTextColorAndFont();
    EXPECT_EQ(banner.titleColor(), KVRollOverButtonWithText::bannerTitleColor());
    enter(banner);
    EXPECT_EQ(banner.titleColor(), QColor(Qt::white));
    // The underline asked for above shows while the pointer is over the banner and goes away on
    // leave, along with the white title.
    EXPECT_TRUE(banner.titleUnderlined());
    EXPECT_EQ(banner.titleAlignment(), Qt::AlignLeft);
    leave(banner);
    EXPECT_FALSE(banner.titleUnderlined());
    EXPECT_EQ(banner.titleColor(), KVRollOverButtonWithText::bannerTitleColor());
}

TEST_F(WidgetBehaviourTest, HeldButtonOpensItsMenuAfterTheDelayAndNeverClicks) {
    QWidget window;
    auto* button = new WKRollOverButton("Device", &window);
    button->resize(120, 22);
    QMenu menu;
    menu.addAction("One");
    button->setPopUpMenu(&menu);
    QSignalSpy shown(button, &WKRollOverButton::menuShown);
    QSignalSpy clicks(button, &QPushButton::clicked);
    mouse(*button, QEvent::MouseButtonPress, {10, 10});
    // The menu opens after 600 ms, so one millisecond short of that nothing may show. The later
    // release must not count as a click, because the press was already spent on the menu.
    scheduler.advance(599ms);
    EXPECT_EQ(shown.count(), 0);
    scheduler.advance(1ms);
    EXPECT_EQ(shown.count(), 1);
    mouse(*button, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 0);
    menu.hide();

    mouse(*button, QEvent::MouseButtonPress, {10, 10});
    mouse(*button, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);  // an early release opens it too
    EXPECT_EQ(shown.count(), 2);
    menu.hide();
    button->setPopUpMenuDelay(0);
    mouse(*button, QEvent::MouseButtonPress, {10, 10});
    EXPECT_EQ(shown.count(), 3);
    menu.hide();
    // No delayed opening may stay behind: the early release and the zero delay must leave no timer
    // that would open the menu later.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(WidgetBehaviourTest, RollOverButtonHoverAndSmallHeights) {
    WKRollOverButton button("Title");
    button.resize(100, 22);
    enter(button);
    EXPECT_TRUE(button.mouseOver());
    // Disabling has to clear the hover state by itself, as no leave event is sent here.
    button.setEnabled(false);
    EXPECT_FALSE(button.mouseOver());
    // Heights this small can leave no room for the text, and a division of zero by zero would show
    // as NaN. Height 0 is measured but not painted, as there are no pixels to paint into.
    for (int height : {0, 1, 3, 8}) {
        button.resize(60, height);
        const QRectF text = button.textRect();
        EXPECT_FALSE(std::isnan(text.x()) || std::isnan(text.width())) << height;
        if (height > 0) renderWidget(button);
    }
    EXPECT_TRUE(platePath(QRectF(0, 0, 50, 0)).isEmpty());
}

TEST_F(WidgetBehaviourTest, PullDownMenusDoNotGrow) {
    QWidget view;
    view.resize(50, 20);
    QMenu menu;
    menu.addAction("A");
    popUpMenu(&menu, &view, true);
    menu.hide();
    popUpMenu(&menu, &view, true);
    menu.hide();
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST_F(WidgetBehaviourTest, LinksKeepTheirTextAndGetTheirTargets) {
    const LinkedText linked = hiperlinkedString("Visit www.example.com or https://secure.example.org/a now");
    ASSERT_EQ(linked.links.size(), 2);
    EXPECT_EQ(linked.text.mid(linked.links[0].start, linked.links[0].length), "www.example.com");
    EXPECT_EQ(linked.links[0].target, "http://www.example.com");
    EXPECT_EQ(linked.links[1].target, "https://secure.example.org/a");
    EXPECT_TRUE(hiperlinkedString("no addresses here").links.isEmpty());
    EXPECT_TRUE(hyperlinkFromString("text", QUrl()).links[0].target.isEmpty());
    EXPECT_THAT(hyperlinkFromString("<b>", QUrl("http://a.b")).toHtml().toStdString(),
                testing::HasSubstr("&lt;b&gt;"));
}

TEST_F(WidgetBehaviourTest, ClickableTextOpensLinksAndPassesOtherClicksOn) {
    QWidget parent;
    parent.resize(300, 200);
    auto* view = new NSClickableTextView(&parent);
    view->resize(300, 200);
    view->setUrl("http://one.example", "One");
    view->setUrl("http://two.example", " Two");
    view->setUrl("http://three.example", " Three");
    parent.show();
    EXPECT_EQ(view->toPlainText(), "One Two Three");
    QSignalSpy clicked(view, &NSClickableTextView::linkClicked);
    // The line's height comes from the laid-out text, so the point hits the first word in whatever
    // font is in use; x = 5 is near its start.
    const QPoint onFirst(5, view->cursorRect(view->document()->find("One")).center().y());
    ASSERT_EQ(view->linkAt(onFirst), "http://one.example");
    QMouseEvent press(QEvent::MouseButtonPress, onFirst, view->viewport()->mapToGlobal(onFirst), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, which is the widget that receives mouse input in a scrolling text
    // view; the press alone must emit the signal.
    QApplication::sendEvent(view->viewport(), &press);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toUrl(), QUrl("http://one.example"));
    const QPoint blank(290, 190);
    EXPECT_TRUE(view->linkAt(blank).isEmpty());
}

TEST_F(WidgetBehaviourTest, LauncherShowsWhatFitsAndKeepsTheLastSlotFree) {
    const struct {
        int width, items, shown;
    } cases[] = {{330, 5, 5}, {330, 7, 4}, {330, 3, 3}, {60, 2, 0}};
    // At 330 wide five items fit. Seven do not, and then one of the five places is kept free, so
    // four are shown; at 60 wide nothing is left once that place is kept.
    for (const auto& c : cases) {
        KVCollectionView launcher;
        launcher.resize(c.width, 64);
        QList<QWidget*> views;
        for (int i = 0; i < c.items; ++i) views.append(new QPushButton(QString::number(i)));
        launcher.setContent(views);
        int shown = 0;
        // The launcher itself is never shown, so isVisible would be false for its items;
        // isVisibleTo asks whether an item would appear if the launcher did.
        for (QWidget* view : launcher.itemViews()) shown += view->isVisibleTo(&launcher) ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << c.width << " " << c.items;
        EXPECT_FALSE(launcher.itemViews().last()->isVisibleTo(&launcher) && c.shown < c.items);
    }
}

TEST_F(WidgetBehaviourTest, TableBandsFollowTheSelection) {
    QStandardItemModel model(3, 1);
    KVTableView table;
    table.setModel(&model);
    table.resize(200, 120);
    table.selectRow(1);
    // The viewport is rendered instead of the table, so the row positions, which are viewport
    // coordinates, need no allowance for the headers.
    QImage drawn = renderWidget(*table.viewport());
    const int rowMiddle = table.rowViewportPosition(1) + table.rowHeight(1) / 2;
    EXPECT_THAT(pixel(drawn, 3, rowMiddle), NearColor(KVTableView::navy(), 2));
    EXPECT_THAT(pixel(drawn, 20, rowMiddle), NearColor(KVTableView::lightBlue(), 2));
    // When the selection leaves row 1, its left band turns from navy to light blue and the rest
    // from light blue to white.
    table.selectRow(0);
    drawn = renderWidget(*table.viewport());
    EXPECT_THAT(pixel(drawn, 3, rowMiddle), NearColor(KVTableView::lightBlue(), 2));
    EXPECT_THAT(pixel(drawn, 20, rowMiddle), NearColor(QColor(Qt::white), 2));
}

TEST_F(WidgetBehaviourTest, ButtonCellTitlesFitNarrowButtons) {
    const struct {
        const char* title;
        const char* text;
        qreal size;
        bool lowered;
    } cases[] = {
        {"Internet movil", "Internet\nmovil", 11, true},      {"InternetMovil1", "InternetM\novil1", 11, true},
        {"Internet services", "Internet\nservices", 11, true}, {"Ab cdefghijklmnopqrst", "Ab cdefghijk\nlmnopqrst", 8, true},
        {"Contactos", "Contactos", 10.5, false},              {"", "", 0, false},
        {"Adress-buch", "Adress-\nbuch", 9, true},            {"Ab cdefghij", "Ab cdefghij", 9, false},
    };
    for (const auto& c : cases) {
        // Long titles are broken in two at a blank or a hyphen, otherwise inside a word:
        // "InternetMovil1" breaks after nine characters, and the blank after "Ab" is too early to
        // be used. The lowered flag goes with the two-line titles, and an empty title gets size 0.
        const ButtonCellTitle title = buttonCellTitle(c.title, "latam");
        EXPECT_EQ(title.text, c.text) << c.title;
        EXPECT_EQ(title.fontSize, c.size) << c.title;
        EXPECT_EQ(title.lowered, c.lowered) << c.title;
    }
    KVPlainButtonCell plain;
    plain.setThemeKey("other");
    KVPlainButtonCell restored;
    restored.unarchive(plain.archive());
    EXPECT_EQ(restored.themeKey(), "other");
    // An archive without the key falls back to the default name and does not keep the "other" read
    // before.
    restored.unarchive({});
    EXPECT_EQ(restored.themeKey(), "gradientTheme");
}

TEST_F(WidgetBehaviourTest, DrawingHelpers) {
    // The radius is held to half the shorter side, 12 / 2 = 6, so at x = 6 the straight top edge
    // has begun. The last argument picks the corners to round, and 0 rounds none.
    EXPECT_EQ(roundedRectPath(QRectF(0, 0, 100, 12), 10).boundingRect(), QRectF(0, 0, 100, 12));
    EXPECT_FALSE(roundedRectPath(QRectF(0, 0, 100, 12), 10).contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(roundedRectPath(QRectF(0, 0, 100, 12), 10).contains(QPointF(6, 0.5)));  // radius 6, not 10
    EXPECT_TRUE(roundedRectPath(QRectF(0, 0, 20, 20), 5, 0).contains(QPointF(0.2, 0.2)));
    const QPainterPath left = roundedRectPath(QRectF(0, 0, 20, 20), 5, TopLeft | BottomLeft);
    EXPECT_FALSE(left.contains(QPointF(0.3, 0.3)));
    EXPECT_TRUE(left.contains(QPointF(19.7, 0.3)));

    QWidget own, other;
    own.resize(400, 300);
    centerRelativeTo(&own, nullptr);
    EXPECT_EQ(own.pos(), QPoint(391, 232));
    EXPECT_EQ(createSecureFont("No Such Family 123", 11, true).bold(), true);

    PNLimitedTextField field;
    field.setMaxLength(4);
    field.setText("abc");
    // The first argument is how many characters the new text replaces: 3 - 0 + 1 = 4 fits, 3 - 0 +
    // 2 = 5 does not, and 3 - 1 + 2 = 4 fits again.
    EXPECT_TRUE(field.shouldChangeText(0, "d"));
    EXPECT_FALSE(field.shouldChangeText(0, "de"));
    EXPECT_TRUE(field.shouldChangeText(1, "de"));
    EXPECT_FALSE(tabIndexToBool(0));
    EXPECT_TRUE(tabIndexToBool(1));
}

TEST_F(WidgetBehaviourTest, TextsOfAnyScriptStayInsideTheirWidget) {
    writePicture("latam-plain.svg", QColor(0, 0, 200));
    // The texts cover right-to-left writing, a script written without blanks, symbols that take
    // two QChars each, and one unbroken word of 500 letters.
    const QString texts[] = {QString::fromUtf8("مرحبا بكم في خدمة الإنترنت المحمول الطويلة جدا"),
                             QString::fromUtf8("移动宽带连接管理器的一个非常长的标题"),
                             QString::fromUtf8("📶📶📶📶📶📶📶📶📶📶📶📶📶📶📶📶"), QString(500, u'W')};
    QWidget host;
    host.resize(300, 60);
    // Keeps the host's empty area transparent, so ink drawn outside a widget shows as alpha above
    // 0.
    host.setStyleSheet("background: transparent");
    for (const QString& text : texts) {
        auto* button = new KVRollOverButtonWithImages(&host);
        button->setGeometry(100, 20, 60, 20);
        button->setText(text);
        auto* level = new KVLevelButton(&host);
        level->setGeometry(0, 0, 80, 18);
        level->setTitle(text);
        const QImage drawn = renderWidget(host);
        // At y = 30 the button covers x from 100 to 159 and the level has already ended above, at
        // 18; 95, 165 and 200 are therefore empty host.
        for (int x : {95, 165, 200}) EXPECT_EQ(pixel(drawn, x, 30).alpha(), 0) << x;  // nothing spills over
        delete button;
        delete level;
    }
}

}  // namespace
