/*
 * Checks two users of the strings tables: the lookup of a text by zone and the folding of accented
 * vowels. Each test writes its own table into a temporary folder and reads it through
 * StringsTables with no preferred languages.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/Diacritics.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/StringsFixture.h"
#include "PultaroApp/foundation/strings/ZoneLocalizedString.h"

namespace {

TEST(ZoneLocalizedString, ZoneEntryThenPlainEntryThenKey) {
    QTemporaryDir resources;
    writeTable(resources.path(), "Localizable",
               "\"service.name\" = \"Servicio\";\n"
               "\"latam.service.name\" = \"Servicio Latam\";\n"
               "\"service.help\" = \"Ayuda\";\n");
    const pn::StringsTables tables(resources.path(), {});
    // The zone is matched in lower case: "LATAM" finds the entry "latam.service.name".
    EXPECT_EQ(pn::zoneLocalizedString("service.name", tables, "LATAM"), "Servicio Latam");
    EXPECT_EQ(pn::zoneLocalizedString("service.help", tables, "latam"), "Ayuda");
    EXPECT_EQ(pn::zoneLocalizedString("service.other", tables, "latam"), "service.other");
    // Holds only in a build made for the latam zone.
    EXPECT_EQ(pn::buildZone(), "latam");
}

TEST(Diacritics, FoldsTheTablesAccentedVowelsIgnoringCase) {
    QTemporaryDir resources;
    writeTable(resources.path(), "Localizable",
               "\"diacritics.a\" = \"á\";\n\"diacritics.e\" = \"é\";\n\"diacritics.i\" = \"í\";\n"
               "\"diacritics.o\" = \"ó\";\n\"diacritics.u\" = \"ú\";\n\"diacritics.u.dieresis\" = \"ü\";\n");
    const pn::StringsTables tables(resources.path(), {});
    // The replacement is the plain lower-case vowel, so "Á" becomes "a" even in "ÁRBOL". The "ñ"
    // stays, as the table has no entry for it.
    EXPECT_EQ(pn::stringWithoutSpanishDiacritics(QString::fromUtf8("Canción pingüino ÁRBOL año"), tables),
              QString::fromUtf8("Cancion pinguino aRBOL año"));
}

TEST(Diacritics, MissingOrEmptyEntriesChangeNothing) {
    QTemporaryDir resources;
    writeTable(resources.path(), "Localizable", "\"diacritics.a\" = \"\";\n");
    const pn::StringsTables tables(resources.path(), {});
    // "diacritics.e" is missing from the table, so its key is looked for and replaced by "e". The
    // empty "diacritics.a" must match nothing, and "ó" stays because no entry names it.
    const QString text = QString::fromUtf8("Canción diacritics.e");
    // Without entries the keys themselves are searched for.
    EXPECT_EQ(pn::stringWithoutSpanishDiacritics(text, tables), QString::fromUtf8("Canción e"));
}

}  // namespace
