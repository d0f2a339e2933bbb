// Filling the strings tables' formats.

#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace {

// A format, the arguments to fill it with, and the text that must come out.
struct Case {
    const char* format;
    QStringList arguments;
    const char* expected;
};

// A plain "%@" takes the next argument, while positions count from one, so "%2$@" takes "Model". A
// placeholder without an argument becomes empty, and sequences that are neither a placeholder nor
// "%%" stay as written.
TEST(LocalizedFormat, FillsPlaceholdersInOrderAndByPosition) {
    const Case cases[] = {
        {"Connected with %@", {"3G"}, "Connected with 3G"},
        {"%@ - %@", {"Maker", "Model"}, "Maker - Model"},
        {"%2$@ by %1$@", {"Maker", "Model"}, "Model by Maker"},
        {"100%% of %@", {"plan"}, "100% of plan"},
        {"missing %@ and %@", {"one"}, "missing one and "},
        {"%3$@ out of range", {"a"}, " out of range"},
        {"a %d and a trailing %", {"x"}, "a %d and a trailing %"},
        {"%1$ without at", {"x"}, "%1$ without at"},
        // An argument is text, not a format.
        {"%@ / %@", {"%@", "50%%"}, "%@ / 50%%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pn::fillLocalizedFormat(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected))
            << c.format;
    }
}

}  // namespace
