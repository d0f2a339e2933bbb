/*
 * Checks the parser of strings tables and the loading of a table from a file. Bad input never
 * fails a parse as a whole: it adds to problems() while the entries that could be read stay
 * available through value(). The tests therefore look at both, the problems with their line
 * numbers and the entries around the fault.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/StringsTable.h"

namespace {

using pn::StringsTable;

QByteArray utf8(const char* s) { return QByteArray(s); }

TEST(StringsTable, ReadsEntriesCommentsAndEscapes) {
    const StringsTable table = StringsTable::parse(utf8(R"(/* A header
   over two lines. */
"plain" = "Plano";
// a line comment
   "spaced"   =   "x" ;   // trailing comment
"quotes" = "say \"hi\" \\ back\nnext\ttab";
"url" = "a=b;c // not a comment";
"unicode" = "Canción €";
"plain" = "Plano otra vez";
)"));
    EXPECT_TRUE(table.problems().isEmpty());
    // Six entries are written, but "plain" comes twice and counts once.
    EXPECT_EQ(table.size(), 5);
    EXPECT_EQ(table.value("plain"), "Plano otra vez");  // a later entry wins
    EXPECT_EQ(table.value("spaced"), "x");
    EXPECT_EQ(table.value("quotes"), "say \"hi\" \\ back\nnext\ttab");
    EXPECT_EQ(table.value("url"), "a=b;c // not a comment");
    EXPECT_EQ(table.value("unicode"), QString::fromUtf8("Canción €"));
    EXPECT_EQ(table.value("missing"), std::nullopt);
}

// Each malformed line is reported with its number, and the entry on the next
// line is still read.
TEST(StringsTable, ReportsMalformedLinesAndReadsOn) {
    const char* malformed[] = {
        R"("a" "b";)",   // no "="
        R"("a" = "b")",  // no ";"
        R"(a = "b";)",   // unquoted key
        R"("a" = b;)",   // unquoted value
        R"("a" = "b)",   // unterminated value
        R"("a)",         // unterminated key
        R"("a" = "b\)",  // escape at the end of the line
        R"(= "b";)",    R"(;)", R"(/)",
        R"("a"
= "b";)",  // an entry does not continue on the next line
    };
    for (const char* line : malformed) {
        SCOPED_TRACE(line);
        // The good entry after the malformed text shows that reading picks up again at the next
        // line.
        const StringsTable table = StringsTable::parse(utf8(line) + "\n\"ok\" = \"fine\";\n");
        // An ASSERT, as first() below needs a list that is not empty.
        ASSERT_FALSE(table.problems().isEmpty());
        EXPECT_EQ(table.problems().first().line, 1);
        EXPECT_EQ(table.value("ok"), "fine");
        // The malformed entry must leave no value behind, even where key and value could both be
        // read, as when only the ";" is missing.
        EXPECT_EQ(table.value("a"), std::nullopt);
    }
}

TEST(StringsTable, KeepsUnknownEscapesAndReportsThem) {
    // In the raw string both backslashes reach the parser. "\t" is a known escape and becomes a
    // tab, while "\q" is not, so it keeps its backslash and is the one problem reported.
    const StringsTable table = StringsTable::parse(utf8(R"("path" = "C:\temp\q";)"));
    ASSERT_EQ(table.problems().size(), 1);
    EXPECT_EQ(table.value("path"), "C:\temp\\q");
}

TEST(StringsTable, UnterminatedCommentEndsTheTable) {
    const StringsTable table = StringsTable::parse(utf8("\"a\" = \"1\";\n/* open\n\"b\" = \"2\";\n"));
    EXPECT_EQ(table.value("a"), "1");
    EXPECT_EQ(table.value("b"), std::nullopt);
    ASSERT_EQ(table.problems().size(), 1);
    // The problem carries the line where the comment opens, not the one where the text ends.
    EXPECT_EQ(table.problems().first().line, 2);
}

TEST(StringsTable, ToleratesByteOrderMarkAndReportsBadUtf8) {
    EXPECT_EQ(StringsTable::parse(utf8("\xEF\xBB\xBF\"k\" = \"v\";")).value("k"), "v");
    // The byte FF occurs nowhere in valid UTF-8.
    const StringsTable bad = StringsTable::parse(utf8("\"k\" = \"v\xFF\";\n\"n\" = \"m\";"));
    ASSERT_EQ(bad.problems().size(), 1);
    // Lines count from one, so zero marks a problem of the text as a whole.
    EXPECT_EQ(bad.problems().first().line, 0);
    EXPECT_EQ(bad.value("n"), "m");
}

TEST(StringsTable, BoundsTheNumberOfProblemsReported) {
    QByteArray text;
    for (int i = 0; i < 1000; ++i) text += "garbage\n";
    // Each of the 1000 lines is malformed, yet the list stops at the bound.
    EXPECT_EQ(StringsTable::parse(text).problems().size(), StringsTable::kMaximumProblems);
}

TEST(StringsTable, LoadReportsMissingAndOversizedFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const StringsTable missing = StringsTable::load(dir.filePath("none.strings"));
    EXPECT_EQ(missing.size(), 0);
    EXPECT_EQ(missing.problems().size(), 1);

    QFile big(dir.filePath("big.strings"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("\"k\" = \"v\";\n");
    // With the entry before them, the blanks take the file 11 bytes over the limit. The entry
    // itself is well formed, so a size of zero below shows that the file was refused whole, not
    // cut short.
    big.write(QByteArray(StringsTable::kMaximumFileSize, ' '));
    // Closing writes out what is buffered, so that load sees the full size.
    big.close();
    const StringsTable refused = StringsTable::load(big.fileName());
    EXPECT_EQ(refused.size(), 0);
    EXPECT_EQ(refused.problems().size(), 1);
}

}  // namespace
