// The security suite: its dock button pops up the dock's menu at the button,
// and each of the menu's two products is launched when installed or offered
// for download through a launch request, decided anew at every press.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QTest>

#include "PultaroApp/services/guardis/KVGuardisGlobalService.h"
#include "PultaroApp/services/guardis/KVGuardisService.h"
#include "PultaroApp/services/launchers/LaunchRequestBench.h"
#include "PultaroApp/shell/DockTestSupport.h"
#include "fakes/FakeDockWindow.h"

namespace {

using pn::services::GuardisProduct;

const QString kDownloadPage = QStringLiteral("https://guardis.example.com/mx/");
// The paths come from the function in the services' own namespace, so the tests need not repeat
// where each product is installed.
const QString kBackupFile = pn::services::guardisInstalledFile(GuardisProduct::Backup);
const QString kSecurityFile = pn::services::guardisInstalledFile(GuardisProduct::Security);
// The ending an entry's name key gets when its product is not found at creation.
const QString kDownload = QStringLiteral(".download");

class GuardisEntries : public ::testing::Test {
  protected:
    // Builds one menu entry. Its file check looks into files each time it is called, so a path
    // added after creation changes what a later press finds. The check captures the test object,
    // so an entry must not be used after the test ends.
    std::shared_ptr<KVGuardisService> make(const QString& nameKey) {
        return std::make_shared<KVGuardisService>(
            bench.serviceContext(), bench.requests, nameKey, kDownloadPage,
            [this](const QString& path) { return files.contains(path); });
    }
    // True when the workspace was asked for nothing that it recorded: no application, file or
    // address. A download has to leave it so, since it goes out as a request to the delegate
    // instead.
    bool workspaceUntouched() const {
        return bench.workspace.launchedApplications().isEmpty() && bench.workspace.openedFiles().isEmpty() &&
               bench.workspace.openedUrls().isEmpty();
    }

