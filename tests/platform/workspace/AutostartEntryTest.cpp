/*
 * Checks the text form of autostart entries in both directions: program paths are written and
 * parsed back, and hand-written texts are parsed to see which count as login items. The parser
 * returns no value for whatever is not one, so each test looks at that before reading a field.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/workspace/AutostartEntry.h"

using platform::AutostartEntry;
using platform::autostartEntryText;
using platform::parseAutostartEntry;

TEST(AutostartEntry, ProgramPathsSurviveWritingAndReading) {
    // Each path holds characters with a meaning in the Exec line or the file format. "%f" is a
    // field code there, yet it must come back as two plain characters.
    const QString paths[] = {
        QStringLiteral("/opt/pultaro/bin/pultaro"),
        QStringLiteral("/home/ana/Pultaro Norvane Latam/pultaro"),
        QStringLiteral("/tmp/q\"uote $HOME `cmd` back\\slash"),
        QStringLiteral("/tmp/100%/%f"),
        QStringLiteral("/tmp/line\nbreak\ttab"),
        QStringLiteral("/tmp/ñandú/пультаро"),
    };
    for (const QString& path : paths) {
        const std::optional<AutostartEntry> entry =
            parseAutostartEntry(autostartEntryText("Name", path, true));
        ASSERT_TRUE(entry) << path.toStdString();
        EXPECT_EQ(entry->program, path);
        EXPECT_TRUE(entry->startHidden);
    }
}

TEST(AutostartEntry, ReadsOtherApplicationsEntriesAndSkipsWhatIsNoLoginItem) {
    struct Case {
        const char* text;
        // No value means that the parser must refuse the text.
        std::optional<QString> program;
        bool startHidden = false;
    };
    // Only the program is kept from Exec; arguments and field codes such as %U are dropped. An
    // Exec in another group does not count for the main one.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=nm-applet --sm-disable\n", QStringLiteral("nm-applet")},
        {"# comment\n[Desktop Entry]\nName=X\nType = Application\nExec = \"/usr/bin/my app\" %U\n",
         QStringLiteral("/usr/bin/my app")},
        // String escapes come first, then the quoting: four backslashes are one.
        {"[Desktop Entry]\nType=Application\nExec=\"/opt/a\\\\\\\\b\\sc\" %u\n",
         QStringLiteral("/opt/a\\b c")},
        {"[Desktop Entry]\nType=Application\nExec=/bin/x\nX-Pultaro-StartHidden=true\n",
         QStringLiteral("/bin/x"), true},
        // "Hidden" is the standard mark of a deleted entry, not "start hidden".
        {"[Desktop Entry]\nType=Application\nExec=/bin/x\nHidden=true\n", std::nullopt},
        {"[Desktop Entry]\nType=Link\nURL=http://example.org\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\n", std::nullopt},
        {"[Desktop Action new]\nExec=/bin/x\n[Desktop Entry]\nType=Application\n", std::nullopt},
        {"no groups at all\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<AutostartEntry> entry = parseAutostartEntry(QByteArray(c.text));
        ASSERT_EQ(entry.has_value(), c.program.has_value()) << c.text;
        if (!entry) continue;
        EXPECT_EQ(entry->program, *c.program) << c.text;
        EXPECT_EQ(entry->startHidden, c.startHidden) << c.text;
    }
}

TEST(AutostartEntry, OversizedFilesAreNotRead) {
    // These lines are a valid entry by themselves and the rest is one long comment, so size is the
    // only reason to refuse.
    QByteArray text("[Desktop Entry]\nType=Application\nExec=/bin/x\n");
    text.append(QByteArray(platform::kMaximumAutostartFileSize, '#'));
    EXPECT_FALSE(parseAutostartEntry(text));
}
