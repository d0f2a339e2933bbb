// Reordering the profile names: the buttons' moves, drops between rows and
// the rows a drag carries.

#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/preferences/connections/profiles/ProfileOrderRules.h"

namespace {

using pn::profiles::DropPlace;
using pn::profiles::OrderChange;

// Shared by the move and drop cases; its four names make 0 to 3 the valid rows and 4 the last
// valid drop position.
const QStringList kFour{"A", "B", "C", "D"};

// The expected change holds the new order, the moved row's new place and whether a default must be
// set. Moving row 0 down also sets it, because another name becomes first; swapping rows 1 and 2
// leaves the first name alone and does not.
TEST(ProfileOrderRules, MovesKeepTheListAndMakeANewFirstNameTheDefault) {
    const struct {
        const char* what;
        int row;
        int offset;
        std::optional<OrderChange> expected;
    } cases[] = {
        {"second row up becomes the default", 1, -1, OrderChange{{"B", "A", "C", "D"}, 0, true}},
        {"first row down: the former second is the default", 0, +1, OrderChange{{"B", "A", "C", "D"}, 1, true}},
        {"a middle row down", 1, +1, OrderChange{{"A", "C", "B", "D"}, 2, false}},
        {"the last row up", 3, -1, OrderChange{{"A", "B", "D", "C"}, 2, false}},
        {"the first row up", 0, -1, std::nullopt},
        {"the last row down", 3, +1, std::nullopt},
        {"no selection", -1, +1, std::nullopt},
        {"a row past the end", 4, -1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::profiles::moveProfile(kFour, c.row, c.offset), c.expected) << c.what;
}

// The new place is that of the first dragged row. With rows 0 and 3 dropped at 2, only row 0 lay
// above the drop, so B and C remain and the pair goes in at 2 - 1 = 1: B, A, D, C. Unlike a move,
// a drop sets the default even when the order is unchanged.
TEST(ProfileOrderRules, DroppedRowsGoTogetherBetweenRowsAndTheFirstIsAlwaysTheDefault) {
    const struct {
        const char* what;
        QList<int> dragged;
        int row;
        DropPlace place;
        std::optional<OrderChange> expected;
    } cases[] = {
        {"rows 0 and 1 above row 3", {0, 1}, 3, DropPlace::Between, OrderChange{{"C", "A", "B", "D"}, 1, true}},
        {"dragged in any order keep their old one", {1, 0}, 3, DropPlace::Between,
         OrderChange{{"C", "A", "B", "D"}, 1, true}},
        {"the last row to the top", {3}, 0, DropPlace::Between, OrderChange{{"D", "A", "B", "C"}, 0, true}},
        {"below the last row", {0}, 4, DropPlace::Between, OrderChange{{"B", "C", "D", "A"}, 3, true}},
        {"a row where it was", {2}, 2, DropPlace::Between, OrderChange{kFour, 2, true}},
        {"rows around the drop", {0, 3}, 2, DropPlace::Between, OrderChange{{"B", "A", "D", "C"}, 1, true}},
        {"onto a row", {0}, 2, DropPlace::OnRow, std::nullopt},
        {"nothing dragged", {}, 2, DropPlace::Between, std::nullopt},
        {"a row not in the list", {0, 4}, 2, DropPlace::Between, std::nullopt},
        {"a row twice", {1, 1}, 3, DropPlace::Between, std::nullopt},
        {"a drop past the end", {0}, 5, DropPlace::Between, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pn::profiles::dropProfiles(kFour, c.dragged, c.row, c.place), c.expected) << c.what;
    }
}

TEST(ProfileOrderRules, ADragCarriesOnlyDistinctRowsOfTheList) {
    // Decoding keeps the order in which the rows were dragged; sorting them is left to the drop.
    EXPECT_EQ(pn::profiles::decodeDraggedRows(pn::profiles::encodeDraggedRows({2, 0}), 4), (QList<int>{2, 0}));
    // With four rows, "4" is the first row past the end, "+1" is refused despite its valid value,
    // and the last text is too large for an int. One bad entry refuses the whole drag.
    for (const char* data : {"", "1,,2", "1,x", "-1", "+1", "4", "1,1", "0,1,2,3,0", "99999999999"})
        EXPECT_EQ(pn::profiles::decodeDraggedRows(QByteArray(data), 4), std::nullopt) << data;
    // A very long run of digits must be refused like any other number that is not a row.
    EXPECT_EQ(pn::profiles::decodeDraggedRows(QByteArray(100000, '1'), 4), std::nullopt);
}

}  // namespace
