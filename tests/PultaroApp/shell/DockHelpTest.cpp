// The dock's help pages: where they are looked up, what is opened, and
// that a missing page opens nothing and says why in the log, while a page
// no program can show is also told to the user.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include "DockTestSupport.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/system/HelpPages.h"
#include "logcore/LCLog.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

// Tests the help pages at two levels. The first tests call helpPagePath, helpPageUrl and
// openHelpPage directly, with a workspace that records URLs in place of opening them; the DockHelp
// tests go through the dock and then look at the recorded URLs, the log and the alerts. Both use
// the real pages of one operator folder in the source tree, so renaming a page or an anchor there
// can fail them. PN_SOURCE_DIR must be a string literal, since it is joined to the path at compile
// time.
const QString kShipped = QStringLiteral(PN_SOURCE_DIR "/operators/latam");

// The log's messages while it lives; no other logger meanwhile.
class LogMessages {
  public:
    LogMessages() {
        logtest::resetLogging();
        LCLog::addLogger(recorder_);
    }
    ~LogMessages() { logtest::resetLogging(); }
    std::size_t countContaining(const std::string& part) const {
        // Messages may still be waiting to be written, so they are flushed before counting;
        // otherwise the count could come out too low.
        LCLog::flushLog();
        return recorder_->countContaining(part);
    }

  private:
    // Initialized before the constructor body runs, so there is a recorder to hand to addLogger.
    std::shared_ptr<logtest::RecordingLogger> recorder_ = std::make_shared<logtest::RecordingLogger>();
};

// A refused folder is refused for its name, not for what it leads to: "../latam/help" points back
// to the shipped help folder, which exists, and still gets no path.
TEST(DockHelpPages, PathsOfPagesAndRefusedFolders) {
    struct Case {
        const char* folder;
        const char* page;
        bool found;
        const char* why;
    };
    const Case cases[] = {
        {"help", "index", true, ""},
        {"help", "kova_060", true, ""},
        {"help", "kova_999", false, "does not exist"},
        {"ayuda", "kova_065", true, ""},
        {"hilfe", "index", false, "does not exist"},
        {"", "index", false, "no help folder"},
        {"..", "index", false, "not a plain folder name"},
        {"../latam/help", "index", false, "not a plain folder name"},
    };
    for (const Case& c : cases) {
        // New for each case, so a reason left by an earlier row cannot satisfy a later one.
        QString why;
        const QString path = pn::helpPagePath(kShipped, QString::fromLatin1(c.folder),
                                                    QString::fromLatin1(c.page), &why);
        EXPECT_EQ(!path.isEmpty(), c.found) << c.folder << "/" << c.page;
        if (c.found)
            EXPECT_TRUE(path.endsWith(u'/' + QString::fromLatin1(c.folder) + u'/' + QString::fromLatin1(c.page) + ".htm"));
        else
            EXPECT_TRUE(why.contains(QString::fromLatin1(c.why))) << why.toStdString();
    }
}

TEST(DockHelpPages, UrlIsAFileUrlWithItsAnchorAndEscapedPath) {
    const QUrl url = pn::helpPageUrl(QStringLiteral("/opt/Pultaro Norvane/help/kova_060.htm"),
                                           QStringLiteral("user_details"));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), QStringLiteral("/opt/Pultaro Norvane/help/kova_060.htm"));
    EXPECT_EQ(url.fragment(), QStringLiteral("user_details"));
    // The space is escaped as %20 only in the encoded form; toLocalFile above gives it back as a
    // space. The anchor stays outside the path, after the #.
    EXPECT_EQ(url.toEncoded(), QByteArray("file:///opt/Pultaro%20Norvane/help/kova_060.htm#user_details"));
}

TEST(DockHelpPages, OpeningAPageSaysWhyItWasNotOpened) {
    platform::RecordingWorkspace workspace;
    QString why;
    using pn::HelpPageOpening;
    EXPECT_EQ(pn::openHelpPage(&workspace, kShipped, "help", "kova_060", "user_details", &why),
              HelpPageOpening::Opened);
    ASSERT_EQ(workspace.openedUrls().size(), 1);
    EXPECT_EQ(workspace.openedUrls()[0].fragment(), QStringLiteral("user_details"));
    // The page exists, so the null workspace is the only reason left for not opening it.
    EXPECT_EQ(pn::openHelpPage(nullptr, kShipped, "help", "kova_060", {}, &why), HelpPageOpening::NotOpened);
    EXPECT_TRUE(why.contains("nothing to open it with")) << why.toStdString();
    EXPECT_EQ(pn::openHelpPage(&workspace, kShipped, "help", "kova_999", {}, &why), HelpPageOpening::PageMissing);
    EXPECT_TRUE(why.contains("does not exist")) << why.toStdString();
    workspace.setOpenSucceeds(false);
    EXPECT_EQ(pn::openHelpPage(&workspace, kShipped, "help", "index", {}, &why), HelpPageOpening::NotOpened);
    EXPECT_TRUE(why.contains("could not be opened")) << why.toStdString();
    // One URL from the first call and one from the last: the call without a workspace and the one
    // for the missing page add none.
    EXPECT_EQ(workspace.openedUrls().size(), 2) << "the refused page was asked for, the missing one not";
}

