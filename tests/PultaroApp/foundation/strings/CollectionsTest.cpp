/*
 * Checks storing into a QVariantMap with a fallback and dropping nulls from a QVariantList. An
 * invalid QVariant and one holding nullptr both count as nothing, while an empty text counts as a
 * value.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/Collections.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"

namespace {

const QVariant kNil;
const QVariant kNull = QVariant::fromValue(nullptr);

TEST(Collections, SetterFallsBackForNilAndStoresNothingForTwoNils) {
    const struct {
        QVariant object;
        QVariant fallback;
        QVariantMap expected;
    } cases[] = {
        {"v", "f", {{"k", "v"}}},      {kNil, "f", {{"k", "f"}}},
        {kNull, "f", {{"k", "f"}}},    {"", "f", {{"k", ""}}},  // the empty text is an object
        {kNil, kNull, {{"k", "old"}}},
    };
    for (const auto& c : cases) {
        // The earlier entry tells storing nothing from removing: with two nils, "old" must
        // survive.
        QVariantMap dictionary{{"k", "old"}};
        pn::setObjectForKey(dictionary, c.object, "k", c.fallback);
        EXPECT_EQ(dictionary, c.expected);
    }
}

TEST(Collections, RemovesNullElementsKeepingOrder) {
    const QVariantList array{1, kNil, "two", kNull, QVariant(QString()), 3};
    EXPECT_EQ(pn::arrayRemovingNullObjects(array), (QVariantList{1, "two", QVariant(QString()), 3}));
}

}  // namespace