    LaunchRequestBench bench;  // texts are their keys
    QStringList files;         // the files that exist
};

TEST_F(GuardisEntries, WithNeitherProductInstalledBothOfferTheDownloadAfterConnecting) {
    const auto backup = make(pn::services::kGuardisBackupNameKey);
    const auto security = make(pn::services::kGuardisSecurityNameKey);
    EXPECT_EQ(backup->name(), pn::services::kGuardisBackupNameKey + kDownload);
    EXPECT_EQ(security->name(), pn::services::kGuardisSecurityNameKey + kDownload);
    EXPECT_EQ(backup->dockImage(), ImageRef{QStringLiteral("GuardisBackup")});
    EXPECT_EQ(security->dockImage(), ImageRef{QStringLiteral("GuardisSeguridad")});

    backup->run();
    security->run();
    // An assertion rather than an expectation, because the loop below indexes both requests.
    ASSERT_EQ(bench.delegate.requests.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const PNURLService& request = *bench.delegate.requests[i];
        // Requests are compared in the order of the presses, backup first, so index 0 belongs to
        // backup and index 1 to security.
        const auto& entry = i == 0 ? backup : security;
        SCOPED_TRACE(entry->uid().toStdString());
        EXPECT_EQ(request.name(), entry->name());
        EXPECT_EQ(request.serviceIdentifier(), entry->uid());
        EXPECT_EQ(request.url(), kDownloadPage);
        // The page is not opened at once: the request asks for a connection first, and for the
        // default one.
        EXPECT_TRUE(request.requiresConnection());
        EXPECT_TRUE(request.useDefaultConnection());
    }
    EXPECT_TRUE(workspaceUntouched());
}

TEST_F(GuardisEntries, InstallingTheSecurityProductAfterStartMakesThePressLaunchIt) {
    const auto security = make(pn::services::kGuardisSecurityNameKey);
    // The file appears only after the entry was made. The name keeps its download ending, but
    // existService() and run() check again and find the product.
    files << kSecurityFile;
    EXPECT_EQ(security->name(), pn::services::kGuardisSecurityNameKey + kDownload);  // decided at creation
    EXPECT_TRUE(security->existService());

    // Only the installed file itself starts: no other name is launched.
    bench.workspace.setInstalledPrograms({kSecurityFile});
    security->run();
    // Exactly one launch is expected, and its list holds the installed path alone, with no
    // arguments after it.
    EXPECT_EQ(bench.workspace.launchedApplications(), QList<QStringList>{{kSecurityFile}});
    EXPECT_TRUE(bench.workspace.openedFiles().isEmpty());
    EXPECT_TRUE(bench.failures.isEmpty());
}

TEST_F(GuardisEntries, ASecurityProductThatDoesNotStartIsReportedOnceAndNotOpenedAsAFile) {
    // The file exists, so the entry counts as installed, but no installed programs are set in the
    // workspace and the launch fails. The failure must not fall back to opening the file or to
    // requesting the download.
    files << kSecurityFile;
    const auto security = make(pn::services::kGuardisSecurityNameKey);
    security->run();  // the workspace starts nothing
    EXPECT_TRUE(bench.workspace.launchedApplications().isEmpty());
    EXPECT_TRUE(bench.workspace.openedFiles().isEmpty());
    EXPECT_TRUE(bench.workspace.openedUrls().isEmpty());
    // Comparing the whole list also checks the count: a second report of the same failure would
    // break the test.
    EXPECT_EQ(bench.failures, QStringList{QStringLiteral("service.guardis.error.start")});
    EXPECT_TRUE(bench.delegate.requests.empty());
}

// Unlike the security product, an installed backup product has nothing to start from here. Its
// name loses the download ending, and a press makes neither a request nor a launch.
TEST_F(GuardisEntries, TheInstalledBackupDoesNothing) {
    files << kBackupFile;
    const auto backup = make(pn::services::kGuardisBackupNameKey);
    EXPECT_EQ(backup->name(), pn::services::kGuardisBackupNameKey);
    backup->run();
    EXPECT_TRUE(bench.delegate.requests.empty());
    EXPECT_TRUE(workspaceUntouched());
}

TEST(GuardisGlobalService, APressAsksTheDockForTheSecurityMenu) {
    LaunchRequestBench bench;
    CallRecorder calls;
    // The fake dock writes its calls into this recorder, so the recorder is declared first and is
    // destroyed after the dock.
    FakeDockWindow dock(calls);
    KVGuardisGlobalService service(bench.serviceContext(), &dock, KVGuardisGlobalServiceID, true);
    EXPECT_EQ(service.dockImage(), ImageRef{QStringLiteral("guardis")});
    service.run();
    // The prefix filter leaves out other dock calls, and comparing with a list of one demands a
    // single menu request for the press.
    EXPECT_EQ(calls.callsStartingWith("dock.showGuardisMenu"),
              std::vector<std::string>{"dock.showGuardisMenu"});

    KVGuardisGlobalService alone(bench.serviceContext(), nullptr, KVGuardisGlobalServiceID, true);
    alone.run();  // no dock: nothing
}

// The whole menu in the dock: the button opens it under itself, its entries
// read as the services' rule says, and an entry posts its download request.
class GuardisInTheDock : public DockFixture {};

TEST_F(GuardisInTheDock, TheButtonOpensTheMenuOfBothDownloadsUnderItself) {
    LaunchRequestBench bench;
    // No file is ever found, so both entries are offered as downloads and their titles carry the
    // ending.
    const auto noFiles = [](const QString&) { return false; };
    dock().setDefaultDockOrder({KVGuardisGlobalServiceID});
    dock().addDockable(std::make_shared<KVGuardisGlobalService>(bench.serviceContext(), &dock(),
                                                                KVGuardisGlobalServiceID, true));
    for (const QString& key : {pn::services::kGuardisBackupNameKey, pn::services::kGuardisSecurityNameKey})
        dock().addGuardisService(std::make_shared<KVGuardisService>(bench.serviceContext(), bench.requests,
                                                                    key, kDownloadPage, noFiles));

    auto* button = dock().window()->findChild<QAbstractButton*>(QStringLiteral("dockButton_guardis"));
    ASSERT_NE(button, nullptr);
    // The click is delivered before this call returns. The menu therefore has to open without
    // waiting for a choice, or the checks below would not be reached.
    QTest::mouseClick(button, Qt::LeftButton);
    const auto menus = dock().window()->findChildren<QMenu*>(QStringLiteral("guardisMenu"));
    ASSERT_EQ(menus.size(), 1);
    // The test takes over the menu and deletes it at its end. The menu still has the button as its
    // parent, but a QObject leaves its parent when destroyed, so the button does not delete it
    // again.
    std::unique_ptr<QMenu> menu(menus.front());
    EXPECT_EQ(menu->parentWidget(), button);
    QStringList titles;
    for (const QAction* action : menu->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{pn::services::kGuardisBackupNameKey + kDownload,
                                   pn::services::kGuardisSecurityNameKey + kDownload}));

    // The entries stand in the order they were added, so index 1 is the security product.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(bench.delegate.only().url(), kDownloadPage);
    EXPECT_EQ(bench.delegate.only().serviceIdentifier(), pn::services::kGuardisSecurityNameKey);
}

}  // namespace
