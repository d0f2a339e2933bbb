// The check of a downloaded update file: each category's XPath must find a
// node; what is not XML or declares a document type is refused.
#include <gtest/gtest.h>

#include "PultaroApp/services/news/NewsEntries.h"
#include "PultaroApp/services/news/UpdateFileCheck.h"

namespace {

using namespace pn::news;

// Takes the XPath from the table of update kinds, so the tests check the expressions really in
// use. The result of the lookup is dereferenced unchecked: the category must be a known one.
const char* xpathOf(const char* category) { return updateKindOf(QString::fromLatin1(category))->xpath; }

// An empty list is not enough for favorites, and a hotspot list needs its date attribute but may
// be the root or lie deeper.
TEST(UpdateFileCheck, EachCategoryNeedsWhatItPromises) {
    const struct {
        const char* category;
        const char* content;
        bool passes;
    } cases[] = {
        {"update-connections", "<kova><wwan-connection name=\"Internet\"/></kova>", true},
        {"update-connections", "<kova><favorite/></kova>", false},
        {"update-favorites",
         "<kova><favorite-list><favorite><name>Portal</name></favorite></favorite-list></kova>", true},
        {"update-favorites", "<kova><favorite-list/></kova>", false},
        {"update-hotspots", "<hotspot-list date=\"2011-3-7\"><country name=\"mx\"/></hotspot-list>", true},
        {"update-hotspots", "<hotspot-list><country name=\"mx\"/></hotspot-list>", false},
        {"update-hotspots", "<kova><hotspot-list date=\"2011-3-7\"/></kova>", true},
    };
    for (const auto& c : cases) {
        // The answer is a description of the problem, and an empty string means the content
        // passes.
        const QString problem = updateContentProblem(QByteArray(c.content), xpathOf(c.category));
        EXPECT_EQ(problem.isEmpty(), c.passes)
            << c.category << " " << c.content << ": " << problem.toStdString();
    }
}

// The bounds themselves are the bounded document's.
TEST(UpdateFileCheck, BrokenContentOrADocumentTypeIsRefused) {
    const QByteArray cases[] = {
        "this is not XML",
        "<kova><favorite></kova>",
        "<?xml version=\"1.0\"?><!DOCTYPE kova [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<kova><favorite>&b;</favorite></kova>",
        "",
    };
    // The third case would expand to just 50 characters, five times ten, so its size cannot be the
    // ground for refusal. Empty content must also give a problem, not pass as nothing to check.
    for (const QByteArray& content : cases) {
        EXPECT_FALSE(updateContentProblem(content, xpathOf("update-favorites")).isEmpty())
            << content.left(80).toStdString();
    }
}

// A file that cannot be opened must be reported like bad content, since an empty answer would mean
// that the file passed.
TEST(UpdateFileCheck, AFileThatCannotBeReadIsRefused) {
    EXPECT_FALSE(
        updateFileProblem(QStringLiteral("/nonexistent/updatefavorite.xml"), ".//favorite").isEmpty());
}

}  // namespace
