// Where a window opens near the dock: beside it, wholly on the screen's
// usable area, on a large screen and on a laptop's 768 pixels.

#include <gtest/gtest.h>

#include "PultaroApp/widgets/drawing/WindowPlacement.h"

namespace {

struct PlacementCase {
    const char* name;
    QRect area;
    QRect dock;
    QSize window;
    QRect expected;
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, BesideTheDockAndWhollyOnTheScreen) {
    const PlacementCase& c = GetParam();
    const QRect placed = pn::placementNear(c.area, c.dock, c.window);
    EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                  << placed.height();
    EXPECT_TRUE(c.area.contains(placed)) << "wholly inside the usable area";
}

const QRect kLargeScreen(0, 0, 1600, 1000);
const QRect kLaptop(0, 27, 1366, 741);  // 768 pixels less a top panel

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
        PlacementCase{"NoDockCentredOnTheArea", kLaptop, {}, {760, 560}, {303, 117, 760, 560}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
