// Where a window opens near the dock: beside it, wholly on the screen's
// usable area, on a large screen, on a laptop's 768 pixels and on 1280x720
// (cut to the room beside the dock), stepped past the windows open there;
// with a window manager's title bar and borders counted, also when they
// become known only once the window shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <ostream>
#include <vector>

#include "PultaroApp/widgets/drawing/WindowPlacement.h"

namespace {

struct PlacementCase {
    const char* name;
    QRect area;
    QRect dock;
    QSize window;
    QRect expected;
    QSize minimum = {};            // none: the window is never cut
    std::vector<QRect> open = {};  // the dock's windows already open
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, BesideTheDockAndWhollyOnTheScreen) {
    const PlacementCase& c = GetParam();
    const QRect placed = pn::placementNear(c.area, c.dock, c.window, {c.minimum, c.open});
    EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                  << placed.height();
    EXPECT_TRUE(c.area.contains(placed)) << "wholly inside the usable area";
}

const QRect kLargeScreen(0, 0, 1600, 1000);
const QRect kLaptop(0, 27, 1366, 741);  // 768 pixels less a top panel
const QRect kSmallScreen(0, 0, 1280, 720);
// The latam dock where no window manager places it: the screen's corner.
const QRect kDockInTheCorner(0, 0, 902, 164);

INSTANTIATE_TEST_SUITE_P(
    Table, WindowPlacement,
    ::testing::Values(
        PlacementCase{"RightOfTheDock", kLargeScreen, {100, 100, 420, 260}, {760, 560}, {528, 100, 760, 560}},
        PlacementCase{"LeftOfADockAtTheRightEdge", kLargeScreen, {1170, 100, 420, 260}, {760, 560},
                      {402, 100, 760, 560}},
        // The SMS window of a dock low on the screen lost its bottom: it slides up beside the dock.
        PlacementCase{"SlidUpBesideALowDock", kLargeScreen, {2, 600, 420, 260}, {760, 560}, {430, 440, 760, 560}},
        PlacementCase{"BelowAWideDock", kLargeScreen, {100, 20, 1400, 200}, {760, 560}, {100, 228, 760, 560}},
        PlacementCase{"AboveAWideDockAtTheBottom", kLargeScreen, {100, 780, 1400, 200}, {760, 560},
                      {100, 212, 760, 560}},
        PlacementCase{"LaptopDockInTheCorner", kLaptop, {0, 27, 420, 260}, {760, 560}, {428, 27, 760, 560}},
        PlacementCase{"LaptopDockLow", kLaptop, {10, 500, 420, 260}, {760, 560}, {438, 208, 760, 560}},
        // No room beside a wide dock on a small screen: over it, still wholly on the screen.
        PlacementCase{"LaptopNoRoomBeside", kLaptop, {300, 200, 760, 300}, {760, 560}, {300, 70, 760, 560}},
        PlacementCase{"LargerThanTheLaptopIsCutToIt", kLaptop, {0, 27, 420, 260}, {1400, 900}, {0, 27, 1366, 741}},
        PlacementCase{"NoDockCentredOnTheArea", kLaptop, {}, {760, 560}, {303, 117, 760, 560}},
        // The SMS window covered the dock and its launcher on 1280x720: it is
        // cut to the room below the dock, as far as its minimum lets it.
        PlacementCase{"SmallScreenCutToTheRoomBelow", kSmallScreen, kDockInTheCorner, {760, 560},
                      {0, 172, 760, 548}, {600, 400}},
        PlacementCase{"SmallScreenCutToTheRoomLeft", kSmallScreen, {600, 200, 680, 300}, {760, 560},
                      {0, 160, 592, 560}, {500, 400}},
        PlacementCase{"SmallScreenNoRoomEvenCutOverTheDock", kSmallScreen, kDockInTheCorner, {760, 560},
                      {71, 0, 760, 560}, {700, 556}},
        // Without a window manager the dock's windows all opened at one place: each steps past those there.
        PlacementCase{"SteppedPastAWindowRightOfTheDock", kLargeScreen, {100, 100, 420, 260}, {760, 560},
                      {552, 124, 760, 560}, {}, {{528, 100, 760, 560}}},
        PlacementCase{"SteppedPastAWindowBelowTheDock", kSmallScreen, kDockInTheCorner, {720, 520},
                      {24, 196, 720, 520}, {}, {{0, 172, 720, 520}}},
        PlacementCase{"SteppedAsideWhenTheScreenEndsBelow", kSmallScreen, kDockInTheCorner, {720, 520},
                      {24, 172, 720, 520}, {}, {{0, 172, 720, 520}, {24, 196, 720, 520}}},
        PlacementCase{"AWindowOpenElsewhereIsNoHindrance", kLargeScreen, {100, 100, 420, 260}, {760, 560},
                      {528, 100, 760, 560}, {}, {{900, 600, 300, 200}}},
        PlacementCase{"SteppedInTheAreaOverTheDockWithoutRoom", kSmallScreen, kDockInTheCorner, {760, 560},
                      {95, 24, 760, 560}, {}, {{71, 0, 760, 560}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The rule with the frame a window manager puts around the window's
// contents: the frame goes beside the dock and wholly on the screen, so the
// contents lie inside it.
struct FramedCase {
    const char* name;
    QRect area;
    QRect dock;
    QSize contents;
    QMargins frame;
    QRect expected;  // the contents' rectangle
    QSize minimum = {};
};
void PrintTo(const FramedCase& c, std::ostream* out) { *out << c.name; }

class FramedWindowPlacement : public ::testing::TestWithParam<FramedCase> {};

TEST_P(FramedWindowPlacement, TheWholeFrameBesideTheDockAndOnTheScreen) {
    const FramedCase& c = GetParam();
    const QRect placed = pn::contentsPlacementNear(c.area, c.dock, c.contents, c.frame, {c.minimum, {}});
    EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                  << placed.height();
    const QRect frame = placed.marginsAdded(c.frame);
    EXPECT_TRUE(c.area.contains(frame)) << "the title bar and borders on the screen";
    EXPECT_FALSE(frame.intersects(c.dock)) << "the title bar clear of the dock";
}

const QMargins kTitleBar(4, 24, 4, 4);

INSTANTIATE_TEST_SUITE_P(
    Table, FramedWindowPlacement,
    ::testing::Values(
        // A window below the dock covered its bottom with its title bar.
        FramedCase{"BelowTheDock", kSmallScreen, kDockInTheCorner, {720, 480}, kTitleBar, {4, 196, 720, 480}},
        // ... and, cut to the room there, ran its bottom border off the screen.
        FramedCase{"CutToTheRoomBelowTheDock", kSmallScreen, kDockInTheCorner, {760, 560}, kTitleBar,
                   {4, 196, 760, 520}, {600, 400}},
        // The first-launch notice opened with its title bar above the screen.
        FramedCase{"RightOfADockAtTheTop", kLaptop, {0, 27, 420, 260}, {400, 180}, kTitleBar, {432, 51, 400, 180}},
        FramedCase{"SlidUpBesideALowDock", kLargeScreen, {2, 600, 420, 260}, {760, 560}, kTitleBar,
                   {434, 436, 760, 560}},
        FramedCase{"WithoutAFrameAsPlacementNear", kLargeScreen, {100, 100, 420, 260}, {760, 560}, {},
                   {528, 100, 760, 560}}),
    [](const auto& test) { return std::string(test.param.name); });

// Placed before it is shown, a window's frame is not known yet (a window
// manager adds it only once the window is mapped; the offscreen platform
// once the window is made): once it shows it is placed again, frame and
// all. Cut to the room below the dock, it ran its frame off the screen.
TEST(WindowPlacementOnScreen, AWindowPlacedBeforeItsFrameIsKnownEndsInTheRoomFrameAndAll) {
    static int argc = 1;
    static char name[] = "window_placement_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dock(nullptr, Qt::Window | Qt::FramelessWindowHint);
    dock.setGeometry(area.x(), area.y(), area.width() - 100, 200);
    dock.show();

    QWidget notice;
    notice.setMinimumSize(200, 100);
    notice.resize(400, area.height());
    ASSERT_EQ(notice.windowHandle(), nullptr) << "no frame yet";
    pn::placeBeside(&notice, &dock);
    notice.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(notice.windowHandle()->isExposed());
    const QRect frame = notice.frameGeometry();
    ASSERT_NE(frame.size(), notice.size()) << "the platform frames its windows";
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
    EXPECT_EQ(frame.y(), dock.geometry().bottom() + 1 + 8) << "below the dock";
    EXPECT_EQ(frame.bottom(), area.bottom()) << "cut to the room there";
}

}  // namespace
