// The recipients field: the keys that end a token, Backspace taking the
// last one back, leaving the field committing what was typed, and the
// book's people offered while typing.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ComposeTestSupport.h"
#include "PultaroApp/sms/compose/ui/RecipientTokenField.h"

namespace {

using pn::sms::RecipientToken;
using pn::sms::RecipientTokenField;

// The field gets its two rules as callbacks: one turns typed text into a token, the other lists
// completions. Both reach the base fixture's names and book through this; as a member of the
// derived class, the field is destroyed before them.
class RecipientTokenFieldTest : public composetest::ComposeTest {
  protected:
    RecipientTokenField field{
        {[this](const QString& text) { return pn::sms::tokenFromTypedText(text, names); },
         [this](const QString& text) { return pn::sms::completionsFor(text, &book); }}};
};

TEST_F(RecipientTokenFieldTest, EachEndingKeyTurnsTheTypedTextIntoAToken) {
    const struct {
        Qt::Key key;
        const char* name;
    } endings[] = {{Qt::Key_Return, "Return"},
                   {Qt::Key_Enter, "Enter"},
                   {Qt::Key_Tab, "Tab"},
                   {Qt::Key_Comma, "comma"},
                   {Qt::Key_Semicolon, "semicolon"}};
    field.show();
    for (const auto& ending : endings) {
        // Emptied before the spy exists, so that a signal from the clearing cannot add to the
        // count of one expected below.
        field.setTokens({});
        QSignalSpy changed(&field, &RecipientTokenField::changed);
        QTest::keyClicks(field.input(), " 5512345678 ");
        QTest::keyClick(field.input(), ending.key);
        // The blanks around the number are gone, and the label is Ana's because the book holds the
        // same number as +52 55 1234 5678. Typed text carries no contact id, even when the book
        // names it.
        const std::vector<RecipientToken> expected = {{"Ana Pérez", "5512345678", {}}};
        EXPECT_EQ(field.tokens(), expected) << ending.name;
        EXPECT_TRUE(field.input()->text().isEmpty()) << ending.name;
        EXPECT_EQ(changed.count(), 1) << ending.name;
    }
    // Return on an empty line adds nothing.
    QTest::keyClick(field.input(), Qt::Key_Return);
    // The one token is left from the semicolon, the last ending tried.
    EXPECT_EQ(field.tokens().size(), 1u);
}

TEST_F(RecipientTokenFieldTest, BackspaceOnAnEmptyLineTakesTheLastTokenBack) {
    field.show();
    // The semicolon closes Luis's token and the comma closes 5590000000, which leaves "55" as
    // typed text after two tokens.
    QTest::keyClicks(field.input(), "Luis <5598765432>;5590000000,55");
    EXPECT_EQ(field.tokens().size(), 2u);
    QTest::keyClick(field.input(), Qt::Key_Backspace);  // erases a typed character only
    QTest::keyClick(field.input(), Qt::Key_Backspace);
    EXPECT_EQ(field.tokens().size(), 2u);
    // The two presses before erased "55"; the line is now empty, so this one removes the token of
    // 5590000000.
    QTest::keyClick(field.input(), Qt::Key_Backspace);
    ASSERT_EQ(field.tokens().size(), 1u);
    EXPECT_EQ(field.tokens()[0].label, "Luis");
    // This press removes Luis at once, which shows that the text of the token taken back before
    // did not return to the line. The next press finds neither text nor token and must do nothing.
    QTest::keyClick(field.input(), Qt::Key_Backspace);
    QTest::keyClick(field.input(), Qt::Key_Backspace);
    EXPECT_TRUE(field.tokens().empty());
}

TEST_F(RecipientTokenFieldTest, LeavingTheFieldOrCommittingKeepsWhatWasTyped) {
    QWidget window;
    // The window owns both fields as their parent. The completions callback is left empty, since
    // this test needs only the one that makes tokens.
    auto* token = new RecipientTokenField(
        {[this](const QString& text) { return pn::sms::tokenFromTypedText(text, names); }, {}}, &window);
    auto* next = new QLineEdit(&window);
    window.show();
    // Focus moves between the fields only in the active window, and the commit tested here depends
    // on that move.
    QApplication::setActiveWindow(&window);
    token->input()->setFocus();
    QTest::keyClicks(token->input(), "5590000000");
    next->setFocus();
    ASSERT_EQ(token->tokens().size(), 1u);
    EXPECT_EQ(token->tokens()[0].phone, "5590000000");

    // Text set by the program ends no token by itself; the explicit commit adds it after the one
    // made by leaving the field.
    token->input()->setText("5591111111");
    token->commitTypedText();
    EXPECT_EQ(token->tokens().size(), 2u);
}

TEST_F(RecipientTokenFieldTest, PeopleOfTheBookAreOfferedAndAChoiceBecomesTheirToken) {
    field.show();
    // Part of a surname in lower case finds Luis, who is offered once for each of his two mobile
    // numbers.
    QTest::keyClicks(field.input(), "manz");
    QCompleter* completer = field.findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    QAbstractItemModel* offered = completer->completionModel();
    ASSERT_EQ(offered->rowCount(), 2);
    EXPECT_EQ(offered->index(0, 0).data().toString(), "Luis Manzano <5598765432>");
    EXPECT_FALSE(completer->popup()->currentIndex().isValid()) << "nothing chosen before the user moves";

    // Emitted by hand in place of a click in the popup. The text "Luis Manzano <5511110000>" goes
    // through the same parsing as typed text, so the token has his name and number but no contact
    // id.
    emit completer->activated(offered->index(1, 0).data().toString());
    const std::vector<RecipientToken> expected = {{"Luis Manzano", "5511110000", {}}};
    EXPECT_EQ(field.tokens(), expected);
    EXPECT_TRUE(field.input()->text().isEmpty());
}

}  // namespace
