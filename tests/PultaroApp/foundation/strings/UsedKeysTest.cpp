// Every key the application asks the strings table for is in each of the
// zone's tables (English, and Spanish for Spanish desktops): a missing one
// reaches the screen as the raw key. The keys are found in the sources: the
// literal given to a look-up function, and any dotted literal of a family the
// table already uses (keys kept in variables and tables before they are
// looked up). A translated entry keeps the placeholders of its English one,
// and each table's help folder holds the pages the windows open.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

#include "PultaroApp/foundation/strings/StringsTable.h"

namespace {

const QString kSources = QStringLiteral(PN_SOURCE_DIR "/PultaroApp");
const QString kZone = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
const QString kTable = kZone + QStringLiteral("/strings/Localizable.strings");
// The zone's tables, each as a Spanish, English or other desktop finds it.
const QStringList kZoneTables = {kTable, kZone + QStringLiteral("/strings/es.lproj/Localizable.strings")};

// Keys the code builds from a literal: each literal with every key made from it.
const std::map<QString, QStringList> kBuiltKeys = {
    {"notify.expenses.relative.limit.exceded.msg",
     {"notify.expenses.relative.limit.exceded.msg100", "notify.expenses.relative.limit.exceded.msg.uk",
      "notify.expenses.relative.limit.exceded.msg100.uk"}},
    {"notify.expenses.absolute.limit.roaming.exceded.msg",
     {"notify.expenses.absolute.limit.roaming.exceded.msg100",
      "notify.expenses.absolute.limit.roaming.exceded.msg.uk",
      "notify.expenses.absolute.limit.roaming.exceded.msg100.uk"}},
    {"window.available.networks.wifi.tooltip.unsecuredwifi",
     {"window.available.networks.wifi.tooltip.unsecuredwifi.kyrauk"}},
    {"window.available.networks.wifi.tooltip.securedwifi",
     {"window.available.networks.wifi.tooltip.securedwifi.kyrauk"}},
    {"dialog.alert.wifi.new.more.priority.title", {"dialog.alert.wifi.new.more.priority.title.uk"}},
    {"dialog.alert.wifi.new.more.priority.text", {"dialog.alert.wifi.new.more.priority.text.uk"}},
    {"service.guardisBackupService.name", {"service.guardisBackupService.name.download"}},
    {"service.guardisSecurityService.name", {"service.guardisSecurityService.name.download"}},
    {"graph.history.legend.%1", {"graph.history.legend.norvane", "graph.history.legend.roaming"}},
    {"graph.label.month.%1",
     {"graph.label.month.01", "graph.label.month.02", "graph.label.month.03", "graph.label.month.04",
      "graph.label.month.05", "graph.label.month.06", "graph.label.month.07", "graph.label.month.08",
      "graph.label.month.09", "graph.label.month.10", "graph.label.month.11", "graph.label.month.12"}},
    {"expenses.alert.text.encabezado.%1%2",
     {"expenses.alert.text.encabezado.normal", "expenses.alert.text.encabezado.roaming",
      "expenses.alert.text.encabezado.normal.uk", "expenses.alert.text.encabezado.roaming.uk"}},
    {"expenses.alert.text.intro.%1%2",
     {"expenses.alert.text.intro.normal", "expenses.alert.text.intro.roaming",
      "expenses.alert.text.intro.normal.uk", "expenses.alert.text.intro.roaming.uk"}},
    {"expenses.alert.text.alert%1",
     {"expenses.alert.text.alert100", "expenses.alert.text.alert90", "expenses.alert.text.alert75",
      "expenses.alert.text.alert50"}},
    {"expenses.alert.text.alert%1.uk%2",
     {"expenses.alert.text.alert100.uk", "expenses.alert.text.alert90.uk", "expenses.alert.text.alert75.uk",
      "expenses.alert.text.alert50.uk", "expenses.alert.text.alert100.uk.roaming",
      "expenses.alert.text.alert90.uk.roaming", "expenses.alert.text.alert75.uk.roaming",
      "expenses.alert.text.alert50.uk.roaming"}},
};

// Literals that look like keys but are not looked up here, with the reason.
const std::map<QString, const char*> kNotChecked = {
    {"service.%1.name",
     "a launcher item's uid from the regional document; an item without a text keeps its name"},
    {"kyrauk.prepaid.url", "the address of the kyrauk zone's prepaid page: that zone's table gives it"},
    {"harbourzone.last.device.imsi", "a user default of the hotspot login"},
    {"harbourzone.last.logoff.url", "a user default of the hotspot login"},
    {"preferences.device", "a preferences pane's id"},
    {"preferences.dock", "a preferences pane's id"},
    {"preferences.services", "a preferences pane's id"},
    {"service.guardis", "a service class of the regional document"},
    {"service.prepay.cz", "a service class of the regional document"},
    {"service.prepay.de", "a service class of the regional document"},
    {"service.prepay.tarvo", "a service class of the regional document"},
    {"sms.db", "the message store's file name"},
};

// The placeholders of a format in their order: "%@", "%1$@", "%d", "%%", Qt's "%1".
QStringList placeholdersOf(const QString& format) {
    static const QRegularExpression placeholder(QStringLiteral(R"re(%(?:%|\d+\$[@dsifu]|l{0,2}[@dsifu]|\d+))re"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(format)) found << match.captured();
    return found;
}

// What a translation did to the placeholders of its original, or empty when it
// kept them: those taken in order must stay in order; numbered ones may move,
// as a sentence's words do, but none is lost or added.
QString placeholderProblem(const QString& original, const QString& translation) {
    static const QRegularExpression numbered(QStringLiteral(R"re(^%\d)re"));
    const auto split = [](const QString& format) {
        std::pair<QStringList, QStringList> inOrderAndNumbered;
        for (const QString& p : placeholdersOf(format))
            (p.contains(numbered) ? inOrderAndNumbered.second : inOrderAndNumbered.first) << p;
        inOrderAndNumbered.second.sort();
        return inOrderAndNumbered;
    };
    const auto [originalInOrder, originalNumbered] = split(original);
    const auto [translatedInOrder, translatedNumbered] = split(translation);
    if (originalInOrder != translatedInOrder || originalNumbered != translatedNumbered) {
        return QStringLiteral("placeholders [%1] became [%2]")
            .arg(placeholdersOf(original).join(u' '), placeholdersOf(translation).join(u' '));
    }
    return {};
}

struct KeyUse {
    QString key;
    QString where;  // file:line
};

// Calls of the look-up functions with a literal first argument, plain or wrapped.
const QRegularExpression kLookupCall(QStringLiteral(
    R"re(\b(?:tr_|text|localizedText|localize|localized|localizedString|zoneLocalizedString|)re"
    R"re(localizedFormat)\(\s*(?:QStringLiteral\(|QLatin1String\(|QString::fromUtf8\(|)re"
    R"re(QString::fromLatin1\()?"((?:[^"\\]|\\.)*)")re"));
const QRegularExpression kLiteral(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
// "%1" in a key: the rest comes from QString::arg at run time.
const QRegularExpression kArgumentMarker(QStringLiteral(R"re(%\d)re"));
const QRegularExpression kDottedKey(QStringLiteral(R"re(^[A-Za-z][A-Za-z0-9_-]*(\.[A-Za-z0-9_%-]+)+$)re"));

bool isComment(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1Char('*')) ||
           trimmed.startsWith(QLatin1String("/*")) || trimmed.startsWith(QLatin1Char('#'));
}

// The keys the application's sources use; `families` are the first parts of
// the table's dotted keys.
std::vector<KeyUse> keysInSources(const QSet<QString>& families) {
    std::vector<KeyUse> uses;
    QDirIterator files(kSources, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "unreadable: " << path.toStdString();
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        const QString shortPath = path.mid(QStringLiteral(PN_SOURCE_DIR).size() + 1);
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QString& line = lines[n];
            if (isComment(line)) continue;
            const QString where = shortPath + u':' + QString::number(n + 1);
            for (const auto& call : kLookupCall.globalMatch(line)) uses.push_back({call.captured(1), where});
            for (const auto& literal : kLiteral.globalMatch(line)) {
                const QString text = literal.captured(1);
                if (kDottedKey.match(text).hasMatch() && families.contains(text.section(u'.', 0, 0)))
                    uses.push_back({text, where});
            }
        }
    }
    return uses;
}

pn::StringsTable loadTable(const QString& path) {
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    pn::StringsTable table = pn::StringsTable::load(path);
    EXPECT_TRUE(table.problems().isEmpty()) << path.toStdString() << ": "
                                            << table.problems().value(0).message.toStdString();
    return table;
}

// The first parts of the English table's dotted keys ("dock", "window").
QSet<QString> keyFamilies() {
    QSet<QString> families;
    QFile file(kTable);
    if (!file.open(QIODevice::ReadOnly)) return families;
    static const QRegularExpression entryKey(QStringLiteral(R"re(^\s*"([A-Za-z][A-Za-z0-9_-]*)\.)re"),
                                             QRegularExpression::MultilineOption);
    for (const auto& match : entryKey.globalMatch(QString::fromUtf8(file.readAll())))
        families.insert(match.captured(1));
    return families;
}

TEST(UsedKeys, EveryKeyTheApplicationUsesIsInEachZoneTable) {
    const QSet<QString> families = keyFamilies();
    ASSERT_TRUE(families.contains("dock")) << "the table's keys were not read";
    const std::vector<KeyUse> uses = keysInSources(families);
    ASSERT_GT(uses.size(), 200u) << "the sources were not read";

    for (const QString& path : kZoneTables) {
        SCOPED_TRACE(path.mid(kZone.size() + 1).toStdString());
        const pn::StringsTable table = loadTable(path);
        const auto has = [&table](const QString& key) { return table.value(key).has_value(); };
        QSet<QString> reported;
        for (const KeyUse& use : uses) {
            if (kNotChecked.count(use.key) != 0 || reported.contains(use.key)) continue;
            if (const auto built = kBuiltKeys.find(use.key); built != kBuiltKeys.end()) {
                for (const QString& key : built->second) {
                    EXPECT_TRUE(has(key)) << key.toStdString() << " (built from " << use.where.toStdString() << ")";
                }
                if (use.key.contains(kArgumentMarker)) continue;
            } else if (use.key.contains(kArgumentMarker)) {
                ADD_FAILURE() << use.key.toStdString() << " at " << use.where.toStdString()
                              << " is built at run time: list the keys it makes";
                reported.insert(use.key);
                continue;
            }
            if (!has(use.key)) {
                ADD_FAILURE() << "missing from the table: \"" << use.key.toStdString() << "\" ("
                              << use.where.toStdString() << ")";
                reported.insert(use.key);
            }
        }
    }
}

// The check itself: it finds keys in each form the sources use.
TEST(UsedKeys, FindsLookedUpAndStoredKeys) {
    const QSet<QString> families{"dock", "window"};
    const std::vector<KeyUse> uses = keysInSources(families);
    const auto found = [&uses](const char* key) {
        return std::any_of(uses.begin(), uses.end(), [key](const KeyUse& use) { return use.key == key; });
    };
    EXPECT_TRUE(found("dock.window.help.text1")) << "tr_(QStringLiteral(…))";
    EXPECT_TRUE(found("Unable to import profile")) << "text(\"…\"), a key that is a sentence";
    EXPECT_TRUE(found("window.available.networks.network.tooltip.connected")) << "kept in a variable";
    EXPECT_FALSE(found("preferences.device")) << "a dotted literal of another family";
}

TEST(Placeholders, ATranslationKeepsThoseOfItsOriginal) {
    const struct {
        const char* original;
        const char* translation;
        bool kept;
    } cases[] = {
        {"Model: %@\nManufacturer: %@", "Modelo: %@\nFabricante: %@", true},
        {"You have used %@ %% of your monthly data limit.", "Ha usado el %@ %% de su límite de datos mensual.", true},
        // A single "%" is not a percent sign in a format: the text would lose it.
        {"You have used %@ %% of your monthly data limit.", "Ha usado el %@ % de su límite de datos mensual.", false},
        {"%1$@ uses the connection %2$@.", "La conexión %2$@ la usa %1$@.", true},
        {"%1$@ cannot be read (%2$@).", "No se puede leer %1$@.", false},
        // "%%1$@" is text that a second fill reads as a placeholder.
        {"To open %2$@, %%1$@ connects with %1$@.", "Para abrir %2$@, %%1$@ se conecta con %1$@.", true},
        {"To open %2$@, %%1$@ connects with %1$@.", "Para abrir %2$@, %1$@ se conecta con %1$@.", false},
        {"%1 MB of %2", "%2: %1 MB", true},
        {"%d SMS from %@", "De %@, %d SMS", false},
        {"Used: ", "Consumo: %@", false},
        {"Used: ", "Consumo: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        EXPECT_EQ(placeholderProblem(c.original, c.translation).isEmpty(), c.kept)
            << placeholderProblem(c.original, c.translation).toStdString();
    }
}

TEST(Placeholders, EverySpanishEntryKeepsThoseOfItsEnglishOne) {
    const pn::StringsTable english = loadTable(kTable);
    const pn::StringsTable spanish = loadTable(kZoneTables.at(1));
    ASSERT_GT(spanish.size(), 400);
    for (const QString& key : spanish.keys()) {
        const std::optional<QString> original = english.value(key);
        if (!original) continue;
        const QString problem = placeholderProblem(*original, *spanish.value(key));
        EXPECT_TRUE(problem.isEmpty()) << key.toStdString() << ": " << problem.toStdString();
    }
}

// The windows open these pages of the folder each table names as its help
// ("file.window.help"): the manual's first page, the messages, the details and the expenses.
TEST(HelpPages, EachZoneTableNamesAFolderWithThePagesTheWindowsOpen) {
    QStringList folders;
    for (const QString& path : kZoneTables) {
        const std::optional<QString> folder = loadTable(path).value(QStringLiteral("file.window.help"));
        ASSERT_TRUE(folder.has_value()) << path.toStdString();
        folders << *folder;
        for (const char* page : {"index", "kova_050", "kova_060", "kova_065"}) {
            EXPECT_TRUE(QFile::exists(kZone + u'/' + *folder + u'/' + QLatin1String(page) + ".htm"))
                << folder->toStdString() << "/" << page << ".htm";
        }
    }
    EXPECT_NE(folders.at(0), folders.at(1)) << "Spanish pages of their own";
}

}  // namespace
