/*
 * Checks how StringsTables picks the file for a table name and looks texts up in it. The fixture
 * writes a small resources folder, and each test builds its own StringsTables on it with the
 * languages it needs. The last tests leave the fixture aside and read the tables of the latam
 * operator from the source tree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/StringsFixture.h"
#include "PultaroApp/foundation/strings/StringsTables.h"

namespace {

using pn::StringsTables;

// Localizable lies directly in the strings folder and stands for the zone's own table. Main exists
// in Spanish and English, and Other only under the folder name "English.lproj".
class StringsTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(resources.isValid());
        writeTable(resources.path(), "Localizable", R"("greeting" = "Hola";)");
        writeTable(resources.path(), "es.lproj/Main", R"("Open" = "Abrir";)");
        writeTable(resources.path(), "en.lproj/Main", R"("Open" = "Open";)");
        writeTable(resources.path(), "English.lproj/Other", R"("Close" = "Close";)");
    }
    QString tableFolder(const StringsTables& tables, const QString& name) {
        const auto path = tables.tablePath(name);
        return path ? QFileInfo(*path).dir().dirName() : QStringLiteral("<none>");
    }
    QTemporaryDir resources;
};

// "es-MX" finds "es.lproj" by its language alone, and "en-GB" also accepts "English.lproj". With
// "fr", Main is not found at all, although other languages have it: only a table directly in the
// strings folder serves as the fallback.
TEST_F(StringsTablesTest, PrefersTheUsersLanguageThenTheZoneTables) {
    const struct {
        QStringList languages;
        const char* table;
        const char* folder;
        bool english;
    } cases[] = {
        {{"es-MX", "en"}, "Main", "es.lproj", false}, {{"en-US", "es"}, "Main", "en.lproj", true},
        {{"en-GB"}, "Other", "English.lproj", true},  {{"fr"}, "Main", "<none>", false},
        {{"fr"}, "Localizable", "strings", false},    {{}, "Localizable", "strings", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(',').toStdString() + " " + c.table);
        const StringsTables tables(resources.path(), c.languages);
        EXPECT_EQ(tableFolder(tables, c.table), c.folder);
        if (const auto path = tables.tablePath(c.table)) {
            EXPECT_EQ(StringsTables::isEnglishLocalization(*path), c.english);
        }
    }
}

TEST_F(StringsTablesTest, TableNamesCannotLeaveTheStringsFolder) {
    // Puts a real file beside the strings folder. "es.lproj/Main" exists as well, so these two
    // names are refused for their form and not for want of a file.
    writeTable(resources.path(), "../Secret", R"("k" = "v";)");
    const StringsTables tables(resources.path(), {});
    for (const char* name : {"../Secret", "es.lproj/Main", ".hidden", ""}) {
        EXPECT_EQ(tables.tablePath(name), std::nullopt) << name;
    }
}

TEST_F(StringsTablesTest, LooksUpTheDefaultTableWithTheKeyAsFallback) {
    const StringsTables tables(resources.path(), {"es"});
    // Spanish has no Localizable here, so the text comes from the zone's own table.
    EXPECT_EQ(tables.localizedString("greeting"), "Hola");
    // localizedString answers the key itself for a missing entry, while lookup answers nullopt.
    EXPECT_EQ(tables.localizedString("farewell"), "farewell");
    EXPECT_EQ(tables.lookup("Main", "Open"), "Abrir");
    EXPECT_EQ(tables.lookup("Nowhere", "Open"), std::nullopt);
    EXPECT_EQ(tables.table("Nowhere"), nullptr);
}

TEST(ShippedStrings, ZoneTableReadsCleanlyAndHasTheAccentedVowels) {
    const QString path = QStringLiteral(PN_SOURCE_DIR) + "/operators/latam/strings/Localizable.strings";
    const pn::StringsTable table = pn::StringsTable::load(path);
    EXPECT_TRUE(table.problems().isEmpty()) << table.problems().value(0).message.toStdString();
    for (const char* key : {"diacritics.a", "diacritics.e", "diacritics.i", "diacritics.o", "diacritics.u",
                            "diacritics.u.dieresis"}) {
        // The folding of accented vowels searches for these entries' values; for a missing one it
        // would search for the key instead and leave the vowel accented.
        EXPECT_TRUE(table.value(key).has_value()) << key;
    }
}

// The favourite's label goes both at the start of a question and inside one
// ("To open …, "): the service's own name reads right in both places.
TEST(ShippedStrings, TheFavouriteLabelIsTheFavouritesServiceName) {
    // Both the zone's own table and the Spanish one have to keep the two entries equal.
    for (const char* table : {"Localizable.strings", "es.lproj/Localizable.strings"}) {
        const pn::StringsTable strings =
            pn::StringsTable::load(QStringLiteral(PN_SOURCE_DIR) + "/operators/latam/strings/" + table);
        EXPECT_EQ(strings.value("window.change.active.connection.favourite"), strings.value("service.favorites.name"))
            << table;
    }
}

}  // namespace
