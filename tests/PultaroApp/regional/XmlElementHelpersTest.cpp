// The element helpers on documents loaded as the regional document is loaded:
// whitespace-only text and CDATA sections are nodes of their own.

#include <gtest/gtest.h>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/XmlElementView.h"

namespace {

// Uses a non-fatal check because the fatal ones can only stand in functions that return nothing.
// The view is returned after the local load is gone, so it depends on sharing ownership of the
// document.
XmlElementView rootOf(const char* xml) {
    pn::RegionalDocumentLoad load = pn::parseRegionalDocument(QByteArray(xml));
    EXPECT_EQ(load.status, pn::RegionalDocumentLoad::Status::Loaded) << xml;
    return XmlElementView::documentElement(load.document);
}

struct UniqueTextCase {
    const char* xml;
    const char* name;
    // No value means that there is not exactly one matching element. An empty string means that
    // there is one, but that it does not hold exactly one text node.
    std::optional<QString> expected;
};

class TextForUniqueChild : public ::testing::TestWithParam<UniqueTextCase> {};

TEST_P(TextForUniqueChild, AnswersTheOneTextNodeOfTheOneMatch) {
    const UniqueTextCase& c = GetParam();
    EXPECT_EQ(rootOf(c.xml).textForUniqueChildNamed(c.name), c.expected) << c.xml;
}

// Text is never joined: "a" followed by a CDATA "b" is two nodes and gives an empty string, not
// "ab". Blanks around a CDATA section make three nodes, with the same result. The search goes to
// any depth, so a grandchild is found. The last row needs this source file to be read as UTF-8,
// since the accented letters stand in it directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextForUniqueChild,
    ::testing::Values(
        UniqueTextCase{"<r><url>https://a.example.com</url></r>", "url", QString("https://a.example.com")},
        UniqueTextCase{"<r><url/></r>", "url", QString("")},                             // empty element
        UniqueTextCase{"<r><other>x</other></r>", "url", std::nullopt},                  // missing
        UniqueTextCase{"<r><url>a</url><url>b</url></r>", "url", std::nullopt},          // repeated
        UniqueTextCase{"<r><s><t><url>deep</url></t></s></r>", "url", QString("deep")},  // grandchild
        UniqueTextCase{"<r><url>a<![CDATA[b]]></url></r>", "url", QString("")},          // split by CDATA
        UniqueTextCase{"<r><url><![CDATA[<b>]]></url></r>", "url", QString("<b>")},
        UniqueTextCase{"<r><url> <![CDATA[x]]> </url></r>", "url", QString("")},  // blanks stay nodes
        UniqueTextCase{"<r><url>   </url></r>", "url", QString("   ")},           // whitespace-only kept
        UniqueTextCase{"<r><url>a<b/>c</url></r>", "url", QString("")},           // split by an element
        UniqueTextCase{"<r><url>caf&#233; &amp; t&#233;</url></r>", "url", QString("café & té")}));

// The outer url does not count as a match for its own search; otherwise there would be two and no
// answer. In the second document the two c elements lie at different depths but still make the
// name ambiguous.
TEST(UniqueChildNamed, FindsOnlyASingleDescendantAndNeverTheElementItself) {
    XmlElementView root = rootOf("<url><a><url>inner</url></a><b><c/></b></url>");
    XmlElementView inner = root.uniqueChildNamed("url");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner.stringValue(), "inner");
    EXPECT_FALSE(rootOf("<r><c/><d><c/></d></r>").uniqueChildNamed("c"));
}

// Unlike the search for a unique child, repeated and split texts are all returned, and empty
// elements add nothing. In the nested case the outer element supplies 1 and 3 and the inner one 2,
// yet the result follows the document and each text appears once.
TEST(TextForMultipleChilds, AnswersEveryTextNodeInDocumentOrder) {
    struct Case {
        const char* xml;
        QStringList expected;
    } cases[] = {
        {"<r><number>1</number><x><number>2<![CDATA[3]]></number></x><number/><number>4</number></r>",
         {"1", "2", "3", "4"}},
        {"<r><number>1<number>2</number>3</number></r>", {"1", "2", "3"}},  // nested: the inner text between
        {"<number>0<number>1</number></number>", {"1"}},  // the element's own text is not a descendant's
        {"<r><other>x</other></r>", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rootOf(c.xml).textForMultipleChildsNamed("number"), c.expected) << c.xml;
}

// Changes an existing text and adds an element in the copy, then checks that the original shows
// neither. Callers may therefore edit a copy freely while others read the shared document.
TEST(XmlElementView, CopyIsDetachedFromTheDocument) {
    XmlElementView root = rootOf("<r><name>Operator</name></r>");
    std::unique_ptr<pugi::xml_document> copy = root.copy();
    copy->document_element().child("name").text().set("Changed");
    copy->document_element().append_child("extra");
    EXPECT_EQ(root.textForUniqueChildNamed("name"), QString("Operator"));
    EXPECT_FALSE(root.uniqueChildNamed("extra"));
    EXPECT_EQ(root.toXml(), "<r><name>Operator</name></r>");
}

// The loader refuses such a depth, but a tree built in memory may have it.
TEST(XmlElementView, DeepNestingIsWalkedWithoutRecursion) {
    auto document = std::make_shared<pugi::xml_document>();
    // A node is a light handle, so this assignment refers to the document's own tree and what is
    // appended below lands in it.
    pugi::xml_node node = *document;
    constexpr int kDepth = 200000;
    // Each step descends into the element just added, giving a chain 200000 levels deep with the
    // leaf at its end. A walk that used one stack frame for each level would risk overflowing the
    // stack.
    for (int i = 0; i < kDepth; ++i) node = node.append_child("a");
    node.append_child("leaf").text().set("x");
    const XmlElementView root = XmlElementView::documentElement(document);
    EXPECT_EQ(root.textForUniqueChildNamed("leaf"), QString("x"));
    // The string value gathers text from all depths, so it has to reach the leaf through the same
    // chain.
    EXPECT_EQ(root.stringValue(), "x");
}

}  // namespace