// Every page the application opens exists, and every link between the
// shipped pages leads to a page and an anchor that exist.
TEST(DockHelpPages, ShippedPagesAndTheirLinksExist) {
    const QDir folder(kShipped + QStringLiteral("/help"));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // lambda that returns text. A file that fails to open reads as empty.
    const auto read = [&folder](const QString& name) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    };
    for (const char* page : {"index.htm", "kova_060.htm", "kova_065.htm"})
        EXPECT_TRUE(folder.exists(QLatin1String(page))) << page;
    EXPECT_TRUE(read(QStringLiteral("kova_060.htm")).contains(QStringLiteral("id=\"user_details\"")));

    // The first capture is the file and the second the anchor: href="kova_060.htm#user_details"
    // gives kova_060.htm and user_details. Either may be empty.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(?:#([^\"]*))?\""));
    for (const QString& name : folder.entryList({QStringLiteral("*.htm")})) {
        const QString text = read(name);
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            // A link with only an anchor points into the page it stands on.
            const QString target = found.captured(1).isEmpty() ? name : found.captured(1);
            // Style sheets are passed over without a look at whether they exist. Every other
            // target is looked up in the help folder, so a link to a web address would fail the
            // test.
            if (target.endsWith(QLatin1String(".css"))) continue;
            ASSERT_TRUE(folder.exists(target)) << name.toStdString() << " -> " << target.toStdString();
            if (!found.captured(2).isEmpty()) {
                EXPECT_TRUE(read(target).contains(QStringLiteral("id=\"%1\"").arg(found.captured(2))))
                    << name.toStdString() << " -> " << found.captured(0).toStdString();
            }
        }
    }
}

class DockHelp : public DockFixture {
  protected:
    void SetUp() override {
        DockFixture::SetUp();
        // The name of the folder below resourcesFolder is itself a text, which lets a zone use
        // another one.
        rig.texts.insert(QStringLiteral("file.window.help"), QStringLiteral("help"));
        rig.resourcesFolder = kShipped;
    }
};

TEST_F(DockHelp, ManualAndTopicPagesOpenInTheWorkspace) {
    dock().showHelpManual();
    dock().showTopicHelp();
    ASSERT_EQ(rig.workspace.openedUrls().size(), 2);
    // The whole URL is compared, so the manual must open without an anchor, unlike the topic page.
    EXPECT_EQ(rig.workspace.openedUrls()[0],
              QUrl::fromLocalFile(QDir(kShipped).absoluteFilePath(QStringLiteral("help/index.htm"))));
    const QUrl topic = rig.workspace.openedUrls()[1];
    EXPECT_EQ(topic.toLocalFile(), QDir(kShipped).absoluteFilePath(QStringLiteral("help/kova_060.htm")));
    EXPECT_EQ(topic.fragment(), QStringLiteral("user_details"));
}

TEST_F(DockHelp, HelpPanelLinkOpensTheManual) {
    dock().showHelp();
    auto* link = outlet<QLabel>("helpManualLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    // Emits the label's signal directly, in place of a click on the link.
    emit link->linkActivated(QStringLiteral("manual"));
    ASSERT_EQ(rig.workspace.openedUrls().size(), 1);
    EXPECT_TRUE(rig.workspace.openedUrls()[0].toLocalFile().endsWith(QStringLiteral("help/index.htm")));
}

TEST_F(DockHelp, MissingPageOpensNothingAndTheLogSaysWhy) {
    QTemporaryDir empty;
    // The folder exists but has no help folder in it, so both lookups fail.
    rig.resourcesFolder = empty.path();
    // Created before the calls, since it records only what is logged from here on.
    LogMessages log;
    dock().showHelpManual();
    dock().showTopicHelp();
    EXPECT_TRUE(rig.workspace.openedUrls().isEmpty());
    EXPECT_EQ(log.countContaining("Help page index not shown"), 1u);
    EXPECT_EQ(log.countContaining("kova_060.htm does not exist"), 1u);
    EXPECT_TRUE(rig.alerts.titles.isEmpty()) << "a packaging fault is not the user's to mend";
}

// No browser on the computer: the user is told, in the zone's own words.
TEST_F(DockHelp, AWorkspaceThatCannotOpenIsLoggedAndTold) {
    rig.workspace.setOpenSucceeds(false);
    // This reads only the shared Localizable table and no longer rig.texts, so the alert has its
    // real words. A key without an entry gives an empty string.
    rig.localize = [](const QString& key) {
        return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
    };
    rig.texts.clear();
    LogMessages log;
    dock().showHelp();
    emit outlet<QLabel>("helpManualLink")->linkActivated(QStringLiteral("manual"));
    EXPECT_EQ(log.countContaining("could not be opened"), 1u);
    ASSERT_EQ(rig.alerts.titles.size(), 1);
    EXPECT_EQ(rig.alerts.titles[0], QStringLiteral("The help manual cannot be opened"));
    EXPECT_TRUE(rig.alerts.texts[0].contains(QStringLiteral("browser"))) << rig.alerts.texts[0].toStdString();
}

}  // namespace
