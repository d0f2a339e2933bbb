#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/InterfaceLanguage.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/StringsFixture.h"

namespace {

using pn::StringsTables;

// A zone with an English default table and a Spanish one.
class InterfaceLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(resources.isValid());
        writeTable(resources.path(), "Localizable", R"("month" = "Month";)");
        writeTable(resources.path(), "es.lproj/Localizable", R"("month" = "Mes";)");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QTemporaryDir resources;
};

// Texts, dates and numbers in one language: the user's variant of the
// language whose table was found, and English with the English table.
TEST_F(InterfaceLanguageTest, TheLocaleIsTheOneOfTheTextsFound) {
    const struct {
        QStringList languages;
        const char* locale;
        const char* december;
    } cases[] = {
        {{"es-MX", "es-Latn-MX"}, "es_MX", "diciembre"},
        {{"es-AR", "es"}, "es_AR", "diciembre"},
        {{"fr-FR", "es-ES"}, "es_ES", "diciembre"},
        {{"en-GB", "es-MX"}, "en_GB", "December"},
        // No French table: English texts, so no French month names either.
        {{"fr-FR", "fr"}, "en_US", "December"},
        {{}, "en_US", "December"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(',').toStdString());
        const StringsTables tables(resources.path(), c.languages);
        EXPECT_EQ(tables.textsLocale().name(), c.locale);
        const QLocale applied = pn::applyInterfaceLanguage(tables);
        EXPECT_EQ(applied.name(), c.locale);
        EXPECT_EQ(QLocale().name(), c.locale) << "the default locale";
        EXPECT_EQ(QLocale().standaloneMonthName(12), c.december);
    }
}

TEST(QtTranslationFile, TakesTheLanguagesFileAndNoneForEnglish) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"qtbase_es.qm", "qtbase_pt_BR.qm", "qtbase_pt.qm"}) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* locale;
        const char* file;
    } cases[] = {
        {"es_MX", "qtbase_es.qm"}, {"es_AR", "qtbase_es.qm"}, {"pt_BR", "qtbase_pt_BR.qm"},
        {"en_US", ""},  // Qt's texts are English already
        {"fr_FR", ""},  // not installed: Qt's texts stay English, no error
    };
    for (const auto& c : cases) {
        const QString found = pn::qtTranslationFile(QLocale(c.locale), folder.path());
        EXPECT_EQ(found.isEmpty() ? QString() : QFileInfo(found).fileName(), QString::fromLatin1(c.file)) << c.locale;
    }
}

TEST(SharedStringsTables, PreferredLanguagesAreRefusedOnceTheTablesExist) {
    StringsTables::shared();
    EXPECT_FALSE(StringsTables::preferLanguages({QStringLiteral("es")}));
}

}  // namespace
