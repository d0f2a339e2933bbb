/*
 * Runs XdgWorkspace against a temporary config home and looks at the files it leaves there:
 * adding, listing and removing login items, the text of an entry, and the fallback folder. The
 * last tests cover opening and launching. The fixture sets XDG_CONFIG_HOME before a test builds
 * its workspace, which keeps the user's own autostart folder out of reach.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/workspace/XdgWorkspace.h"

using platform::LoginItem;
using platform::WorkspaceError;
using platform::XdgWorkspace;

namespace {

class XdgWorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath("config")));
        program_ = makeFile("bin/Pultaro Norvane Latam");
    }
    // A variable that was unset comes back empty, which the default folder treats as unset too.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", savedConfig_); }

    // Makes an empty file with its parent folders; it is not executable, and addLoginItem()
    // accepts it all the same.
    QString makeFile(const QString& relative) {
        const QString path = home_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QStringList autostartFiles() const {
        // Hidden files are listed too, so a temporary file with a leading dot would show up in the
        // comparison.
        QStringList names =
            QDir(home_.filePath("config/autostart")).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        names.sort();
        return names;
    }

    QTemporaryDir home_;
    QByteArray savedConfig_;
    QString program_;
};

}  // namespace

TEST_F(XdgWorkspaceTest, LoginItemsAreAutostartFilesUnderTheConfigHome) {
    XdgWorkspace workspace;
    EXPECT_EQ(workspace.autostartFolder(), home_.filePath("config/autostart"));
    ASSERT_EQ(workspace.loginItems(), QList<LoginItem>{}) << "a missing folder means no items";

    ASSERT_EQ(workspace.addLoginItem(program_, false, {}), WorkspaceError::None);
    const QString other = makeFile("bin/another");
    ASSERT_EQ(workspace.addLoginItem(other, true, {}), WorkspaceError::None);
    ASSERT_EQ(workspace.addLoginItem(program_, false, {}), WorkspaceError::None)
        << "a second entry for one program";

    EXPECT_EQ(autostartFiles(), (QStringList{"another.desktop", "pultaro-norvane-latam-2.desktop",
                                             "pultaro-norvane-latam.desktop"}))
        << "no temporary file is left behind";
    // Items come in the order of their file names. '-' sorts before '.', so the entry ending in
    // "-2" stands ahead of the one without a number.
    const QList<LoginItem> expected{{QUrl::fromLocalFile(other), true},
                                    {QUrl::fromLocalFile(program_), false},
                                    {QUrl::fromLocalFile(program_), false}};
    EXPECT_EQ(workspace.loginItems(), expected);

    // Index 1 is therefore the "-2" file, the second entry for the program.
    ASSERT_EQ(workspace.removeLoginItem(1), WorkspaceError::None);
    EXPECT_EQ(autostartFiles(), (QStringList{"another.desktop", "pultaro-norvane-latam.desktop"}));
    // Two items are left, so 1 is the highest valid index.
    EXPECT_EQ(workspace.removeLoginItem(2), WorkspaceError::BadIndex);
    EXPECT_EQ(workspace.removeLoginItem(-1), WorkspaceError::BadIndex);
}

TEST_F(XdgWorkspaceTest, IndicesSkipEntriesThatAreNoLoginItems) {
    XdgWorkspace workspace;
    QDir().mkpath(workspace.autostartFolder());
    // "aaa" sorts before the program's entry. An index that counted files instead of login items
    // would make removeLoginItem(0) delete this one.
    QFile deleted(workspace.autostartFolder() + "/aaa-deleted.desktop");
    ASSERT_TRUE(deleted.open(QIODevice::WriteOnly));
    deleted.write("[Desktop Entry]\nType=Application\nExec=/bin/true\nHidden=true\n");
    deleted.close();
    ASSERT_EQ(workspace.addLoginItem(program_, false, {}), WorkspaceError::None);

    ASSERT_EQ(workspace.loginItems()->size(), 1);
    ASSERT_EQ(workspace.removeLoginItem(0), WorkspaceError::None);
    EXPECT_EQ(autostartFiles(), QStringList{"aaa-deleted.desktop"})
        << "the deleted-mark file is not ours to remove";
}

// The entry the desktop's session list shows: the label's name and icon, the
// program's file name and no icon without them.
TEST_F(XdgWorkspaceTest, EntryCarriesTheLabelsNameAndIcon) {
    XdgWorkspace workspace;
    const QString program = makeFile("usr/bin/pultaro");
    ASSERT_EQ(workspace.addLoginItem(program, false, {"Pultaro Norvane Latam", "pultaro"}), WorkspaceError::None);
    const QString other = makeFile("bin/another");
    ASSERT_EQ(workspace.addLoginItem(other, false, {}), WorkspaceError::None);
    const auto read = [&](const char* name) {
        QFile file(workspace.autostartFolder() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // Split into lines, so that contains() matches a whole line and not a part of one.
        return QString::fromUtf8(file.readAll()).split(u'\n');
    };
    const QStringList ours = read("pultaro.desktop");
    EXPECT_TRUE(ours.contains("Name=Pultaro Norvane Latam"));
    EXPECT_TRUE(ours.contains("Icon=pultaro"));
    EXPECT_TRUE(ours.contains("Exec=\"" + program + "\""));
    const QStringList plain = read("another.desktop");
    EXPECT_TRUE(plain.contains("Name=another"));
    // Joined again to search for the key with any value, where the list would only match a full
    // line.
    EXPECT_FALSE(plain.join(u'\n').contains("Icon="));
}

TEST_F(XdgWorkspaceTest, AddingAMissingProgramWritesNothing) {
    XdgWorkspace workspace;
    EXPECT_EQ(workspace.addLoginItem(home_.filePath("bin/missing"), false, {}), WorkspaceError::NotFound);
    // An empty path is reported like a missing program.
    EXPECT_EQ(workspace.addLoginItem(QString(), false, {}), WorkspaceError::NotFound);
    EXPECT_TRUE(autostartFiles().isEmpty());
}

TEST_F(XdgWorkspaceTest, ConfigHomeFallsBackToDotConfigWhenUnsetOrRelative) {
    // The XDG base directory specification has relative paths ignored, so both values lead to
    // ~/.config.
    for (const char* value : {"", "relative/config"}) {
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(XdgWorkspace::defaultAutostartFolder(), QDir::homePath() + "/.config/autostart") << value;
    }
}

TEST_F(XdgWorkspaceTest, OpeningNothingOrAMissingFileFails) {
    XdgWorkspace workspace;
    EXPECT_FALSE(workspace.openUrl(QUrl()));
    EXPECT_FALSE(workspace.openFile(home_.filePath("no such file")));
}

TEST_F(XdgWorkspaceTest, ProgramsStartFromThePathWithTheirArgumentsAsGiven) {
    XdgWorkspace workspace;
    EXPECT_FALSE(workspace.launchApplication(QStringLiteral("pultaro-no-such-program"), {}));

    // The program tells what it was given through a pipe, which the test
    // waits on.
    const QString pipe = home_.filePath("told");
    // Opening a pipe for writing blocks until someone reads it. The script therefore waits for the
    // test, and launchApplication() has to return without waiting for the script.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString script = home_.filePath("bin/pultaro-tell");
    {
        // The block closes the file before the launch; Linux refuses to execute a file that is
        // still open for writing.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Prints the number of arguments and then each one on its own line, so a split or lost
        // argument shows.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + QFile::encodeName(pipe) + "'\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    // The temporary folder goes first, and only for the launch; PATH is restored before any check
    // can leave the test.
    qputenv("PATH", QFile::encodeName(home_.filePath("bin")) + ":" + savedPath);
    const bool started =
        workspace.launchApplication(QStringLiteral("pultaro-tell"), {QStringLiteral("wifi; touch hacked"), {}});
    qputenv("PATH", savedPath);
    // Checked before the pipe is opened, because without a writer the open below would wait
    // forever.
    ASSERT_TRUE(started);
    QFile told(pipe);
    ASSERT_TRUE(told.open(QIODevice::ReadOnly));
    // Two arguments: the first arrives whole, with its semicolon never seen by a shell, and the
    // empty second one is the blank line at the end.
    EXPECT_EQ(told.readAll(), "2\nwifi; touch hacked\n\n");
}
