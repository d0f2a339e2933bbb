// Every key the application asks the strings table for is in the zone's
// table: a missing one reaches the screen as the raw key. The keys are found
// in the sources: the literal given to a look-up function, and any dotted
// literal of a family the table already uses (keys kept in variables and
// tables before they are looked up).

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
const QString kTable = QStringLiteral(PN_SOURCE_DIR "/operators/latam/strings/Localizable.strings");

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
    {"preferences.device", "a preferences pane's id"},
    {"preferences.dock", "a preferences pane's id"},
    {"preferences.services", "a preferences pane's id"},
    {"service.guardis", "a service class of the regional document"},
    {"service.prepay.cz", "a service class of the regional document"},
    {"service.prepay.de", "a service class of the regional document"},
    {"service.prepay.tarvo", "a service class of the regional document"},
};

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

class UsedKeys : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kTable));
        table = pn::StringsTable::load(kTable);
        ASSERT_TRUE(table.problems().isEmpty()) << table.problems().value(0).message.toStdString();
    }
    bool has(const QString& key) const { return table.value(key).has_value(); }

    pn::StringsTable table;
};

TEST_F(UsedKeys, EveryKeyTheApplicationUsesIsInTheZoneTable) {
    QSet<QString> families;
    QFile file(kTable);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression entryKey(QStringLiteral(R"re(^\s*"([A-Za-z][A-Za-z0-9_-]*)\.)re"),
                                             QRegularExpression::MultilineOption);
    for (const auto& match : entryKey.globalMatch(QString::fromUtf8(file.readAll())))
        families.insert(match.captured(1));
    ASSERT_TRUE(families.contains("dock")) << "the table's keys were not read";

    const std::vector<KeyUse> uses = keysInSources(families);
    ASSERT_GT(uses.size(), 200u) << "the sources were not read";
    QSet<QString> reported;
    for (const KeyUse& use : uses) {
        if (kNotChecked.count(use.key) != 0 || reported.contains(use.key)) continue;
        if (const auto built = kBuiltKeys.find(use.key); built != kBuiltKeys.end()) {
            for (const QString& key : built->second) {
                EXPECT_TRUE(has(key))
                    << key.toStdString() << " (built from " << use.where.toStdString() << ")";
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

// The check itself: it finds keys in each form the sources use.
TEST_F(UsedKeys, FindsLookedUpAndStoredKeys) {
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

}  // namespace
