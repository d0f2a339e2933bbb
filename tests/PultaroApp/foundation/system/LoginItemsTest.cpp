/*
 * Drives the LoginItem functions, which list, add and remove the programs started at login and
 * answer with status codes. The fixture gives them an XdgWorkspace whose autostart folder lies in
 * a temporary directory, so the user's own entries are not touched. A RecordingWorkspace set to
 * fail stands in for input and output errors.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/foundation/system/LoginItems.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "platform/workspace/XdgWorkspace.h"

using platform::LoginItem;

namespace {

class LoginItemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        application_ = home_.filePath("pultaro");
        // Creates an empty file to register, since adding a path that does not exist answers
        // kLoginItemFileNotFound. Its name gives the entry's: pultaro becomes pultaro.desktop.
        QFile file(application_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString autostart() const { return home_.filePath("autostart"); }

    // Keep this before workspace_, whose initializer asks it for the autostart path.
    QTemporaryDir home_;
    QString application_;
    platform::XdgWorkspace workspace_{home_.filePath("autostart")};
};

}  // namespace

TEST_F(LoginItemsTest, RegisterAndUnregisterTheApplicationLikeTheGeneralPane) {
    const QUrl url = QUrl::fromLocalFile(application_);

    std::optional<QList<LoginItem>> items;
    ASSERT_EQ(LoginItemCopyLoginItems(workspace_, items), kLoginItemNoError);
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->isEmpty());

    ASSERT_EQ(LoginItemAddURLAtEnd(workspace_, url, false), kLoginItemNoError);
    EXPECT_EQ(QDir(autostart()).entryList(QDir::Files), QStringList{"pultaro.desktop"});

    // The list is only copied into an empty slot; a filled one answers kLoginItemParameterError.
    items.reset();
    ASSERT_EQ(LoginItemCopyLoginItems(workspace_, items), kLoginItemNoError);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->at(0).url.toString(), url.toString());
    EXPECT_FALSE(items->at(0).hidden);

    ASSERT_EQ(LoginItemRemove(workspace_, 0), kLoginItemNoError);
    EXPECT_TRUE(QDir(autostart()).entryList(QDir::Files).isEmpty());
}

TEST_F(LoginItemsTest, FailuresAnswerStatusCodesAndLeaveTheSlotEmpty) {
    EXPECT_EQ(LoginItemAddURLAtEnd(workspace_, QUrl::fromLocalFile(home_.filePath("missing")), false),
              kLoginItemFileNotFound);
    // Only local files can be registered, so a web address counts as a file not found.
    EXPECT_EQ(LoginItemAddURLAtEnd(workspace_, QUrl("https://example.org/pultaro"), false),
              kLoginItemFileNotFound);
    EXPECT_EQ(LoginItemAddURLAtEnd(workspace_, QUrl(), false), kLoginItemFileNotFound);
    EXPECT_EQ(LoginItemAddRefAtEnd(workspace_, QString(), true), kLoginItemFileNotFound);
    EXPECT_EQ(LoginItemRemove(workspace_, 0), kLoginItemInvalidIndex);
    EXPECT_FALSE(QDir(autostart()).exists()) << "nothing written";

    std::optional<QList<LoginItem>> filled = QList<LoginItem>{{QUrl("file:///x"), false}};
    EXPECT_EQ(LoginItemCopyLoginItems(workspace_, filled), kLoginItemParameterError);
    EXPECT_EQ(filled->size(), 1) << "a filled slot is not overwritten";

    platform::RecordingWorkspace broken;
    broken.setLoginItemError(platform::WorkspaceError::IoError);
    std::optional<QList<LoginItem>> items;
    EXPECT_EQ(LoginItemCopyLoginItems(broken, items), kLoginItemIOError);
    EXPECT_FALSE(items);
    // The application file exists, so the code comes from the workspace's error and not from a
    // missing file.
    EXPECT_EQ(LoginItemAddRefAtEnd(broken, application_, false), kLoginItemIOError);
}
